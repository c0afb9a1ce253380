#!/usr/bin/env python3
"""Keeps the host guide's examples and the files the tests run the same.

Every example file under EXAMPLES must appear in GUIDE as a fenced block that follows the line
`<!-- example: PATH -->` (PATH relative to the repository) and holds the file's text exactly;
every such marker must name an existing file. The examples that cannot run here (VB6/VBA, C#)
may only use members that the examples run under Wine, or the control's tests, use.

usage: check_guide_examples.py ROOT GUIDE EXAMPLES
"""
import os
import re
import sys

MARKER = re.compile(r"^<!-- example: (\S+) -->$")
# Members called on the control, the collection or a satellite in the examples that do not run.
UNRUN = {".txt": re.compile(r"\b(?:Gps|s)\.(\w+)"),
         ".cs": re.compile(r"\b(?:gps|s|satellites)\.(\w+)")}
RUN_SUFFIXES = (".vbs", ".js", ".cpp")


def fenced_blocks(lines):
    """(example path, block text, line number) for each marked block."""
    i = 0
    while i < len(lines):
        m = MARKER.match(lines[i].rstrip("\n"))
        if not m:
            i += 1
            continue
        start = i + 1
        if start >= len(lines) or not lines[start].startswith("```"):
            yield m.group(1), None, i + 1
            i = start
            continue
        end = start + 1
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        yield m.group(1), "".join(lines[start + 1:end]), i + 1
        i = end + 1


def tested_names(root, examples):
    """Every word of the examples run under Wine and of the control's tests."""
    words = set()
    sources = []
    for folder, _, files in os.walk(examples):
        sources += [os.path.join(folder, f) for f in files if f.endswith(RUN_SUFFIXES)]
    for folder, _, files in os.walk(os.path.join(root, "tests", "activex")):
        sources += [os.path.join(folder, f) for f in files]
    for path in sources:
        with open(path, encoding="utf-8", errors="replace") as f:
            words.update(re.findall(r"\w+", f.read()))
    return words


def main():
    root, guide, examples = sys.argv[1:4]
    failures = []
    with open(guide, encoding="utf-8") as f:
        lines = f.readlines()
    shown = {}
    for path, text, line in fenced_blocks(lines):
        if text is None:
            failures.append("%s:%d: the marker for %s is not followed by a fenced block" %
                            (guide, line, path))
            continue
        shown[os.path.normpath(path)] = (text, line)
    files = []
    for folder, _, names in os.walk(examples):
        files += [os.path.join(folder, n) for n in names]
    for path in sorted(files):
        relative = os.path.normpath(os.path.relpath(path, root))
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if relative not in shown:
            failures.append("%s: not shown in %s (no `<!-- example: %s -->` block)" %
                            (relative, guide, relative))
        elif shown[relative][0] != text:
            failures.append("%s:%d: the block differs from %s" %
                            (guide, shown[relative][1], relative))
    for relative, (_, line) in shown.items():
        if not os.path.isfile(os.path.join(root, relative)):
            failures.append("%s:%d: %s does not exist" % (guide, line, relative))

    words = tested_names(root, examples)
    for path in sorted(files):
        pattern = UNRUN.get(os.path.splitext(path)[1])
        if not pattern:
            continue
        with open(path, encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                for member in pattern.findall(text):
                    if member not in words:
                        failures.append("%s:%d: %s is used by no example run here and no test" %
                                        (os.path.relpath(path, root), number, member))
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("%d examples shown as they are" % len(files))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
