#!/usr/bin/env python3
"""Transcribes the three phrase-map tables of the grammar engine from the
markdown text that lists them into the engine's data files.

    tools/phrase-maps/transcribe.py TABLES.md corvel/corvel-core/data

writes, one row per rule and in the order the text gives them:
  initialisms.tsv       rule, initialism, then each expansion
  closed_compounds.tsv  rule, open form, closed form
  phrase_pairs.tsv      blocks: "rule NAME", "kind KIND" (absent when the row
                        gives none), "message", "description", then "pair
                        WRONG RIGHT" lines or "set" lines whose wrong phrases
                        and right phrases stand apart by a lone ">".
Fields are separated by tabs. The script refuses a row it cannot read
rather than leave it out.
"""

import re
import sys
from pathlib import Path

QUOTED = re.compile(r'"([^"]*)"')


def fail(why):
    sys.exit(f"transcribe: {why}")


def section(text, title):
    start = text.find(f": {title}\n")
    if start < 0:
        fail(f"no section «{title}»")
    end = text.find("\n# ", start)
    return text[start:end if end >= 0 else len(text)]


def table_rows(block, after):
    at = block.find(after)
    if at < 0:
        fail(f"no table after «{after}»")
    rows = []
    for line in block[at:].splitlines()[1:]:
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if cells[0] in ("Rule", "---"):
            continue
        rows.append(cells)
    return rows


def rule_name(cell):
    m = re.fullmatch(r"`(\w+)`", cell)
    if not m:
        fail(f"rule cell «{cell}»")
    return m.group(1)


def one_quoted(cell):
    found = QUOTED.findall(cell)
    if len(found) != 1:
        fail(f"cell «{cell}»")
    return found[0]


def maps_of_first_part(text):
    block = section(text, "Initialisms and closed compounds")
    initialisms = []
    for cells in table_rows(block, "The initialisms, in table order"):
        expansions = QUOTED.findall(cells[2])
        if not expansions:
            fail(f"initialism row {cells}")
        initialisms.append([rule_name(cells[0]), one_quoted(cells[1])] + expansions)
    compounds = []
    for cells in table_rows(block, "The closed compounds, in table order"):
        compounds.append([rule_name(cells[0]), one_quoted(cells[1]), one_quoted(cells[2])])
    return initialisms, compounds


def split_or(side):
    # Phrases joined by the word "or", each in double quotes.
    parts = re.split(r'"\s+or\s+"', side.strip())
    if len(parts) == 1:
        return [one_quoted(side)]
    parts[0] = parts[0].lstrip('"')
    parts[-1] = parts[-1].rstrip('"')
    for p in parts:
        if '"' in p:
            fail(f"phrase list «{side}»")
    return parts


def entries(listing):
    # Entries are separated by "; " outside the quotes.
    out, current, quoted = [], "", False
    for ch in listing:
        if ch == '"':
            quoted = not quoted
        if ch == ";" and not quoted:
            out.append(current.strip())
            current = ""
            continue
        current += ch
    if current.strip():
        out.append(current.strip().rstrip("."))
    return out


def phrase_pairs(text):
    block = section(text, "Phrase-pair corrections")
    rules = []
    rule = None
    head = re.compile(r"^- `(\w+)`: kind `(\w+)`( \(the row gives no kind\))?; (pairs|sets)\.$")
    for line in block.splitlines():
        m = head.match(line)
        if m:
            rule = {"name": m.group(1), "kind": None if m.group(3) else m.group(2), "shape": m.group(4)}
            rules.append(rule)
            continue
        if rule is None or not line.startswith("  - "):
            if line.startswith("- `") and ("; pairs." in line or "; sets." in line):
                fail(f"rule line «{line}»")
            continue
        field, _, value = line[4:].partition(": ")
        if field in ("Message", "Description"):
            m = re.fullmatch(r'"(.*)"', value.strip())
            if not m:
                fail(f"{field} of {rule['name']}")
            rule[field.lower()] = m.group(1)
        elif field == "Pairs":
            rule["pairs"] = []
            for entry in entries(value):
                wrong, arrow, right = entry.partition(" → ")
                if not arrow:
                    fail(f"pair «{entry}» of {rule['name']}")
                rule["pairs"].append((one_quoted(wrong), one_quoted(right)))
        elif field == "Sets":
            rule["sets"] = []
            for entry in entries(value):
                wrong, arrow, right = entry.partition(" → ")
                if not arrow:
                    fail(f"set «{entry}» of {rule['name']}")
                rule["sets"].append((split_or(wrong), split_or(right)))
    for r in rules:
        need = ("message", "description", r["shape"])
        if any(k not in r for k in need):
            fail(f"rule {r['name']} lacks a field")
    return rules


def check_cells(rows):
    for row in rows:
        for cell in row:
            if "\t" in cell or "\n" in cell or cell == ">" or not cell:
                fail(f"cell «{cell}» cannot be written")


def main():
    if len(sys.argv) != 3:
        fail("usage: transcribe.py TABLES.md DATA_DIR")
    text = Path(sys.argv[1]).read_text(encoding="utf-8")
    out = Path(sys.argv[2])
    initialisms, compounds = maps_of_first_part(text)
    check_cells(initialisms)
    check_cells(compounds)
    (out / "initialisms.tsv").write_text("".join("\t".join(r) + "\n" for r in initialisms), encoding="utf-8")
    (out / "closed_compounds.tsv").write_text("".join("\t".join(r) + "\n" for r in compounds), encoding="utf-8")
    lines = []
    for r in phrase_pairs(text):
        lines.append(["rule", r["name"]])
        if r["kind"]:
            lines.append(["kind", r["kind"]])
        lines.append(["message", r["message"]])
        lines.append(["description", r["description"]])
        for wrong, right in r.get("pairs", []):
            lines.append(["pair", wrong, right])
        for wrongs, rights in r.get("sets", []):
            lines.append(["set"] + wrongs + [">"] + rights)
    check_cells([l[1:] for l in lines if l[0] != "set"])
    check_cells([[c for c in l[1:] if c != ">"] for l in lines if l[0] == "set"])
    (out / "phrase_pairs.tsv").write_text("".join("\t".join(l) + "\n" for l in lines), encoding="utf-8")
    print(f"{len(initialisms)} initialisms, {len(compounds)} closed compounds, "
          f"{sum(1 for l in lines if l[0] == 'rule')} phrase rules")


if __name__ == "__main__":
    main()
