#!/usr/bin/env python3
"""Writes three recordings of receivers whose satellites the component once got wrong, each
half a minute or more at 1 Hz, with the sky each epoch should show documented beside it:

data/sky_dual_band.nmea   A dual-band receiver in NMEA 4.11 (u-blox F9 style): one GSV cycle per
                          signal and talker (GPS L1 C/A 1 and L2 CL 6, GLONASS L1 1 and L2 3,
                          Galileo E1 7 and E5b 2, BeiDou B1I 1 and B2I B), the second signal
                          listing fewer satellites or other SNRs; one GNGSA per system with its
                          system id. In view every epoch: GPS 13, GLONASS 6, Galileo 8, BeiDou 6
                          (33), each with the strongest SNR of its signals.
data/sky_numbering.nmea   An NMEA 4.0 receiver (MediaTek/Quectel style): last GSV sentences padded
                          with empty groups (GPS and GLONASS without, Galileo and BeiDou with a
                          signal id after them); GNGSA without system id listing GPS 1-32,
                          GLONASS 65-96 and Galileo 301-336 while GAGSV numbers Galileo 1-36; a
                          BDGSA with system id 4 listing 201-237 while BDGSV numbers BeiDou 1-63.
                          In view every epoch: GPS 9, GLONASS 5, Galileo 5, BeiDou 6 (25), of
                          which the GSAs' 18 used.
data/sky_signal_orders.nmea
                          A triple-band receiver (GPS L1 C/A 1, L2 CL 6, L5 Q 8; Galileo E1 7 and
                          E5a 1) whose further signals' lists follow the first one's order for
                          ten epochs, then for five each are reversed, miss one satellite, have
                          one the first signal does not, come in another order of signals,
                          come before the first signal's, list a satellite twice, and go empty;
                          a satellite rises in the middle of the lists and one sets.
data/sky_slow_gsv.nmea    A receiver that sends RMC and GGA every second but GSV and GSA once a
                          minute (GPS and GLONASS, from second 0 on, 185 s). In view every epoch:
                          GPS 8, GLONASS 6 (14).

Deterministic: the same files every run. Usage: make_sky_recordings.py [OUTPUT_DIRECTORY]
"""
import os
import sys

from nmea_recording import Clock, sentence, write_recording

CLOCK = Clock((2026, 3, 14, 9, 30, 0))
LAT, NS, LON, EW = "4807.03810", "N", "01131.00020", "E"


def fixes(t):
    time = CLOCK.hhmmss(t)
    return [sentence("GNRMC,%s,A,%s,%s,%s,%s,0.012,,%s,,,A,V" % (
                time, LAT, NS, LON, EW, CLOCK.ddmmyy(t))),
            sentence("GNGGA,%s,%s,%s,%s,%s,1,12,0.80,519.4,M,47.0,M,," % (
                time, LAT, NS, LON, EW))]


def gsv(talker, sats, signal=None, pad=False, width=2):
    """One cycle; pad fills the last sentence with empty groups up to four."""
    total = max(1, (len(sats) + 3) // 4)
    bodies = []
    for n in range(total):
        fields = [talker + "GSV", str(total), str(n + 1), "%02d" % len(sats)]
        group = sats[n * 4:n * 4 + 4]
        for prn, e, a, q in group:
            fields += ["%0*d" % (width, prn), "%02d" % e, "%03d" % a,
                       "" if q is None else "%02d" % q]
        if pad:
            fields += ["", "", "", ""] * (4 - len(group))
        if signal is not None:
            fields.append("%X" % signal)
        bodies.append(sentence(",".join(fields)))
    return bodies


def gsa(talker, numbers, system_id=None, width=2):
    slots = ["%0*d" % (width, n) for n in numbers][:12]
    slots += [""] * (12 - len(slots))
    body = "%sGSA,A,3,%s,1.40,0.80,1.15" % (talker, ",".join(slots))
    if system_id is not None:
        body += ",%d" % system_id
    return sentence(body)


def sats(numbers, seed):
    return [(n, 10 + (n * 7 + seed) % 70, (n * 37 + seed) % 360, 25 + (n * 5 + seed) % 25)
            for n in numbers]


def dual_band():
    gps = sats([2, 5, 6, 9, 11, 12, 17, 19, 20, 24, 25, 29, 31], 1)
    gps_l2 = [(n, e, a, q + 3) for n, e, a, q in gps if n in (5, 12, 19, 25, 29)]
    glo = sats([65, 66, 72, 73, 80, 81], 2)
    glo_l2 = [(n, e, a, q - 4) for n, e, a, q in glo]
    gal = sats([2, 4, 9, 11, 19, 24, 33, 36], 3)
    gal_e5 = [(n, e, a, q + 2) for n, e, a, q in gal]
    bds = sats([6, 11, 14, 23, 28, 41], 4)
    bds_b2 = [(n, e, a, q - 1) for n, e, a, q in bds]
    lines = []
    for t in range(30):
        lines += fixes(t)
        lines.append(gsa("GN", [5, 12, 19, 25, 29, 2, 6], 1))
        lines.append(gsa("GN", [65, 72, 81], 2))
        lines.append(gsa("GN", [2, 4, 9, 11], 3))
        lines.append(gsa("GN", [6, 11, 14], 4))
        lines += gsv("GP", gps, 1) + gsv("GP", gps_l2, 6)
        lines += gsv("GL", glo, 1) + gsv("GL", glo_l2, 3)
        lines += gsv("GA", gal, 7) + gsv("GA", gal_e5, 2)
        lines += gsv("GB", bds, 1) + gsv("GB", bds_b2, 0xB)
    return lines


def signal_orders():
    numbers = [2, 5, 6, 9, 11, 12, 17, 19, 20, 24, 25, 29]
    gal = sats([2, 4, 9, 11, 19, 24, 33, 36], 3)
    gal_e5 = [(n, e, a, q + 2) for n, e, a, q in gal]
    lines = []
    for t in range(60):
        phase = t // 5
        # Satellite 14 rises from epoch 45 on, 29 sets from epoch 50 on.
        shown = [n for n in numbers + ([14] if t >= 45 else []) if not (n == 29 and t >= 50)]
        gps = sats(sorted(shown), 1 + t % 3)
        l2 = [(n, e, a, q - 2) for n, e, a, q in gps]
        l5 = [(n, e, a, q + 3) for n, e, a, q in gps]
        if phase == 2:
            l5 = l5[::-1]
        elif phase == 3:
            l5 = l5[:3] + l5[4:]
        elif phase == 4:
            l5 = l5[:6] + sats([30], 7) + l5[6:]
        elif phase == 7:
            l5 = l5[:4] + l5[2:3] + l5[4:]
        elif phase == 8:
            l5 = []
        lists = [("GP", gps, 1), ("GP", l2, 6), ("GP", l5, 8)]
        if phase == 5:
            lists = [lists[0], lists[2], lists[1]]
        elif phase == 6:
            lists = [lists[2], lists[0], lists[1]]
        lines += fixes(t)
        lines.append(gsa("GN", [5, 12, 19, 25, 29, 2, 6], 1))
        lines.append(gsa("GN", [2, 4, 9, 11], 3))
        for talker, listed, signal in lists:
            lines += gsv(talker, listed, signal) if listed else [
                sentence("%sGSV,1,1,00,%X" % (talker, signal))]
        lines += gsv("GA", gal, 7) + gsv("GA", gal_e5 if phase % 2 else gal_e5[::-1], 1)
    return lines


def numbering():
    gps = sats([1, 3, 8, 10, 14, 18, 22, 27, 32], 5)
    glo = sats([67, 68, 77, 78, 86], 6)
    gal = sats([3, 8, 13, 15, 26], 7)
    bds = sats([3, 8, 13, 16, 27, 59], 8)
    lines = []
    for t in range(30):
        lines += fixes(t)
        # One set: the GN sentences in a row, then the BeiDou one.
        lines.append(gsa("GN", [1, 3, 8, 10, 14, 18]))
        lines.append(gsa("GN", [67, 68, 77]))
        lines.append(gsa("GN", [303, 308, 313, 315], width=3))
        lines.append(gsa("BD", [203, 208, 213, 216, 227], 4, width=3))
        lines += gsv("GP", gps, pad=True) + gsv("GL", glo, pad=True)
        lines += gsv("GA", gal, 7, pad=True) + gsv("BD", bds, 1, pad=True)
    return lines


def slow_gsv():
    gps = sats([2, 6, 7, 13, 15, 19, 24, 30], 9)
    glo = sats([66, 70, 71, 79, 85, 87], 10)
    lines = []
    for t in range(185):
        lines += fixes(t)
        if t % 60 == 0:
            lines.append(gsa("GN", [2, 6, 7, 13, 15, 19], 1))
            lines.append(gsa("GN", [66, 70, 71], 2))
            lines += gsv("GP", gps, 1) + gsv("GL", glo, 1)
    return lines


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    for name, make in (("sky_dual_band.nmea", dual_band), ("sky_numbering.nmea", numbering),
                       ("sky_slow_gsv.nmea", slow_gsv),
                       ("sky_signal_orders.nmea", signal_orders)):
        write_recording(os.path.join(out_dir, name), make())


if __name__ == "__main__":
    main()
