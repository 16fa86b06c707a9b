#!/usr/bin/python3
"""Writes the small font files the font-file reader's tests read.

Each file differs from a plain one in the one point its test is about, so
a reader that gets that point wrong fails on it. Run again after changing
this script; the output is the same bytes for the same script.

    tools/fonts/make-fixtures.py src/editor/fonts/fixtures
"""
import struct
import sys
import zlib
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_classes
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString

LATIN = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))
HEBREW_LETTERS = list(range(0x5D0, 0x5EB))
HEBREW_POINTS = list(range(0x5B0, 0x5BD)) + [0x5C1, 0x5C2, 0x5C7]


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((400, 500))
    pen.lineTo((400, 0))
    pen.closePath()
    return pen.glyph()


def build(codes, family="Fixture", weight=400, names=None, subtables=None, fea=None):
    """A TrueType font with one box glyph per code point. `subtables` lists
    (format, platform, encoding) character maps, in that order; `names`
    replaces the name table's family records."""
    glyphs = [".notdef"] + ["u%04X" % c for c in codes]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({c: "u%04X" % c for c in codes})
    fb.setupGlyf({g: box() for g in glyphs})
    fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWeightClass=weight)
    fb.setupPost()
    font = fb.font
    if subtables is not None:
        cmap = newTable("cmap")
        cmap.tableVersion = 0
        cmap.tables = []
        for fmt, platform, encoding in subtables:
            sub = cmap_classes[fmt](fmt)
            sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
            if fmt == 12:
                sub.reserved, sub.length, sub.nGroups = 0, 0, 0
            sub.cmap = {c: "u%04X" % c for c in codes}
            cmap.tables.append(sub)
        font["cmap"] = cmap
    if names is not None:
        table = font["name"]
        table.names = [n for n in table.names if n.nameID not in (1, 16)]
        for name_id, text, platform, encoding, language in names:
            table.setName(text, name_id, platform, encoding, language)
    if fea:
        addOpenTypeFeaturesFromString(font, fea)
    return font


# Points with their marks placed above a letter, under the given script.
def mark_feature(script):
    return f"""
languagesystem DFLT dflt;
languagesystem {script} dflt;
markClass [uni05B0] <anchor 200 0> @TOP;
feature mark {{
  script {script};
  pos base [u05D0] <anchor 200 500> mark @TOP;
}} mark;
""".replace("uni05B0", "u05B0")


def styled(font, style, italic=False, fixed=False):
    """Names the face's style; an italic says so in OS/2, head and post."""
    font["name"].setName(style, 2, 3, 1, 0x409)
    if italic:
        font["OS/2"].fsSelection = 0x01
        font["head"].macStyle = 0x02
        font["post"].italicAngle = -12
    if fixed:
        font["post"].isFixedPitch = 1
    return font


def write(font, path):
    font.save(str(path), reorderTables=True)


def woff(sfnt: bytes, compress: bool) -> bytes:
    """WOFF 1.0 around a plain font, its tables deflated or stored as they are."""
    flavor, count = struct.unpack(">IH", sfnt[:6])
    records = [struct.unpack(">4sIII", sfnt[12 + 16 * i : 28 + 16 * i]) for i in range(count)]
    datas = []
    for tag, checksum, offset, length in records:
        raw = sfnt[offset : offset + length]
        packed = zlib.compress(raw, 9) if compress else raw
        if len(packed) >= len(raw):
            packed = raw
        datas.append((tag, checksum, raw, packed))
    at = 44 + 20 * count
    directory = b""
    body = b""
    for tag, checksum, raw, packed in datas:
        directory += struct.pack(">4sIIII", tag, at + len(body), len(packed), len(raw), checksum)
        body += packed + b"\0" * (-len(packed) % 4)
    total = 44 + len(directory) + len(body)
    header = struct.pack(">4sIIHHIHHIIIII", b"wOFF", flavor, total, count, 0, len(sfnt), 1, 0, 0, 0, 0, 0, 0)
    return header + directory + body


def main(out: Path):
    out.mkdir(parents=True, exist_ok=True)
    hebrew_all = LATIN + HEBREW_LETTERS + HEBREW_POINTS
    cases = {
        # A symbol map (3, 0) is never read for letters.
        "symbol-map.ttf": build(LATIN, subtables=[(4, 3, 0)]),
        # The format-4 map lacks Latin z; the format-12 map after it has all.
        "format12-later.ttf": None,
        "hebrew-no-qamats-qatan.ttf": build(LATIN + HEBREW_LETTERS + HEBREW_POINTS[:-1], fea=mark_feature("hebr")),
        "hebrew-mark-latin-only.ttf": build(hebrew_all, fea=mark_feature("latn")),
        "hebrew-vowels.ttf": build(hebrew_all, fea=mark_feature("hebr")),
        "weight-zero.ttf": build(LATIN, weight=0),
        "mac-english-windows-german.ttf": build(LATIN, names=[(1, "Deutsche Familie", 3, 1, 0x407), (1, "Mac Family", 1, 0, 0)]),
        "french-typographic.ttf": build(LATIN, names=[(1, "English Family", 3, 1, 0x409), (16, "Famille Typographique", 3, 1, 0x40C)]),
        # The face registry's files: a family whose scripts differ by file.
        "pair-700.ttf": styled(build(LATIN, family="Pair", weight=700), "Bold"),
        "pair-400.ttf": build(LATIN + HEBREW_LETTERS, family="Pair"),
        "pair-400-italic.ttf": styled(build(LATIN + HEBREW_LETTERS, family="Pair"), "Italic", italic=True),
        "slanted-italic.ttf": styled(build(hebrew_all, family="Slanted", fea=mark_feature("hebr")), "Italic", italic=True),
        "own-face.ttf": build(LATIN, family="Own Face"),
    }
    four = build([c for c in LATIN if c != 0x7A], subtables=[(4, 3, 1)])
    twelve = build(LATIN, subtables=[(4, 3, 1), (12, 3, 10)])
    # Keep the format-4 map of the first font, so format 4 misses "z".
    twelve["cmap"].tables[0].cmap = dict(four["cmap"].tables[0].cmap)
    cases["format12-later.ttf"] = twelve
    for name, font in cases.items():
        write(font, out / name)
    plain = (out / "hebrew-vowels.ttf").read_bytes()
    (out / "hebrew-vowels.woff").write_bytes(woff(plain, True))
    (out / "hebrew-vowels-stored.woff").write_bytes(woff(plain, False))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
