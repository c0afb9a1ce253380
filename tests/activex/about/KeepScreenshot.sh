#!/bin/sh
# Keeps the About box's screenshot as a PNG beside its BMP, and fails when the picture is blank
# (the box drawn as one colour or two means its children never painted).
# Usage: KeepScreenshot.sh FILE.bmp
set -u
bmp=$1
[ -s "$bmp" ] || { echo "no screenshot at $bmp" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick is not installed: kept the BMP only"; exit 0; }
png=${bmp%.bmp}.png
convert "$bmp" "$png" || exit 1
colours=$(identify -format '%k' "$png") || exit 1
echo "$png: $colours colours"
[ "$colours" -ge 4 ] || { echo "the screenshot is blank" >&2; exit 1; }
