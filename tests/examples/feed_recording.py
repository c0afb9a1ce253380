#!/usr/bin/env python3
"""Plays an NMEA recording into a serial device (a pty end) at a fixed number of epochs a second,
looping, until killed. An epoch starts at each line of the recording's first sentence type.
With HOLD, epochs 0 to HOLD are played once, then epoch HOLD again and again: what the receiver
last said is then the same however late the reader looks.

    feed_recording.py DEVICE RECORDING RATE [HOLD]"""
import sys
import time


def epochs(path):
    lines = [l.strip() for l in open(path, encoding="ascii", errors="replace") if l.strip()]
    first = lines[0][:6]
    epoch = []
    for line in lines:
        if line[:6] == first and epoch:
            yield epoch
            epoch = []
        epoch.append(line)
    if epoch:
        yield epoch


def main():
    device, recording, rate = sys.argv[1], sys.argv[2], float(sys.argv[3])
    hold = int(sys.argv[4]) if len(sys.argv) > 4 else None
    played = list(epochs(recording))
    with open(device, "wb", buffering=0) as out:
        while True:
            for number, epoch in enumerate(played):
                out.write("".join(l + "\r\n" for l in epoch).encode("ascii"))
                time.sleep(1.0 / rate)
                while number == hold:
                    out.write("".join(l + "\r\n" for l in epoch).encode("ascii"))
                    time.sleep(1.0 / rate)


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
