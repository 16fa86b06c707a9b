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
WORDNET = "/usr/share/wordnet"
SCOWL = "/usr/share/dict/scowl"

# SCOWL size levels: other dialects' spellings up to LEVEL make the list
# (every stem of the American dictionary does), words up to COMMON are
# marked common.
LEVEL = 60
COMMON = 35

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
    for path in (HUNSPELL + ".dic", os.path.join(WORDNET, "index.noun"), SCOWL):
        if not os.path.exists(path):
            die("missing %s (see tools/wordlist/README.md)" % path)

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

    def american_dialects(word):
        """The marks of a word the American dictionary accepts: SCOWL may list
        it among another dialect's spellings only (towards, grovelled), but
        an American spell checker accepts it, so it is American too."""
        marks = dialects(word)
        return marks + "<" if marks and "<" not in marks else marks

    def stem_entry(word, affix_flags):
        flags = ("~" if word in common else "") + part_of_speech(word, affix_flags)
        return add_flags("", flags + affix_flags + american_dialects(word))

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
        pos = ""
        for british, american in TO_AMERICAN:
            i = word.rfind(british)
            if i >= 0:
                twin = word[:i] + american + word[i + len(british):]
                if twin in entries:
                    pos = "".join(f for f in entries[twin] if f in "NOVbjtT6h9JcuR")
                    break
        flags = inferred[word]
        if not pos:
            pos = part_of_speech(word, flags)
        marks = american_dialects(word) if word in hunspell else dialects(word)
        entries[word] = add_flags("", ("~" if word in common else "") + pos + flags + marks)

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
            recovered[form] = add_flags("", ("~" if form in common else "") + pos + american_dialects(form))
    entries.update(recovered)

    # Every other stem the American dictionary holds: a word it accepts is
    # no misspelling, whatever size SCOWL gives it.
    for word, affix_flags in rare_stems.items():
        if word not in entries and word not in replaced:
            entries[word] = stem_entry(word, affix_flags)

    def order(word):
        return (word.lower(), word)

    lines = ["# General English words and their dialect spellings, in alphabetical order.",
             "# Generated by tools/wordlist/build_wordlist.py; edit the generator or its",
             "# hand-written lists, not this file."]
    lines += ["%s/%s" % (w, entries[w]) for w in sorted(entries, key=order)]
    text = "%d\n" % len(entries) + "\n".join(lines) + "\n"
    write_file(sys.argv[1], text)
    sys.stderr.write("build_wordlist: %d entries, %d of them recovered from stems\n" % (len(entries), len(recovered)))
    if len(sys.argv) == 3:
        write_common_words(sys.argv[2])


def write_file(path, text):
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def hunspell_accepts(words):
    """Which words the hunspell program accepts with the en_US dictionary,
    asked one word a line in its pipe mode ("^" keeps a word from being
    read as a command); a word hunspell splits must be accepted whole."""
    text = "".join("^" + w + "\n" for w in words)
    run = subprocess.run(["hunspell", "-d", HUNSPELL, "-a"], input=text.encode("utf-8"),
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


def write_common_words(path):
    words = sorted({w for w in scowl_words("english", COMMON) | scowl_words("american", COMMON)
                    if w == w.lower() and w.isprintable()})
    accepted = hunspell_accepts(words)
    lines = ["# Every lower-case word of SCOWL's English and American lists at sizes up to %d," % COMMON,
             "# then a tab and 1 when hunspell accepts it with its en_US dictionary, else 0.",
             "# Generated by tools/wordlist/build_wordlist.py; do not edit."]
    lines += ["%s\t%d" % (w, 1 if accepted[w] else 0) for w in words]
    write_file(path, "\n".join(lines) + "\n")
    sys.stderr.write("build_wordlist: %d common words, %d accepted by hunspell\n" %
                     (len(words), sum(accepted.values())))


if __name__ == "__main__":
    main()
