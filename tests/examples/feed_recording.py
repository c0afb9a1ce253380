#!/usr/bin/env python3
"""Plays an NMEA recording into a serial device (a pty end) at a fixed number of epochs a second,
looping, until killed. An epoch starts at each line of the recording's first sentence type."""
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
    played = list(epochs(recording))
    with open(device, "wb", buffering=0) as out:
        while True:
            for epoch in played:
                out.write("".join(l + "\r\n" for l in epoch).encode("ascii"))
                time.sleep(1.0 / rate)


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
