#!/usr/bin/env python3
"""Judges one run of the sample host: its label dump, its standard output and its screenshot.

  --expect 'NAME=REGEX'    the label NAME exists and REGEX matches its value
  --stdout 'REGEX'         a line of the host's standard output matches
  --sky-bands COLOURS      the sky area holds at least 12 pixels of each named band colour
                           (weak, fair, strong, untracked: the host's SkyView.h)
  --ink AREA               the named area holds pixels other than the background (text drawn)
  --contrast AREA          the text in the named area stands out from its background by at
                           least 4.5:1 (relative luminance, as WCAG measures it); the figure is
                           printed
  --no-stdout 'REGEX'      no line of the host's standard output matches
  --labels-apart           the sky's satellite names, one per satellite, overlap neither each
                           other nor leave the sky area
"""
import argparse
import re
import struct
import sys

BANDS = {
    "weak": (220, 40, 40),
    "fair": (235, 190, 0),
    "strong": (30, 170, 60),
    "untracked": (150, 150, 150),
}


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError("expected 24 bits a pixel, got %d" % bits)
    row = (width * 3 + 3) & ~3
    bottom_up = height > 0
    height = abs(height)

    def pixel(x, y):
        r = (height - 1 - y) if bottom_up else y
        i = offset + r * row + x * 3
        b, g, red = data[i], data[i + 1], data[i + 2]
        return (red, g, b)

    return width, height, pixel


def luminance(colour):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def rects(text):
    return [tuple(int(v) for v in r.split(",")) for r in text.split(";") if r.strip()]


def area(labels, name):
    l, t, r, b = (int(v) for v in labels[name + " area"].split(","))
    return l, t, r, b


def pixels_in(image, rect):
    width, height, pixel = image
    l, t, r, b = rect
    for y in range(max(t, 0), min(b, height)):
        for x in range(max(l, 0), min(r, width)):
            yield pixel(x, y)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bmp", required=True)
    p.add_argument("--labels", required=True)
    p.add_argument("--output", required=True, dest="output_file")
    p.add_argument("--expect", action="append", default=[])
    p.add_argument("--stdout", action="append", default=[], dest="stdout_patterns")
    p.add_argument("--sky-bands", default="")
    p.add_argument("--ink", action="append", default=[])
    p.add_argument("--contrast", action="append", default=[])
    p.add_argument("--no-stdout", action="append", default=[], dest="absent_patterns")
    p.add_argument("--labels-apart", action="store_true")
    a = p.parse_args()
    failures = []

    labels = {}
    try:
        for line in open(a.labels, encoding="utf-8"):
            name, _, value = line.rstrip("\n").partition(": ")
            labels[name] = value
    except OSError as e:
        failures.append("no label dump: %s" % e)
    for expectation in a.expect:
        name, _, pattern = expectation.partition("=")
        if name not in labels:
            failures.append("no label %r" % name)
        elif not re.search(pattern, labels[name]):
            failures.append("label %r is %r, expected /%s/" % (name, labels[name], pattern))

    output = open(a.output_file, encoding="utf-8", errors="replace").read()
    for pattern in a.stdout_patterns:
        if not re.search(pattern, output, re.MULTILINE):
            failures.append("no line of the host's output matches /%s/" % pattern)

    for pattern in a.absent_patterns:
        for line in output.splitlines():
            if re.search(pattern, line):
                failures.append("the host printed %r, matching /%s/" % (line, pattern))
                break

    if a.labels_apart:
        names = rects(labels.get("Sky labels", ""))
        in_view = labels.get("Sky", "").count(" dB-Hz ")
        if len(names) != in_view:
            failures.append("%d satellite names for %d satellites" % (len(names), in_view))
        sky = area(labels, "Sky")
        for i, r in enumerate(names):
            if r[0] < sky[0] or r[1] < sky[1] or r[2] > sky[2] or r[3] > sky[3]:
                failures.append("satellite name %d at %s leaves the sky %s" % (i + 1, r, sky))
            for j in range(i):
                q = names[j]
                if r[0] < q[2] and q[0] < r[2] and r[1] < q[3] and q[1] < r[3]:
                    failures.append("satellite names %d %s and %d %s overlap" %
                                    (j + 1, q, i + 1, r))

    if a.sky_bands or a.ink or a.contrast:
        try:
            image = read_bmp(a.bmp)
        except (OSError, ValueError) as e:
            failures.append("screenshot %s: %s" % (a.bmp, e))
            image = None
        if image:
            width, height, pixel = image
            if width < 200 or height < 150:
                failures.append("screenshot is only %dx%d" % (width, height))
            for band in filter(None, a.sky_bands.split(",")):
                count = sum(1 for c in pixels_in(image, area(labels, "Sky")) if c == BANDS[band])
                if count < 12:
                    failures.append("sky area has %d pixels of the %s colour %s" %
                                    (count, band, BANDS[band]))
            for name in a.ink:
                rect = area(labels, name)
                colours = {}
                for c in pixels_in(image, rect):
                    colours[c] = colours.get(c, 0) + 1
                background = max(colours, key=colours.get) if colours else None
                ink = sum(n for c, n in colours.items() if c != background)
                if ink < 20:
                    failures.append("%s area %s is blank (%d pixels off its background)" %
                                    (name, rect, ink))
            for name in a.contrast:
                colours = {}
                for c in pixels_in(image, area(labels, name)):
                    colours[c] = colours.get(c, 0) + 1
                if not colours:
                    failures.append("%s area is empty" % name)
                    continue
                background = max(colours, key=colours.get)
                # The text's own colour is the one that stands out most: anti-aliased edges
                # lie between it and the background.
                ratio = max(contrast(c, background) for c in colours)
                print("%s contrast %.1f:1 (background %s)" % (name, ratio, background))
                if ratio < 4.5:
                    failures.append("%s text contrast %.2f:1 is under 4.5:1" % (name, ratio))

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("host output checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
