#!/bin/sh
# Keeps the About box's screenshot as a PNG beside its BMP, and fails when the picture is blank
# (the box drawn as one colour or two means its children never painted).
# Usage: KeepScreenshot.sh FILE.bmp
set -u
bmp=$1
# As the test names it: a prefix other than the tree's own 32-bit one has a folder of its own.
prefix_name=$(basename "${WINEPREFIX:-wineprefix}")
[ "$prefix_name" = wineprefix ] || bmp=$(dirname "$bmp")/$prefix_name/$(basename "$bmp")
[ -s "$bmp" ] || { echo "no screenshot at $bmp" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick is not installed: kept the BMP only"; exit 0; }
png=${bmp%.bmp}.png
convert "$bmp" "$png" || exit 1
colours=$(identify -format '%k' "$png") || exit 1
echo "$png: $colours colours"
[ "$colours" -ge 4 ] || { echo "the screenshot is blank" >&2; exit 1; }
