#!/usr/bin/python3
"""Fills public/fonts/ with the shipped font families, one folder each with
its faces and its licence text, and makes the digits face set in front of
Georgia.

Each family comes whole from a Debian font package where Debian has it, and
otherwise from the static TrueType files of its npm package (pinned in
package-lock.json). A missing source stops the build with its name: a
family the catalogue lists must never be left out quietly. A second run
writes the same bytes.

    tools/fonts/build.py [OUT]     (OUT defaults to public/fonts)
"""
import re
import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parents[2]
NPM = ROOT / "node_modules" / "@expo-google-fonts"
DOC = Path("/usr/share/doc")

FOUR = ["400i", "700i", "400", "700"]
TWO = ["400", "700"]
ONE = ["400"]

# Debian's style names for the four faces.
STYLES = {"400": "Regular", "700": "Bold", "400i": "Italic", "700i": "BoldItalic"}
SLANTED = {"400": "Regular", "700": "Bold", "400i": "Slanted", "700i": "BoldSlanted"}

TRUETYPE = Path("/usr/share/fonts/truetype")
OPENTYPE = Path("/usr/share/fonts/opentype")
TEXMF = Path("/usr/share/texmf/fonts/opentype/public")

# family: (Debian package, file pattern with {} for the style, faces, style names)
DEBIAN = {
    "Tinos": ("fonts-croscore", TRUETYPE / "croscore/Tinos-{}.ttf", FOUR, STYLES),
    "Arimo": ("fonts-croscore", TRUETYPE / "croscore/Arimo-{}.ttf", FOUR, STYLES),
    "Cousine": ("fonts-croscore", TRUETYPE / "croscore/Cousine-{}.ttf", FOUR, STYLES),
    "Carlito": ("fonts-crosextra-carlito", TRUETYPE / "crosextra/Carlito-{}.ttf", FOUR, STYLES),
    "Caladea": ("fonts-crosextra-caladea", TRUETYPE / "crosextra/Caladea-{}.ttf", FOUR, STYLES),
    "Noto Serif": ("fonts-noto-core", TRUETYPE / "noto/NotoSerif-{}.ttf", FOUR, STYLES),
    "Noto Sans": ("fonts-noto-core", TRUETYPE / "noto/NotoSans-{}.ttf", FOUR, STYLES),
    "Lato": ("fonts-lato", TRUETYPE / "lato/Lato-{}.ttf", FOUR, STYLES),
    "Amiri": ("fonts-hosny-amiri", OPENTYPE / "fonts-hosny-amiri/Amiri-{}.ttf", FOUR, SLANTED),
}

# The three TeX faces keep their own OpenType file names.
TEX = {
    "Latin Modern Roman": ("fonts-lmodern", TEXMF / "lm", "lmroman10"),
    "TeX Gyre Termes": ("fonts-texgyre", TEXMF / "tex-gyre", "texgyretermes"),
    "TeX Gyre Pagella": ("fonts-texgyre", TEXMF / "tex-gyre", "texgyrepagella"),
}

# family: faces, from @expo-google-fonts/<folder>
NPM_FAMILIES = {
    "EB Garamond": FOUR, "Libre Baskerville": FOUR, "Crimson Pro": FOUR, "Lora": FOUR,
    "Source Serif 4": FOUR, "PT Serif": FOUR, "Gelasio": FOUR, "Inter": FOUR, "Open Sans": FOUR,
    "Roboto": FOUR, "Source Sans 3": FOUR, "IBM Plex Sans": FOUR, "Fira Sans": FOUR,
    "Source Code Pro": FOUR, "IBM Plex Mono": FOUR, "David Libre": TWO, "Frank Ruhl Libre": TWO,
    "Heebo": TWO, "Assistant": TWO, "Rubik": FOUR, "Alef": TWO, "Miriam Libre": TWO,
    "Secular One": ONE, "Suez One": ONE, "Bellefair": ONE, "Varela Round": ONE,
    "IBM Plex Sans Hebrew": TWO, "Scheherazade New": TWO, "Cairo": TWO, "Tajawal": TWO,
    # Debian's files of these three hold their own script alone; the
    # catalogue's faces cover Latin as well.
    "Noto Serif Hebrew": TWO, "Noto Sans Hebrew": TWO, "Noto Naskh Arabic": TWO,
    # Debian's package states an older licence than the catalogue's.
    "JetBrains Mono": FOUR,
}

DIGITS_SOURCE = "Gelasio"
DIGITS_FAMILY = "Tessarel Digits"


class Missing(Exception):
    pass


def folder(family: str) -> str:
    return re.sub(r"[^a-z0-9]+", "-", family.lower()).strip("-")


def regular_file(path: Path) -> Path:
    if not path.is_file():
        raise Missing(f"{path} is missing")
    return path


def npm_face(family: str, face: str) -> Path:
    """The one static TTF of a weight and slope in the family's npm package:
    its folder is the weight and a style word, "_Italic" for the italic."""
    package = NPM / folder(family)
    weight, italic = face[:3], face.endswith("i")
    pattern = re.compile(rf"^{weight}[A-Za-z]+{'_Italic' if italic else ''}$")
    dirs = sorted(d for d in package.glob(f"{weight}*") if d.is_dir() and pattern.match(d.name))
    files = [f for d in dirs for f in sorted(d.glob("*.ttf"))]
    if len(files) != 1:
        raise Missing(f"@expo-google-fonts/{folder(family)} has {len(files)} files for {face} (run npm install)")
    return regular_file(files[0])


def debian_licence(package: str) -> Path:
    return regular_file(DOC / package / "copyright")


def sources():
    """(family, [(source path, file name)], licence path) for every family."""
    for family, (package, pattern, faces, styles) in DEBIAN.items():
        files = [(regular_file(Path(str(pattern).format(styles[f]))), f"{f}.ttf") for f in faces]
        yield family, files, debian_licence(package)
    for family, (package, where, stem) in TEX.items():
        files = [(regular_file(where / f"{stem}-{kind}.otf"), f"{stem}-{kind}.otf") for kind in ("regular", "bold", "italic", "bolditalic")]
        yield family, files, debian_licence(package)
    for family, faces in NPM_FAMILIES.items():
        files = [(npm_face(family, f), f"{f}.ttf") for f in faces]
        yield family, files, regular_file(NPM / folder(family) / "LICENSE_FONT")


def lining_digits(source: Path, target: Path):
    """The digits 0-9 of the source alone, set to its lining forms where the
    source's default figures are old-style (its `lnum` substitution)."""
    font = TTFont(source, recalcTimestamp=False)
    cmap = font.getBestCmap()
    digits = {c: cmap[c] for c in range(0x30, 0x3A)}
    lining = {}
    if "GSUB" in font:
        table = font["GSUB"].table
        for record in table.FeatureList.FeatureRecord:
            if record.FeatureTag != "lnum":
                continue
            for index in record.Feature.LookupListIndex:
                lookup = table.LookupList.Lookup[index]
                for sub in lookup.SubTable:
                    if lookup.LookupType == 7:
                        sub = sub.ExtSubTable
                    lining.update(getattr(sub, "mapping", {}) or {})
    for code, glyph in digits.items():
        digits[code] = lining.get(glyph, glyph)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = {code: glyph for code, glyph in table.cmap.items() if code not in digits}
            table.cmap.update(digits)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=list(digits))
    subsetter.subset(font)
    name = font["name"]
    style = name.getDebugName(2) or "Regular"
    for record in list(name.names):
        if record.nameID in (1, 16):
            record.string = DIGITS_FAMILY
        elif record.nameID in (3, 4, 6):
            text = f"{DIGITS_FAMILY} {style}" if record.nameID != 6 else f"TessarelDigits-{style.replace(' ', '')}"
            record.string = text
    font.save(target)


def write_family(out: Path, family: str, files, licence: Path):
    where = out / folder(family)
    if where.exists():
        shutil.rmtree(where)
    where.mkdir(parents=True)
    for source, name in files:
        shutil.copyfile(source, where / name)
    shutil.copyfile(licence, where / "LICENSE.txt")


def write_digits(out: Path):
    where = out / folder(DIGITS_FAMILY)
    if where.exists():
        shutil.rmtree(where)
    where.mkdir(parents=True)
    for face in FOUR:
        lining_digits(npm_face(DIGITS_SOURCE, face), where / f"{face}.ttf")
    licence = (NPM / folder(DIGITS_SOURCE) / "LICENSE_FONT").read_text(encoding="utf-8")
    note = f"{DIGITS_FAMILY} holds the digits 0-9 of {DIGITS_SOURCE} alone, in their lining forms.\n\n"
    (where / "LICENSE.txt").write_text(note + licence, encoding="utf-8")


def main(argv):
    out = Path(argv[1]) if len(argv) > 1 else ROOT / "public" / "fonts"
    try:
        families = list(sources())
    except Missing as e:
        print(f"fonts: {e}", file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    for family, files, licence in families:
        write_family(out, family, files, licence)
    write_digits(out)
    print(f"fonts: {len(families)} families and {DIGITS_FAMILY} in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
