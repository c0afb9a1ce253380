#!/usr/bin/env python3
"""Writes data/sample_route.nmea: a 1 Hz NMEA 0183 recording of a car driving a short route
through Munich to the waypoint DEST and arriving there.

The receiver talks at 4800 baud, 8N1: at most 480 bytes a second. Like real receivers at that
speed it sends GGA and RMC every second and spreads the rest over a two-second cycle: GSA and the
whole GSV cycle in even seconds, VTG, GLL and the navigation sentences (RMB, BWC, AAM inside the
arrival circle) in odd ones, ZDA every ten seconds and MSS every five. No second exceeds the line.

The stream holds every sentence type the control decodes (GGA, GLL, RMC, VTG, ZDA, GSA, GSV,
RMB, BWC, AAM, MSS) with correct checksums and CRLF line ends: a cold start without a fix, a
differential fix once the beacon receiver locks, satellites lost and regained between
buildings (GSV cycles of two and three sentences), a short loss of fix under a bridge, and a
navigation leg from START to DEST that ends in arrival (RMB arrival status A and AAM).

Deterministic: the same file every run. Usage: make_sample_route.py [OUTPUT]
"""
import math
import os
import random
import sys

from nmea_recording import (EARTH_RADIUS_M, KNOTS_PER_MPS, Clock, bearing_deg, distance_m,
                            nmea_angle, sentence, write_recording)

CLOCK = Clock((2024, 6, 15, 10, 30, 0))  # year, month, day, hour, minute, second
MAGNETIC_VARIATION = 3.9  # degrees east in Munich
ARRIVAL_RADIUS_NM = 0.05
ROUTE = [  # (latitude, longitude) in degrees; first is START, last is DEST
    (48.11730, 11.51667),
    (48.11950, 11.52500),
    (48.12600, 11.53150),
    (48.12750, 11.54300),
    (48.13000, 11.55000),
]
MAX_SPEED = 13.5  # m/s
ACCELERATION = 1.0
DECELERATION = 0.8
STOP_SHORT_M = 20.0  # the car parks this far before DEST, inside the arrival circle
NO_FIX_SECONDS = 4
BRIDGE = range(131, 134)  # seconds without a fix
DGPS_FROM = 30  # the beacon receiver locks here
PARKED_SECONDS = 8
LINE_BYTES_PER_SECOND = 4800 // 10  # 8N1: ten bits a byte

# PRN, elevation, azimuth at the start, and their drift per second.
SATELLITES = [
    (2, 62.0, 118.0, 0.004, 0.010),
    (5, 41.0, 302.0, -0.003, 0.008),
    (6, 13.0, 41.0, 0.005, 0.004),
    (9, 77.0, 215.0, 0.002, -0.020),
    (12, 28.0, 256.0, -0.004, 0.006),
    (13, 8.0, 165.0, -0.006, 0.003),
    (15, 35.0, 71.0, 0.003, -0.004),
    (18, 22.0, 328.0, 0.004, 0.007),
    (20, 51.0, 155.0, -0.002, 0.011),
    (25, 17.0, 191.0, 0.006, -0.005),
    (29, 10.0, 12.0, 0.003, 0.002),
    (31, 3.2, 278.0, 0.012, 0.004),  # rises above 5 degrees near the end
]
# Satellites hidden by buildings, by time window.
BLOCKED = [
    (range(60, 91), {13, 29}),
    (range(150, 176), {6, 13, 25, 29}),
]
COLD_START_VISIBLE = {2, 9, 20, 5}


def point_along(s):
    """The point s metres along the route."""
    for a, b in zip(ROUTE, ROUTE[1:]):
        leg = distance_m(a, b)
        if s <= leg:
            f = s / leg
            return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
        s -= leg
    return ROUTE[-1]


def route_length():
    return sum(distance_m(a, b) for a, b in zip(ROUTE, ROUTE[1:]))


def cross_track_nm(p):
    """Signed distance from the great circle START-DEST, positive right of the track."""
    start, dest = ROUTE[0], ROUTE[-1]
    d13 = distance_m(start, p) / EARTH_RADIUS_M
    theta13 = math.radians(bearing_deg(start, p))
    theta12 = math.radians(bearing_deg(start, dest))
    return math.asin(math.sin(d13) * math.sin(theta13 - theta12)) * EARTH_RADIUS_M / 1852.0


def drive(rng):
    """Per second: (position, speed m/s, course) from the first fix to parking, then parked."""
    length = route_length() - STOP_SHORT_M
    s, v, course = 0.0, 0.0, bearing_deg(ROUTE[0], ROUTE[1])
    track = []
    while True:
        remaining = length - s
        braking = v * v / (2 * DECELERATION)
        if remaining <= braking + 1.0:
            v = max(0.0, v - DECELERATION)
        else:
            v = min(MAX_SPEED, v + ACCELERATION) + rng.uniform(-0.25, 0.25)
        s = min(length, s + v)
        here = point_along(s)
        ahead = point_along(min(route_length(), s + 5.0))
        if v > 0.5:
            course = (bearing_deg(here, ahead) + rng.uniform(-0.6, 0.6)) % 360.0
        track.append((here, v, course))
        if s >= length and v == 0.0:
            break
    last = track[-1]
    track.extend([(last[0], 0.0, last[2])] * PARKED_SECONDS)
    return track


def visible_satellites(t, fix):
    sats = []
    for prn, elev, az, d_elev, d_az in SATELLITES:
        e = elev + d_elev * t
        a = (az + d_az * t) % 360.0
        if e < 5.0:
            continue
        if not fix and t < NO_FIX_SECONDS and prn not in COLD_START_VISIBLE:
            continue
        if any(t in window and prn in hidden for window, hidden in BLOCKED):
            continue
        sats.append((prn, e, a))
    return sats


def snr(rng, elevation, t):
    if t < 2:
        return None  # still acquiring
    return int(min(49, 22 + elevation * 0.35 + rng.uniform(-2.5, 2.5)))


def gsv_sentences(sats, snrs):
    bodies = []
    total = (len(sats) + 3) // 4 or 1
    for n in range(total):
        fields = ["GPGSV", str(total), str(n + 1), "%02d" % len(sats)]
        for (prn, e, a), q in list(zip(sats, snrs))[n * 4:n * 4 + 4]:
            fields += ["%02d" % prn, "%02d" % round(e), "%03d" % round(a),
                       "" if q is None else "%02d" % q]
        bodies.append(",".join(fields))
    return bodies


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "sample_route.nmea")
    rng = random.Random(2024)
    track = drive(rng)
    dest = ROUTE[-1]
    lines = []
    arrived_since = None
    position, speed, course = ROUTE[0], 0.0, 0.0
    for t in range(NO_FIX_SECONDS + len(track)):
        epoch = []
        even = t % 2 == 0
        fix = t >= NO_FIX_SECONDS and t not in BRIDGE
        if t >= NO_FIX_SECONDS:
            position, speed, course = track[t - NO_FIX_SECONDS]
        jitter = (rng.uniform(-1.5e-6, 1.5e-6), rng.uniform(-2e-6, 2e-6))
        p = (position[0] + jitter[0], position[1] + jitter[1])
        lat, ns = nmea_angle(p[0], 2, "N", "S")
        lon, ew = nmea_angle(p[1], 3, "E", "W")
        dgps = fix and t >= DGPS_FROM
        quality = 2 if dgps else (1 if fix else 0)
        sats = visible_satellites(t, fix)
        snrs = [snr(rng, e, t) for _, e, _ in sats]
        used = [prn for (prn, e, _), q in zip(sats, snrs) if q is not None and e >= 10.0][:12]
        hdop = 0.7 + 4.0 / max(len(used), 1) + rng.uniform(0.0, 0.08)
        vdop = hdop * 1.45
        pdop = math.hypot(hdop, vdop)
        altitude = 519.0 + 3.0 * math.sin(t / 40.0) + rng.uniform(-0.3, 0.3)
        knots = speed * KNOTS_PER_MPS
        magnetic = (course - MAGNETIC_VARIATION) % 360.0
        time = CLOCK.hhmmss(t)

        if fix:
            age, station = ("%.1f" % (1.0 + t % 5), "0231") if dgps else ("", "")
            epoch.append(sentence("GPGGA,%s,%s,%s,%s,%s,%d,%02d,%.2f,%.1f,M,47.4,M,%s,%s" % (
                time, lat, ns, lon, ew, quality, len(used), hdop, altitude, age, station)))
        else:
            epoch.append(sentence("GPGGA,%s,,,,,0,%02d,99.99,,,,,," % (time, len(used))))
        if even and fix:
            slots = ["%02d" % prn for prn in used] + [""] * (12 - len(used))
            epoch.append(sentence("GPGSA,A,3,%s,%.2f,%.2f,%.2f" % (
                ",".join(slots), pdop, hdop, vdop)))
        elif even:
            epoch.append(sentence("GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99"))
        if even:
            epoch.extend(sentence(b) for b in gsv_sentences(sats, snrs))
        mode = ("D" if dgps else "A") if fix else "N"
        if fix:
            epoch.append(sentence("GPRMC,%s,A,%s,%s,%s,%s,%.3f,%.2f,%s,%.1f,E,%s" % (
                time, lat, ns, lon, ew, knots, course, CLOCK.ddmmyy(t), MAGNETIC_VARIATION, mode)))
            if not even:
                epoch.append(sentence("GPVTG,%.2f,T,%.2f,M,%.3f,N,%.3f,K,%s" % (
                    course, magnetic, knots, knots * 1.852, mode)))
                epoch.append(sentence("GPGLL,%s,%s,%s,%s,%s,A,%s" % (
                    lat, ns, lon, ew, time, mode)))
        else:
            epoch.append(sentence("GPRMC,%s,V,,,,,,,%s,,,N" % (time, CLOCK.ddmmyy(t))))
            if not even:
                epoch.append(sentence("GPVTG,,T,,M,,N,,K,N"))
                epoch.append(sentence("GPGLL,,,,,%s,V,N" % time))
        if t % 10 == 1:
            y, mo, d, _, _, _ = CLOCK.parts(t)
            epoch.append(sentence("GPZDA,%s,%02d,%02d,%04d,00,00" % (time, d, mo, y)))

        if fix:
            range_nm = distance_m(p, dest) / 1852.0
            to_dest = bearing_deg(p, dest)
            to_dest_magnetic = (to_dest - MAGNETIC_VARIATION) % 360.0
            closing = knots * math.cos(math.radians(course - to_dest))
            xte = cross_track_nm(p)
            steer = "L" if xte > 0 else "R"
            inside = range_nm <= ARRIVAL_RADIUS_NM
            if inside and arrived_since is None:
                arrived_since = t
            dlat, dns = nmea_angle(dest[0], 2, "N", "S")
            dlon, dew = nmea_angle(dest[1], 3, "E", "W")
        if fix and not even:
            epoch.append(sentence("GPRMB,A,%.3f,%s,START,DEST,%s,%s,%s,%s,%.3f,%.1f,%.1f,%s,%s" % (
                min(abs(xte), 9.999), steer, dlat[:9], dns, dlon[:10], dew, range_nm, to_dest,
                closing, "A" if inside else "V", mode)))
            epoch.append(sentence("GPBWC,%s,%s,%s,%s,%s,%.1f,T,%.1f,M,%.3f,N,DEST,%s" % (
                time, dlat[:9], dns, dlon[:10], dew, to_dest, to_dest_magnetic, range_nm, mode)))
            if inside:
                # The perpendicular at DEST counts as passed once the car has parked.
                passed = "A" if speed == 0.0 else "V"
                epoch.append(sentence("GPAAM,A,%s,%.2f,N,DEST" % (passed, ARRIVAL_RADIUS_NM)))
        if t % 5 == 0:
            strength = 0 if t < DGPS_FROM - 5 else 48 + rng.randint(0, 9)
            noise = 0 if t < DGPS_FROM - 5 else 18 + rng.randint(0, 8)
            epoch.append(sentence("GPMSS,%d,%d,313.5,100,1" % (strength, noise)))
        size = sum(len(line) for line in epoch)
        if size > LINE_BYTES_PER_SECOND:
            sys.exit("second %d needs %d bytes, more than the line carries" % (t, size))
        lines.extend(epoch)

    if arrived_since is None:
        sys.exit("the route never reaches the arrival circle")
    write_recording(out_path, lines)


if __name__ == "__main__":
    main()
