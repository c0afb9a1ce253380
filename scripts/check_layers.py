#!/usr/bin/env python3
"""Fails when a folder of src/ includes a header of a layer above its own.

The layers, bottom up; a folder may include its own layer and those below. tools/ and examples/
sit above all of them and are not checked. Usage: check_layers.py SRC_DIR
"""
import pathlib
import re
import sys

LAYERS = ["base", "geo", "nmea", "serial", "receiver", "settings", "activex"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"', re.MULTILINE)


def main(src: pathlib.Path) -> int:
    rank = {name: i for i, name in enumerate(LAYERS)}
    failures = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in rank:
            failures.append(f"{folder}: not a known layer (add it to LAYERS)")
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".c", ".rc", ".idl", ".in"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if target in rank and rank[target] > rank[folder.name]:
                    line = text.count("\n", 0, match.start()) + 1
                    failures.append(f"{path}:{line}: {folder.name} includes {target}/, a higher layer")
    for failure in failures:
        print(failure)
    print(f"layering: {len(failures)} violation(s); order {' < '.join(LAYERS)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")))
