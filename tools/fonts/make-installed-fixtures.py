#!/usr/bin/python3
"""Writes the small installed fonts the native classification tests scan.

The tests point a private font configuration at this folder only, so what
they find never depends on the computer's fonts. Each family differs from
a plain one in the one point its case is about.

    tools/fonts/make-installed-fixtures.py native/src/fonts/tests/fixtures
"""
import importlib.util
import sys
from pathlib import Path

module_found = importlib.util.spec_from_file_location("fixtures", Path(__file__).with_name("make-fixtures.py"))
fixtures = importlib.util.module_from_spec(module_found)
module_found.loader.exec_module(fixtures)
build, mark_feature, styled, write = fixtures.build, fixtures.mark_feature, fixtures.styled, fixtures.write
LATIN, LETTERS, POINTS = fixtures.LATIN, fixtures.HEBREW_LETTERS, fixtures.HEBREW_POINTS
ARABIC = list(range(0x627, 0x63B)) + list(range(0x641, 0x64B))

# "mark" under the default script only.
MARK_IN_DEFAULT = """
languagesystem DFLT dflt;
markClass [u05B0] <anchor 200 0> @TOP;
feature mark {
  pos base [u05D0] <anchor 200 500> mark @TOP;
} mark;
"""

# Kerning only: a positioning table without "mark".
KERN_ONLY = """
languagesystem DFLT dflt;
languagesystem hebr dflt;
feature kern {
  pos u05D0 u05D1 -50;
} kern;
"""

# "mark" only in a language system other than the default one.
MARK_IN_YIDDISH = """
languagesystem DFLT dflt;
languagesystem hebr dflt;
languagesystem hebr IWR;
markClass [u05B0] <anchor 200 0> @TOP;
feature kern {
  script hebr;
  pos u05D0 u05D1 -50;
} kern;
feature mark {
  script hebr;
  language IWR exclude_dflt;
  pos base [u05D0] <anchor 200 500> mark @TOP;
} mark;
"""


def without(points, *codes):
    return [c for c in points if c not in codes]


def main(out: Path):
    out.mkdir(parents=True, exist_ok=True)
    everything = LATIN + LETTERS + POINTS
    cases = {
        # The italic is found first (file order); the regular face has Hebrew.
        "Twin-Italic.ttf": styled(build(LATIN, family="Twin"), "Italic", italic=True),
        "Twin-Regular.ttf": build(LATIN + LETTERS, family="Twin"),
        # A bold face alone represents its family.
        "Heavy-Bold.ttf": styled(build(LATIN + ARABIC, family="Heavy", weight=700), "Bold"),
        "NoShinDot.ttf": build(LATIN + LETTERS + without(POINTS, 0x5C1), family="No Shin Dot",
                               fea=mark_feature("hebr")),
        "NoQamatsQatan.ttf": build(LATIN + LETTERS + without(POINTS, 0x5C7), family="No Qamats Qatan",
                                   fea=mark_feature("hebr")),
        "KernOnly.ttf": build(everything, family="Kern Only", fea=KERN_ONLY),
        "NoPositioning.ttf": build(everything, family="No Positioning"),
        "Pointed.ttf": build(everything, family="Pointed", fea=mark_feature("hebr")),
        "PointedDefault.ttf": build(everything, family="Pointed Default", fea=MARK_IN_DEFAULT),
        "PointedYiddish.ttf": build(everything, family="Pointed Other Language", fea=MARK_IN_YIDDISH),
        "Hidden.ttf": build(LATIN, family=".Hidden System"),
        # Spoiled by a test after the font database has read it.
        "Broken.ttf": build(LATIN, family="Broken"),
        "Fixed.ttf": styled(build(LATIN, family="Fixed"), "Regular", fixed=True),
    }
    for name, font in cases.items():
        write(font, out / name)
    # Added to the folder by a test after the first scan.
    (out.parent / "late").mkdir(exist_ok=True)
    write(build(LATIN, family="Late Comer"), out.parent / "late" / "LateComer.ttf")


if __name__ == "__main__":
    main(Path(sys.argv[1]))
