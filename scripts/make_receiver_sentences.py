#!/usr/bin/env python3
"""Writes two 1 Hz recordings of receivers whose output the first recordings lack:

data/gns_receiver.nmea: a multi-GNSS receiver that gives its position only as GNS (with VTG for
  its motion and ZDA for the date), as several current receivers do. It starts without a fix
  (mode "NNN", the fields empty), loses it for a while in the middle (the "no fix" GNS must not
  leave the last fix standing), and goes through autonomous, differential, RTK float and fixed
  and dead-reckoning (estimated) modes, with GLONASS and Galileo letters of their own.

data/receiver_status.nmea: a dual-antenna receiver with an inertial unit: GGA and RMC for the
  position, GST with its error estimates (one with empty fields), HDT from the antenna pair
  (talker HE), THS from the inertial unit (talker IN) which says "V" (not valid) for a stretch,
  multi-part TXT messages (one with a part missing and one with its parts out of order, which
  never complete) and GBS, first naming no satellite, then a failed one.

Deterministic: the same files every run. Usage: make_receiver_sentences.py [DATA_DIR]
"""
import os
import random
import sys

from nmea_recording import KNOTS_PER_MPS, Clock, nmea_angle, sentence, write_recording

DURATION = 60


def gns_mode(t):
    """The mode letters (GPS, GLONASS, Galileo) of second t."""
    if t < 4 or 30 <= t < 34:
        return "NNN"
    for start, mode in ((50, "EEN"), (44, "RRR"), (38, "FFR"), (20, "DDA"), (10, "AAN")):
        if t >= start:
            return mode
    return "ANN"


def gns_receiver(path):
    clock = Clock((2025, 11, 2, 14, 30, 0))
    rng = random.Random(183)
    lat0, lon0 = 52.37310, 4.89240  # Amsterdam, heading east along a canal
    speed = 3.0  # m/s
    lines = []
    for t in range(DURATION):
        time = clock.hhmmss(t)
        mode = gns_mode(t)
        if mode == "NNN":
            lines.append(sentence("GNGNS,%s,,,,,NNN,00,99.99,,,,,V" % time))
            lines.append(sentence("GNVTG,,T,,M,,N,,K,N"))
        else:
            lat, ns = nmea_angle(lat0 + rng.uniform(-2e-6, 2e-6), 2, "N", "S")
            lon, ew = nmea_angle(lon0 + t * speed / 68000.0, 3, "E", "W")
            used = 9 + t % 5
            hdop = 0.7 + rng.uniform(0.0, 0.3)
            altitude = 2.4 + rng.uniform(-0.3, 0.3)
            age = "1.0" if mode[0] in "DRF" else ""
            station = "0120" if age else ""
            lines.append(sentence("GNGNS,%s,%s,%s,%s,%s,%s,%02d,%.2f,%.1f,46.9,%s,%s,S" % (
                time, lat, ns, lon, ew, mode, used, hdop, altitude, age, station)))
            knots = speed * KNOTS_PER_MPS
            lines.append(sentence("GNVTG,90.00,T,,M,%.3f,N,%.3f,K,%s" % (
                knots, knots * 1.852, mode[0])))
        if t % 10 == 0:
            y, mo, d, _, _, _ = clock.parts(t)
            lines.append(sentence("GNZDA,%s,%02d,%02d,%04d,00,00" % (time, d, mo, y)))
    write_recording(path, lines)


def text_messages(t):
    """The TXT sentences of second t: (total, number, id, text)."""
    if t == 0:
        return [(1, 1, 2, "u-blox AG - www.u-blox.com")]
    if t == 1:
        return [(3, 1, 2, "HW UBX-M8030 00080000"), (3, 2, 2, ",ROM CORE 3.01 (107888)"),
                (3, 3, 2, ",FWVER=SPG 3.01")]
    if t == 15:  # part 2 never comes: no message
        return [(2, 1, 3, "ANTSUPERV=AC SD PDoS SR"), ]
    if t == 16:
        return [(1, 1, 1, "ANTSTATUS=OK")]
    if t == 25:  # parts out of order: no message
        return [(2, 2, 4, " part two first"), (2, 1, 4, "then part one,")]
    if t == 40:
        return [(2, 1, 1, "ANTSTATUS=SHORT"), (2, 2, 1, " ANTPOWER=OFF")]
    return []


def receiver_status(path):
    clock = Clock((2025, 11, 2, 9, 15, 0))
    rng = random.Random(229)
    lat0, lon0 = -33.85680, 151.21530  # Sydney harbour, a ferry turning slowly
    lines = []
    for t in range(DURATION):
        time = clock.hhmmss(t)
        lat, ns = nmea_angle(lat0 + t * 1.5e-5, 2, "N", "S")
        lon, ew = nmea_angle(lon0 + t * 2.0e-5, 3, "E", "W")
        heading = (35.0 + 0.8 * t) % 360.0
        knots = 6.2
        lines.append(sentence("GPRMC,%s,A,%s,%s,%s,%s,%.1f,%.1f,%s,12.6,E,D" % (
            time, lat, ns, lon, ew, knots, heading, clock.ddmmyy(t))))
        lines.append(sentence("GPGGA,%s,%s,%s,%s,%s,2,11,0.8,%.1f,M,22.1,M,1.0,0120" % (
            time, lat, ns, lon, ew, 3.1 + rng.uniform(-0.2, 0.2))))
        rms = 0.4 + rng.uniform(0.0, 0.3)
        lat_err, lon_err = 0.5 + rng.uniform(0, 0.2), 0.4 + rng.uniform(0, 0.2)
        if t == 20:  # a receiver without the ellipse that second
            lines.append(sentence("GPGST,%s,%.2f,,,,%.2f,%.2f,%.2f" % (
                time, rms, lat_err, lon_err, 1.1)))
        else:
            lines.append(sentence("GPGST,%s,%.2f,%.2f,%.2f,%.1f,%.2f,%.2f,%.2f" % (
                time, rms, max(lat_err, lon_err) + 0.05, min(lat_err, lon_err), 12.5 + t * 0.1,
                lat_err, lon_err, 1.0 + rng.uniform(0, 0.3))))
        true_heading = heading + rng.uniform(-0.05, 0.05)
        lines.append(sentence("HEHDT,%.2f,T" % true_heading))
        if 30 <= t < 36:
            lines.append(sentence("INTHS,,V"))
        else:
            lines.append(sentence("INTHS,%.2f,%s" % (true_heading + 0.02, "E" if t >= 36 else "A")))
        for total, number, ident, text in text_messages(t):
            lines.append(sentence("GPTXT,%02d,%02d,%02d,%s" % (total, number, ident, text)))
        if t < 45:
            lines.append(sentence("GPGBS,%s,%.1f,%.1f,%.1f,,,," % (
                time, lat_err * 2, lon_err * 2, 2.3)))
        else:
            lines.append(sentence("GPGBS,%s,%.1f,%.1f,%.1f,07,0.012,21.4,3.2" % (
                time, lat_err * 2, lon_err * 2, 2.3)))
    write_recording(path, lines)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    gns_receiver(os.path.join(data, "gns_receiver.nmea"))
    receiver_status(os.path.join(data, "receiver_status.nmea"))


if __name__ == "__main__":
    main()
