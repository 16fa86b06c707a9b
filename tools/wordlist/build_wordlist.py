#!/usr/bin/env python3
"""Builds the engine's curated English word list from free Debian data.

Sources (see SOURCES.md): the hunspell en_US dictionary for the words and
their affix classes, WordNet for parts of speech, SCOWL for word frequency
levels and for its own per-dialect spelling lists, and the hand-written
lists beside this script. The output is sorted and has no timestamps, so
two runs over the same packages give the same bytes.

Usage: build_wordlist.py OUTPUT [COMMON_WORDS]

COMMON_WORDS, when given, receives the extract the word-list check reads:
every lower-case word of SCOWL's sizes up to COMMON, each marked with
whether the hunspell program accepts it with the en_US dictionary.
"""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ANNOTATIONS = os.path.join(ROOT, "corvel", "corvel-core", "data", "annotations.json")
IRREGULAR_VERBS = os.path.join(ROOT, "corvel", "corvel-core", "data", "irregular_verbs.json")
HUNSPELL = "/usr/share/hunspell/en_US"
HUNSPELL_GB = "/usr/share/hunspell/en_GB"
WORDNET = "/usr/share/wordnet"
SCOWL = "/usr/share/dict/scowl"

# SCOWL size levels: other dialects' spellings up to LEVEL make the list
# (every stem of the American dictionary does), words up to COMMON are
# marked common.
LEVEL = 60
COMMON = 35

# The British dictionary's own stems and forms are taken when SCOWL's
# English or British lists hold them up to this size (None: all of them,
# so British English flags no word the British spell checker accepts).
BRITISH_LEVEL = None

# hunspell en_US affix class -> the annotation file's affix with the same
# derivation (same removed and added text and the same conditions).
HUNSPELL_TO_ANNOTATION = {
    "A": "r", "I": "i", "U": "U", "C": "e", "E": "E", "F": "W", "K": "K",
    "V": "v", "N": "n", "X": "X", "H": "H", "Y": "Y", "G": "G", "J": "z",
    "D": "d", "T": "^", "R": ">", "Z": "Z", "S": "S", "P": "p", "M": "g",
    "B": "B", "L": "L",
}

# Suffixes whose presence is inferred for dialect spellings that hunspell
# en_US lacks: a flag is set when every form it derives is itself listed.
INFERRED_SUFFIXES = "SdGgYp>^ZzLB"

# Dialect lists of SCOWL and the annotation property each one marks.
DIALECT_LISTS = [("american", "<"), ("british", "!"), ("canadian", "@"), ("australian", "_")]
DIALECT_MARKS = "<!@_\u20b9"

# British -> American spelling patterns, used only to borrow the part of
# speech of the American spelling (WordNet lists American spellings).
TO_AMERICAN = [("our", "or"), ("tre", "ter"), ("bre", "ber"), ("re", "er"), ("ise", "ize"),
               ("isation", "ization"), ("ising", "izing"), ("ised", "ized"), ("yse", "yze"),
               ("ysed", "yzed"), ("ysing", "yzing"), ("lled", "led"), ("lling", "ling"),
               ("ller", "ler"), ("ae", "e"), ("oe", "e"), ("ogue", "og"), ("ence", "ense"),
               ("mme", "m"), ("eable", "able")]


def die(message):
    sys.stderr.write("build_wordlist: " + message + "\n")
    sys.exit(1)


def read_lines(path, encoding="utf-8"):
    with open(path, encoding=encoding) as f:
        return f.read().splitlines()


def read_hand_list(path):
    entries = {}
    for line in read_lines(path):
        if not line or line.startswith("#"):
            continue
        word, _, flags = line.partition("/")
        entries[word] = flags
    return entries


def scowl_words(prefix, max_level):
    words = set()
    pattern = re.compile(re.escape(prefix) + r"-(words|upper|contractions|proper-names|abbreviations)\.(\d+)$")
    for name in sorted(os.listdir(SCOWL)):
        m = pattern.match(name)
        if m and int(m.group(2)) <= max_level:
            words.update(w for w in read_lines(os.path.join(SCOWL, name), "latin-1") if w)
    return words


def read_hunspell():
    lines = read_lines(HUNSPELL + ".dic")
    aff = "\n".join(read_lines(HUNSPELL + ".aff"))
    for flag in HUNSPELL_TO_ANNOTATION:
        if not re.search(r"^(PFX|SFX) " + flag + r" ", aff, re.M):
            die("hunspell affix class %s not found in %s.aff" % (flag, HUNSPELL))
    entries = {}
    for line in lines[1:]:
        word, _, flags = line.partition("/")
        if not word or re.search(r"[0-9.]", word):
            continue
        mapped = "".join(HUNSPELL_TO_ANNOTATION[f] for f in flags if f in HUNSPELL_TO_ANNOTATION)
        entries[word] = entries.get(word, "") + mapped
    return entries


def read_hunspell_dic(path):
    """A hunspell .dic file's words and their raw affix classes; a line may
    carry a tab and a morphological note after the word, and a word with
    digits, dots or hyphens is left out (the engine reads numbers, file names
    and the parts of a hyphenated word on their own)."""
    entries = {}
    lines = read_lines(path, "utf-8-sig")
    for line in lines[1:]:
        fields = line.split()
        if not fields:
            continue
        word, _, flags = fields[0].partition("/")
        if not word or re.search(r"[0-9.\-]", word):
            continue
        entries[word] = entries.get(word, "") + flags
    return entries


class HunspellAffixes:
    """A hunspell .aff file's prefix and suffix classes, applied as hunspell
    applies them: one suffix, one prefix, or a cross-product prefix on a
    cross-product suffix's form, every condition tested on the stem."""

    def __init__(self, path):
        self.classes = {}
        for line in read_lines(path, "utf-8-sig"):
            p = line.split()
            if len(p) < 4 or p[0] not in ("PFX", "SFX"):
                continue
            if p[1] not in self.classes:
                self.classes[p[1]] = (p[0], p[2] == "Y", [])
                continue
            strip = "" if p[2] == "0" else p[2]
            add = "" if p[3] == "0" else p[3].split("/")[0]
            condition = p[4] if len(p) > 4 else "."
            anchored = "^" + condition if p[0] == "PFX" else condition + "$"
            self.classes[p[1]][2].append((strip, add, re.compile(anchored)))

    def _apply(self, word, flag):
        kind, _, rules = self.classes[flag]
        out = []
        for strip, add, condition in rules:
            if not condition.search(word) or len(word) <= len(strip):
                continue
            if kind == "SFX" and word.endswith(strip):
                out.append(word[:len(word) - len(strip)] + add)
            elif kind == "PFX" and word.startswith(strip):
                out.append(add + word[len(strip):])
        return out

    def expand(self, word, flags):
        flags = [f for f in flags if f in self.classes]
        suffixes = [f for f in flags if self.classes[f][0] == "SFX"]
        prefixes = [f for f in flags if self.classes[f][0] == "PFX"]
        out = {word}
        for s in suffixes:
            out.update(self._apply(word, s))
        for p in prefixes:
            out.update(self._apply(word, p))
            if not self.classes[p][1]:
                continue
            for s in suffixes:
                if not self.classes[s][1]:
                    continue
                for form in self._apply(word, s):
                    for strip, add, condition in self.classes[p][2]:
                        if condition.search(word) and form.startswith(strip):
                            out.add(add + form[len(strip):])
        return out


def hunspell_forms(path):
    """Every word a hunspell dictionary derives from its stems."""
    affixes = HunspellAffixes(path + ".aff")
    forms = set()
    for word, flags in read_hunspell_dic(path + ".dic").items():
        forms |= affixes.expand(word, flags)
    return forms


def read_wordnet():
    pos = {}
    for part, flags in (("noun", "N"), ("verb", "Vb"), ("adj", "J"), ("adv", "R")):
        for line in read_lines(os.path.join(WORDNET, "index." + part), "latin-1"):
            if line.startswith(" "):
                continue
            lemma = line.split(" ", 1)[0].replace("_", " ")
            pos[lemma] = pos.get(lemma, "") + flags
    # Irregular comparatives and superlatives (bigger, best) are listed in
    # WordNet's exception file, not in its index.
    for line in read_lines(os.path.join(WORDNET, "adj.exc"), "latin-1"):
        form = line.split(" ", 1)[0].replace("_", " ")
        degree = "c" if form.endswith("er") else "u" if form.endswith("est") else ""
        if degree:
            pos[form] = pos.get(form, "") + "J" + degree
    # Inflected forms hunspell lists as words of their own (abetted,
    # abaci): WordNet's exception files name their lemma.
    for part, flags in (("verb", None), ("noun", "N9")):
        for line in read_lines(os.path.join(WORDNET, part + ".exc"), "latin-1"):
            form = line.split(" ", 1)[0].replace("_", " ")
            if flags is None:
                if form.endswith("ing"):
                    more = "V6"
                elif form.endswith("s") and not form.endswith("ss"):
                    more = "Vh"
                else:
                    more = "Vj"
            else:
                more = flags
            if form not in pos:
                pos[form] = more
    return pos


BRAND_GLOSS = re.compile(r"\b(company|corporation|manufacturer|trade ?name|trademark|brand)\b")


def read_brand_names():
    """Capitalised nouns whose every WordNet sense is a company or a brand."""
    brand, other = set(), set()
    for line in read_lines(os.path.join(WORDNET, "data.noun"), "latin-1"):
        if line.startswith(" ") or "|" not in line:
            continue
        fields, gloss = line.split("|", 1)
        parts = fields.split()
        count = int(parts[3], 16)
        names = [parts[4 + 2 * i].replace("_", " ") for i in range(count)]
        target = brand if BRAND_GLOSS.search(gloss) else other
        target.update(n for n in names if n[:1].isupper())
    return brand - other


class Affixes:
    """The annotation file's suffix rules, applied as the engine applies them."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.affixes = json.load(f)["affixes"]

    @staticmethod
    def _positions(condition):
        return re.findall(r"\[\^?[^\]]*\]|.", condition)

    @staticmethod
    def _matches(position, ch):
        if position == ".":
            return True
        if position.startswith("[^"):
            return ch not in position[2:-1]
        if position.startswith("["):
            return ch in position[1:-1]
        return ch == position

    def expand(self, word, flags):
        """Every word the engine derives from a listed word and its flags:
        each affix's forms, and after a cross-product affix the forms of
        the other kind's affixes on each of them (at most one prefix and one
        suffix). Properties derive nothing."""
        out = {word}
        for f in flags:
            affix = self.affixes.get(f)
            if affix is None:
                continue
            forms = self.derive(word, f)
            if not affix["cross_product"]:
                out.update(forms)
                continue
            other = [g for g in flags if g in self.affixes and self.affixes[g]["kind"] != affix["kind"]]
            for form in forms:
                out |= self.expand(form, other)
        return out

    def derive(self, word, flag):
        affix = self.affixes[flag]
        out = []
        for r in affix["replacements"]:
            positions = self._positions(r["condition"])
            n = len(positions)
            if len(word) < n:
                continue
            tail = word[len(word) - n:] if affix["kind"] == "suffix" else word[:n]
            if not all(self._matches(p, c) for p, c in zip(positions, tail)):
                continue
            if affix["kind"] == "suffix":
                if not word.endswith(r["remove"]):
                    continue
                out.append(word[:len(word) - len(r["remove"])] + r["add"])
            else:
                if not word.startswith(r["remove"]):
                    continue
                out.append(r["add"] + word[len(r["remove"]):])
        return out


def add_flags(flags, more):
    for f in more:
        if f not in flags:
            flags += f
    return flags


def main():
    if len(sys.argv) not in (2, 3):
        die("usage: build_wordlist.py OUTPUT [COMMON_WORDS]")
    for path in (HUNSPELL + ".dic", HUNSPELL_GB + ".dic", os.path.join(WORDNET, "index.noun"), SCOWL):
        if not os.path.exists(path):
            die("missing %s (see tools/wordlist/README.md)" % path)

    def order(word):
        return (word.lower(), word)

    affixes = Affixes(ANNOTATIONS)
    hunspell = read_hunspell()
    wordnet = read_wordnet()
    closed = read_hand_list(os.path.join(HERE, "closed_class.txt"))
    excluded = read_brand_names() | {
        w for w in read_lines(os.path.join(HERE, "excluded.txt")) if w and not w.startswith("#")}
    examples = read_hand_list(os.path.join(HERE, "examples.txt"))
    abbreviations = read_hand_list(os.path.join(HERE, "abbreviations.txt"))

    allowed = scowl_words("english", LEVEL) | scowl_words("american", LEVEL)
    common = set().union(*(scowl_words(name, COMMON) for name in ["english"] + [d for d, _ in DIALECT_LISTS]))
    dialect_sets = [(scowl_words(name, LEVEL) - scowl_words("english", 95), flag)
                    for name, flag in DIALECT_LISTS]

    with open(IRREGULAR_VERBS, encoding="utf-8") as f:
        irregular = [row for row in json.load(f) if isinstance(row, list)]
    irregular_flags = {}
    for lemma, preterite, participle in irregular:
        irregular_flags[lemma] = add_flags(irregular_flags.get(lemma, ""), "Vb")
        irregular_flags[preterite] = add_flags(irregular_flags.get(preterite, ""), "Vjt")
        irregular_flags[participle] = add_flags(irregular_flags.get(participle, ""), "VT")

    def part_of_speech(word, affix_flags):
        flags = wordnet.get(word, "") or wordnet.get(word.lower(), "")
        if word[:1].isupper() and not word.isupper():
            flags = "NO" + flags
        if not flags:
            if any(f in affix_flags for f in "dG"):
                flags += "Vb"
            if any(f in affix_flags for f in "Sg"):
                flags += "N"
            if any(f in affix_flags for f in "^>"):
                flags += "J"
        if "V" not in flags:
            flags += regular_verb_form(word)
        if not flags:
            flags = regular_other_form(word)
        return add_flags(flags, irregular_flags.get(word, ""))

    def regular_other_form(word):
        """Parts of speech of other forms listed on their own: possessives,
        plurals and third-person forms, -ly adverbs."""
        if word.endswith("'s"):
            return "N"
        if word.endswith("men") and "N" in wordnet.get(word[:-3] + "man", ""):
            return "N9"
        if word.endswith("ly") and len(word) > 4:
            stem = word[:-2]
            if any("J" in wordnet.get(a, "") for a in (stem, stem[:-1] + "y", stem + "e", stem + "le")):
                return "Ry"
        if word.endswith("s") and not word.endswith("ss"):
            for stem in (word[:-1], word[:-2], word[:-3] + "y"):
                lemma_flags = wordnet.get(stem, "")
                if lemma_flags:
                    return ("N9" if "N" in lemma_flags else "") + ("Vh" if "V" in lemma_flags else "")
        return ""

    def is_verb(lemma):
        return "V" in wordnet.get(lemma, "")

    def regular_verb_form(word):
        """Past or progressive marks of a regular form listed on its own
        (travelled, traveling): its lemma is a verb in WordNet."""
        for ending, marks in (("ed", "Vj"), ("ing", "V6")):
            if not word.endswith(ending) or len(word) < len(ending) + 3:
                continue
            stem = word[:-len(ending)]
            lemmas = [stem, stem + "e"]
            if len(stem) > 2 and stem[-1] == stem[-2]:
                lemmas.append(stem[:-1])
            if ending == "ed" and stem.endswith("i"):
                lemmas.append(stem[:-1] + "y")
            if any(is_verb(lemma) for lemma in lemmas):
                return marks
        return ""

    def dialects(word):
        return "".join(flag for words, flag in dialect_sets if word in words)

    # What the two spell checkers accept, from their stems and affix classes;
    # the words whose marks hang on it (those SCOWL lists for some dialects
    # only, and those only the British dictionary derives) are asked of the
    # hunspell program itself.
    dialect_words = set().union(*(words for words, _ in dialect_sets))
    us_forms = hunspell_forms(HUNSPELL)
    gb_affixes = HunspellAffixes(HUNSPELL_GB + ".aff")
    gb_dic = {w: f for w, f in read_hunspell_dic(HUNSPELL_GB + ".dic").items() if w not in excluded}
    gb_stem_forms = {w: gb_affixes.expand(w, f) - excluded for w, f in gb_dic.items()}
    gb_forms = set().union(*gb_stem_forms.values())
    us_accepted = (us_forms - dialect_words) | accepted_words(us_forms & dialect_words, HUNSPELL)
    gb_accepted = ((gb_forms & us_forms) - dialect_words) | accepted_words(
        (gb_forms - us_forms) | (gb_forms & dialect_words), HUNSPELL_GB)

    def marks_of(word):
        """SCOWL's dialect marks, widened by what the spell checkers accept:
        SCOWL may list a word among other dialects' spellings only (towards,
        grovelled, organize), but a word hunspell en_US accepts is American
        too and one en_GB accepts is British too. A word SCOWL marks for no
        dialect that only the British dictionary holds is British."""
        marks = dialects(word)
        us, gb = word in us_accepted, word in gb_accepted
        if marks:
            if us and "<" not in marks:
                marks += "<"
            if gb and "!" not in marks:
                marks += "!"
        elif gb and not us:
            marks = "!"
        return marks

    def twin_part_of_speech(word):
        """The parts of speech of the American spelling of a British one."""
        for british, american in TO_AMERICAN:
            i = word.rfind(british)
            if i >= 0:
                twin = word[:i] + american + word[i + len(british):]
                if twin in entries:
                    return "".join(f for f in entries[twin] if f in "NOVbjtT6h9JcuR")
        return ""

    def stem_entry(word, affix_flags):
        flags = ("~" if word in common else "") + part_of_speech(word, affix_flags)
        return add_flags("", flags + affix_flags + marks_of(word))

    # The stems SCOWL lists at LEVEL or below first; the rarer stems are
    # added after the forms recovered below, so that a rare stem (passe,
    # bitt) does not stand in for the everyday word it derives (passed,
    # bitten), which keeps an entry and parts of speech of its own.
    entries = {}
    rare_stems = {}
    for word, affix_flags in hunspell.items():
        if word in excluded:
            continue
        if word in allowed:
            entries[word] = stem_entry(word, affix_flags)
        else:
            rare_stems[word] = affix_flags

    # Dialect spellings that the American dictionary does not hold: keep the
    # base forms (those no other listed spelling derives) with the suffixes
    # whose forms SCOWL lists too.
    every_dialect = set().union(*(words for words, _ in dialect_sets[1:]))
    known = every_dialect | allowed | set(hunspell)
    candidates = sorted(w for w in every_dialect if w not in entries and w.isalpha())
    inferred = {}
    for word in candidates:
        flags = ""
        for f in INFERRED_SUFFIXES:
            forms = affixes.derive(word, f)
            if forms and all(form in known for form in forms):
                flags += f
        inferred[word] = flags
    derived = set()
    for word, flags in inferred.items():
        for f in flags:
            derived.update(affixes.derive(word, f))
    for word in candidates:
        if word in derived:
            continue
        flags = inferred[word]
        pos = twin_part_of_speech(word) or part_of_speech(word, flags)
        entries[word] = add_flags("", ("~" if word in common else "") + pos + flags + marks_of(word))

    # A hand-written spelling replaces the generated entry of its spelling
    # and of its spelling with a capital first letter, which is how the same
    # word opens a sentence ("He" would otherwise be read as a name). Other
    # letter cases are other words and stay (US beside us, the letter i
    # beside I).
    hand = dict(closed)
    hand.update(abbreviations)
    hand.update(examples)
    replaced = set(hand) | {w[:1].upper() + w[1:] for w in hand}
    entries = {w: f for w, f in entries.items() if w not in replaced}
    entries.update(hand)

    # Hunspell reaches many everyday words only through stems that SCOWL
    # lists at no size up to LEVEL (simply from "simp", passed from "passe"),
    # through affix classes the annotation file does not map (units from
    # "un" + "it" + "s") or through stems a hand-written entry replaced
    # (things and thing from "the"). Such a stem's forms that SCOWL lists and
    # that no entry derives become entries of their own, with the parts of
    # speech their spelling shows.
    produced = set()
    for word, flags in entries.items():
        produced |= affixes.expand(word, flags)
    recovered = {}
    for stem in sorted(hunspell):
        if stem in excluded:
            continue
        for form in sorted(affixes.expand(stem, hunspell[stem])):
            if form in produced or form in recovered or form not in allowed or form in excluded:
                continue
            if form in replaced:
                continue
            # WordNet lists some plurals as lemmas of their own (things):
            # the regular ending still tells their number and verb form.
            pos = add_flags(part_of_speech(form, ""), regular_other_form(form) + regular_verb_form(form))
            recovered[form] = add_flags("", ("~" if form in common else "") + pos + marks_of(form))
    entries.update(recovered)

    # Every other stem the American dictionary holds: a word it accepts is
    # no misspelling, whatever size SCOWL gives it.
    for word, affix_flags in rare_stems.items():
        if word not in entries and word not in replaced:
            entries[word] = stem_entry(word, affix_flags)

    # Every stem of the British dictionary SCOWL lists that the entries do
    # not derive yet, with the annotation file's affixes whose every form
    # en_GB accepts. A form that the American dictionary judges otherwise
    # than the stem must have an entry already, so that the stem's marks do
    # not spread to it.
    produced = set()
    for word, flags in entries.items():
        produced |= affixes.expand(word, flags)
    gb_stems = 0
    british_listed = gb_forms if BRITISH_LEVEL is None else set().union(
        *(scowl_words(name, BRITISH_LEVEL) for name in ("english", "british", "british_z")))

    def fits(word, form):
        return form in produced or (form in gb_accepted and (form in us_accepted) == (word in us_accepted))

    suffixes_first = sorted(affixes.affixes, key=lambda f: (affixes.affixes[f]["kind"] != "suffix", f))
    for word in sorted(gb_dic, key=order):
        if word in produced or word in replaced or word not in gb_accepted or word not in british_listed:
            continue
        flags = ""
        for f in suffixes_first:
            if affixes.derive(word, f) and all(fits(word, form) for form in affixes.expand(word, flags + f)):
                flags += f
        pos = twin_part_of_speech(word) or part_of_speech(word, flags)
        entries[word] = add_flags("", ("~" if word in common else "") + pos + flags + marks_of(word))
        produced |= affixes.expand(word, flags)
        gb_stems += 1

    # The British dictionary's other forms SCOWL lists (travelled beside
    # travel, forms of affix classes the annotation file does not have)
    # become entries of their own.
    gb_recovered = 0
    for stem in sorted(gb_dic, key=order):
        for form in sorted(gb_stem_forms[stem], key=order):
            if form in produced or form in replaced or form not in gb_accepted or form not in british_listed:
                continue
            pos = add_flags(part_of_speech(form, ""), regular_other_form(form) + regular_verb_form(form))
            entries[form] = add_flags("", ("~" if form in common else "") + pos + marks_of(form))
            produced.add(form)
            gb_recovered += 1

    # A form a dictionary accepts that the entries derive only with other
    # dialects' marks (distilled from distill, an American spelling, where
    # en_GB derives it from distil) gets an entry of its own with its own
    # marks, which the engine adds to the derived form's.
    derived_marks = {}
    for word, flags in entries.items():
        marks = {f for f in flags if f in DIALECT_MARKS}
        for form in affixes.expand(word, flags) - {word}:
            if not marks or derived_marks.get(form, set()) is None:
                derived_marks[form] = None
            else:
                derived_marks[form] = derived_marks.get(form, set()) | marks
    unmarked = {"<": set(), "!": set()}
    for form, marks in derived_marks.items():
        if marks is None or form in entries or form in replaced or form in excluded:
            continue
        for mark, accepted in (("<", us_accepted), ("!", gb_accepted)):
            if mark not in marks and form in accepted:
                unmarked[mark].add(form)
    widened = accepted_words(unmarked["<"], HUNSPELL) | accepted_words(unmarked["!"], HUNSPELL_GB)
    for form in sorted(widened, key=order):
        pos = add_flags(part_of_speech(form, ""), regular_other_form(form) + regular_verb_form(form))
        entries[form] = add_flags("", ("~" if form in common else "") + pos + marks_of(form))

    lines = ["# General English words and their dialect spellings, in alphabetical order.",
             "# Generated by tools/wordlist/build_wordlist.py; edit the generator or its",
             "# hand-written lists, not this file."]
    lines += ["%s/%s" % (w, entries[w]) for w in sorted(entries, key=order)]
    text = "%d\n" % len(entries) + "\n".join(lines) + "\n"
    write_file(sys.argv[1], text)
    sys.stderr.write("build_wordlist: %d entries, %d of them recovered from stems; %d British stems and %d "
                     "British forms added\n" % (len(entries), len(recovered), gb_stems, gb_recovered))
    if len(sys.argv) == 3:
        write_common_words(sys.argv[2])


def write_file(path, text):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def hunspell_accepts(words, dictionary=HUNSPELL):
    """Which words the hunspell program accepts with a dictionary (a path
    without its extension, or a name such as en_GB), asked one word a line
    in its pipe mode ("^" keeps a word from being read as a command); a word
    hunspell splits must be accepted whole."""
    text = "".join("^" + w + "\n" for w in words)
    run = subprocess.run(["hunspell", "-d", dictionary, "-a"], input=text.encode("utf-8"),
                         stdout=subprocess.PIPE, check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    answers = run.stdout.decode("utf-8").split("\n")[1:]
    accepted, i = {}, 0
    for w in words:
        ok = True
        while i < len(answers) and answers[i] != "":
            ok = ok and answers[i][:1] in "*+-"
            i += 1
        i += 1
        accepted[w] = ok
    return accepted


def accepted_words(words, dictionary):
    """The words of a set hunspell accepts with a dictionary."""
    words = sorted(words)
    accepted = hunspell_accepts(words, dictionary)
    return {w for w in words if accepted[w]}


def write_common_words(path):
    words = sorted({w for name in ("english", "american", "british")
                    for w in scowl_words(name, COMMON) if w == w.lower() and w.isprintable()})
    american = hunspell_accepts(words, HUNSPELL)
    british = hunspell_accepts(words, HUNSPELL_GB)
    lines = ["# Every lower-case word of SCOWL's English, American and British lists at sizes",
             "# up to %d, then a tab and 1 when hunspell accepts it with its en_US dictionary," % COMMON,
             "# else 0, then a tab and the same for its en_GB dictionary.",
             "# Generated by tools/wordlist/build_wordlist.py; do not edit."]
    lines += ["%s\t%d\t%d" % (w, american[w], british[w]) for w in words]
    write_file(path, "\n".join(lines) + "\n")
    sys.stderr.write("build_wordlist: %d common words, %d accepted by hunspell en_US, %d by en_GB\n" %
                     (len(words), sum(american.values()), sum(british.values())))


if __name__ == "__main__":
    main()
