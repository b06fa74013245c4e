#!/usr/bin/env python3
"""Regenerates the glyph tables into a temporary folder and checks that they equal the committed
ones, so the tables in the tree always come from the converter beside them.

Exits 0 when they match, 1 when they differ, 77 (skipped) when the source fonts are not installed.
"""

import filecmp
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache files in the source tree
import fontconv  # noqa: E402

SKIPPED = 77


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    committed = os.path.join(here, "..", "..", "src", "platform", "gdi", "fonts")
    fonts = "/usr/share/fonts/X11/75dpi"
    if not all(os.path.exists(os.path.join(fonts, name)) for _, name in fontconv.FACES):
        print("check_tables: %s lacks the fonts (package xfonts-75dpi); skipped" % fonts)
        return SKIPPED
    with tempfile.TemporaryDirectory() as out:
        if fontconv.main(["--fonts", fonts, "--out", out]) != 0:
            return 1
        differing = [symbol.lower() + ".inc" for symbol, _ in fontconv.FACES
                     if not filecmp.cmp(os.path.join(out, symbol.lower() + ".inc"),
                                        os.path.join(committed, symbol.lower() + ".inc"), shallow=False)]
    if differing:
        print("check_tables: regenerated tables differ from the committed ones:", ", ".join(differing))
        return 1
    print("check_tables: the committed tables match their sources")
    return 0


if __name__ == "__main__":
    sys.exit(main())
