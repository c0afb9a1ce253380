#!/usr/bin/env python3
"""Writes data/modern_route.nmea: a 1 Hz recording of a multi-GNSS receiver (GPS, GLONASS,
Galileo, BeiDou) in its default NMEA 4.11 output, on a bicycle ride along the lake in Zurich.

What a current receiver sends and the first recording lacks:
- the position sentences under the combined talker GN (GNRMC, GNGGA, GNGLL, GNVTG, GNZDA);
- one GNGSA per constellation, each ending in the 4.11 system id (1 GPS, 2 GLONASS,
  3 Galileo, 4 BeiDou);
- a GSV cycle per constellation under its own talker (GPGSV, GLGSV, GAGSV, GBGSV), each sentence
  ending in the 4.10 signal id; Galileo and BeiDou reuse PRN numbers that GPS has, so satellites
  are told apart only by their talker;
- RMC with the 4.10 navigational status after the mode indicator.
GLONASS drops out from second GLONASS_LOST_AT on (its GSV and GSA stop), as when its signals are
blocked or the constellation is switched off. The first seconds have no fix (cold start).

Deterministic: the same file every run. Usage: make_modern_route.py [OUTPUT]
"""
import math
import os
import random
import sys

from nmea_recording import (KNOTS_PER_MPS, Clock, bearing_deg, distance_m, nmea_angle,
                            sentence, write_recording)

CLOCK = Clock((2025, 9, 6, 7, 45, 0))
ROUTE = [(47.36560, 8.54180), (47.36120, 8.54440), (47.35500, 8.54940), (47.34880, 8.55710)]
SPEED = 5.5  # m/s
DURATION = 150
NO_FIX_SECONDS = 3
GLONASS_LOST_AT = 90
# talker, system id, signal id, [(PRN, elevation, azimuth, snr)]
CONSTELLATIONS = [
    ("GP", 1, 1, [(2, 55, 130, 44), (5, 23, 60, 35), (12, 71, 280, 46), (14, 9, 320, 21),
                  (20, 40, 200, 41), (25, 16, 100, 30), (29, 33, 15, 38), (31, 6, 250, None)]),
    ("GL", 2, 1, [(65, 48, 300, 40), (66, 20, 350, 31), (72, 62, 90, 43), (81, 12, 170, 26),
                  (82, 35, 220, 37)]),
    ("GA", 3, 7, [(2, 28, 140, 37), (5, 66, 40, 45), (12, 18, 270, 29), (30, 44, 190, 41)]),
    ("GB", 4, 1, [(5, 14, 110, 27), (11, 58, 230, 42), (20, 37, 310, 36)]),
]


def point_along(s):
    for a, b in zip(ROUTE, ROUTE[1:]):
        leg = distance_m(a, b)
        if s <= leg:
            f = s / leg
            return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f), bearing_deg(a, b)
        s -= leg
    return ROUTE[-1], bearing_deg(ROUTE[-2], ROUTE[-1])


def in_view(t, sats):
    """Satellites drift slowly; each keeps its slot so the file reads like a real sky."""
    out = []
    for prn, elev, az, snr in sats:
        e = elev + 0.01 * t * (1 if prn % 2 else -1)
        a = (az + 0.02 * t) % 360.0
        out.append((prn, e, a, None if t < 2 else snr))
    return out


def gsv(talker, signal_id, sats):
    total = max(1, (len(sats) + 3) // 4)
    bodies = []
    for n in range(total):
        fields = [talker + "GSV", str(total), str(n + 1), "%02d" % len(sats)]
        for prn, e, a, q in sats[n * 4:n * 4 + 4]:
            fields += ["%02d" % prn, "%02d" % round(e), "%03d" % round(a),
                       "" if q is None else "%02d" % q]
        fields.append("%X" % signal_id)
        bodies.append(",".join(fields))
    return bodies


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "modern_route.nmea")
    rng = random.Random(411)
    lines = []
    for t in range(DURATION):
        fix = t >= NO_FIX_SECONDS
        moving_s = max(0, t - NO_FIX_SECONDS) * SPEED
        (lat_deg, lon_deg), course = point_along(moving_s)
        lat_deg += rng.uniform(-1e-6, 1e-6)
        lon_deg += rng.uniform(-1e-6, 1e-6)
        lat, ns = nmea_angle(lat_deg, 2, "N", "S")
        lon, ew = nmea_angle(lon_deg, 3, "E", "W")
        time = CLOCK.hhmmss(t)
        systems = [c for c in CONSTELLATIONS if c[0] != "GL" or t < GLONASS_LOST_AT]
        skies = [(talker, sid, sig, in_view(t, sats)) for talker, sid, sig, sats in systems]
        used = {talker: [prn for prn, e, _, q in sky if q is not None and e >= 10][:12]
                for talker, _, _, sky in skies}
        count = sum(len(v) for v in used.values())
        hdop = 0.5 + 3.0 / max(count, 1) + rng.uniform(0.0, 0.04)
        vdop = hdop * 1.3
        pdop = math.hypot(hdop, vdop)
        altitude = 408.0 + rng.uniform(-0.4, 0.4)
        knots = SPEED * KNOTS_PER_MPS if fix else 0.0
        mode = "A" if fix else "N"
        if fix:
            lines.append(sentence("GNRMC,%s,A,%s,%s,%s,%s,%.3f,%.2f,%s,,,%s,V" % (
                time, lat, ns, lon, ew, knots, course, CLOCK.ddmmyy(t), mode)))
            lines.append(sentence("GNVTG,%.2f,T,,M,%.3f,N,%.3f,K,%s" % (
                course, knots, knots * 1.852, mode)))
            lines.append(sentence("GNGGA,%s,%s,%s,%s,%s,1,%02d,%.2f,%.1f,M,48.1,M,," % (
                time, lat, ns, lon, ew, min(count, 99), hdop, altitude)))
        else:
            lines.append(sentence("GNRMC,%s,V,,,,,,,%s,,,N,V" % (time, CLOCK.ddmmyy(t))))
            lines.append(sentence("GNVTG,,T,,M,,N,,K,N"))
            lines.append(sentence("GNGGA,%s,,,,,0,00,99.99,,,,,," % time))
        for talker, sid, _, _ in skies:
            slots = ["%02d" % prn for prn in used[talker]] if fix else []
            slots += [""] * (12 - len(slots))
            if fix:
                lines.append(sentence("GNGSA,A,3,%s,%.2f,%.2f,%.2f,%d" % (
                    ",".join(slots), pdop, hdop, vdop, sid)))
            else:
                lines.append(sentence("GNGSA,A,1,%s,99.99,99.99,99.99,%d" % (",".join(slots), sid)))
        for talker, _, sig, sky in skies:
            lines.extend(sentence(b) for b in gsv(talker, sig, sky))
        if fix:
            lines.append(sentence("GNGLL,%s,%s,%s,%s,%s,A,%s" % (lat, ns, lon, ew, time, mode)))
        else:
            lines.append(sentence("GNGLL,,,,,%s,V,N" % time))
        if t % 10 == 0:
            y, mo, d, _, _, _ = CLOCK.parts(t)
            lines.append(sentence("GNZDA,%s,%02d,%02d,%04d,00,00" % (time, d, mo, y)))
    write_recording(out_path, lines)


if __name__ == "__main__":
    main()
