#!/usr/bin/python3
"""For each font file named on standard input, one line: the file, a tab,
"mark" when its GPOS lists the mark feature for the script "hebr" or
"DFLT" (any language system), else "-", a tab, "fvar" when it has one,
else "-". Files fontTools cannot open give "error". Used by the font-file
reader's cross-check."""
import sys

from fontTools.ttLib import TTFont


def marks(font):
    if "GPOS" not in font:
        return False
    table = font["GPOS"].table
    if not table.ScriptList or not table.FeatureList:
        return False
    features = table.FeatureList.FeatureRecord
    for record in table.ScriptList.ScriptRecord:
        if record.ScriptTag not in ("hebr", "DFLT"):
            continue
        systems = [record.Script.DefaultLangSys] + [r.LangSys for r in record.Script.LangSysRecord]
        for system in systems:
            if system is None:
                continue
            indices = list(system.FeatureIndex)
            if system.ReqFeatureIndex != 0xFFFF:
                indices.append(system.ReqFeatureIndex)
            if any(features[i].FeatureTag == "mark" for i in indices):
                return True
    return False


for line in sys.stdin:
    path = line.rstrip("\n")
    try:
        font = TTFont(path, lazy=True)
        print(f"{path}\t{'mark' if marks(font) else '-'}\t{'fvar' if 'fvar' in font else '-'}")
        font.close()
    except Exception as e:  # a file fontTools refuses is reported, not fatal
        print(f"{path}\terror\t{type(e).__name__}")
