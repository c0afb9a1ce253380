#!/usr/bin/env python3
"""Writes the line-ending forms that recordings come in, each from the first EPOCHS seconds of
data/modern_route.nmea (a multi-GNSS receiver):
- data/framing_lf.nmea: every line ended by LF alone, as Linux captures and network feeds are;
- data/framing_crcrlf.nmea: CR CR LF, as a capture that added a CR to lines that had one;
- data/framing_dollar.nmea: CR LF, every sentence starting "$$".
Read leniently, all three replay exactly as the CR LF original does (data/framing.replay.jsonl,
made by `tavgps replay` of any of them); strictly, none gives a sentence.

Deterministic. Usage: make_framing_recordings.py [DATA_DIR]
"""
import os
import sys

EPOCHS = 40
FORMS = {
    "framing_lf.nmea": lambda s: s + "\n",
    "framing_crcrlf.nmea": lambda s: s + "\r\r\n",
    "framing_dollar.nmea": lambda s: "$" + s + "\r\n",
}


def first_epochs(path, count):
    sentences, seconds = [], 0
    with open(path, newline="") as f:
        for line in f:
            sentence = line.rstrip("\r\n")
            # An epoch starts with its RMC, the receiver's first sentence each second.
            if sentence[3:6] == "RMC":
                seconds += 1
                if seconds > count:
                    break
            sentences.append(sentence)
    return sentences


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    sentences = first_epochs(os.path.join(here, "..", "data", "modern_route.nmea"), EPOCHS)
    for name, form in FORMS.items():
        with open(os.path.join(data, name), "w", newline="") as f:
            f.write("".join(form(s) for s in sentences))


if __name__ == "__main__":
    main()
