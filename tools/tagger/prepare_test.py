#!/usr/bin/env python3
"""The tag mapping of prepare.py on hand-tagged Brown fragments: which
participles become adjectives, and the words of names; and the mapping of
the external lexicon's first tags."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prepare  # noqa: E402


def tags_of(fragment):
    """'the/at broken/vbn window/nn' -> the mapped tags, one per word."""
    pairs = [tuple(tok.rsplit("/", 1)) for tok in fragment.split()]
    mapped = prepare.map_sentence(pairs)
    assert mapped is not None, fragment
    return [tag for _, tag in mapped]


class ParticipleMapping(unittest.TestCase):
    # (Brown fragment, the mapped tags)
    CASES = [
        # modifying a noun: adjectives
        ("the/at broken/vbn window/nn", ["DET", "ADJ", "NOUN"]),
        ("rainbow/nn colored/vbn leaves/nns", ["NOUN", "ADJ", "NOUN"]),
        ("follow/vb generally/rb accepted/vbn practices/nns", ["VERB", "ADV", "ADJ", "NOUN"]),
        ("a/at broken/vbn old/jj chair/nn", ["DET", "ADJ", "ADJ", "NOUN"]),
        ("Noted/vbn artist/nn", ["ADJ", "NOUN"]),
        ("a/at growing/vbg number/nn", ["DET", "ADJ", "NOUN"]),
        ("the/at growing/vbg boating/vbg population/nn", ["DET", "ADJ", "ADJ", "NOUN"]),
        ("his/pp$ opening/vbg address/nn", ["PRON", "ADJ", "NOUN"]),
        ("the/at seated/vbn Madonna/np", ["DET", "ADJ", "PROPN"]),
        # the verb of a perfect or a passive, or with an object: verbs
        ("has/hvz broken/vbn windows/nns", ["AUX", "VERB", "NOUN"]),
        ("has/hvz recently/rb broken/vbn windows/nns", ["AUX", "ADV", "VERB", "NOUN"]),
        ("have/hv you/ppss seen/vbn pictures/nns", ["AUX", "PRON", "VERB", "NOUN"]),
        ("we've/ppss+hv got/vbn rocks/nns", ["PRON", "VERB", "NOUN"]),
        ("they/ppss were/bed given/vbn commitments/nns", ["PRON", "AUX", "VERB", "NOUN"]),
        ("got/vbd given/vbn money/nn", ["VERB", "VERB", "NOUN"]),
        ("a/at girl/nn named/vbn Gloriana/np", ["DET", "NOUN", "VERB", "PROPN"]),
        ("by/in using/vbg computers/nns", ["ADP", "VERB", "NOUN"]),
        ("is/bez running/vbg water/nn", ["AUX", "VERB", "NOUN"]),
        # not before a noun: verbs
        ("the/at window/nn was/bedz broken/vbn ./.", ["DET", "NOUN", "AUX", "VERB", "PUNCT"]),
        ("the/at broken/vbn ,/, the/at lost/vbn", ["DET", "VERB", "PUNCT", "DET", "VERB"]),
        # words of names
        ("the/at United/vbn-tl States/nns-tl", ["DET", "ADJ", "NOUN"]),
        ("Acting/vbg-tl Mayor/nn-tl", ["ADJ", "NOUN"]),
        ("Allied/vbn-tl Chemical/nn-tl Inc./vbn-tl ,/,", ["ADJ", "NOUN", "PROPN", "PUNCT"]),
        ("Gone/vbn-tl with/in-tl the/at-tl Wind/nn-tl", ["VERB", "ADP", "DET", "NOUN"]),
    ]

    def test_cases(self):
        for fragment, expected in self.CASES:
            with self.subTest(fragment=fragment):
                self.assertEqual(tags_of(fragment), expected)


class LexiconMapping(unittest.TestCase):
    # (word, its Penn Treebank tags, most likely first; the mapped tag)
    CASES = [
        ("shimmered", ["VBD"], "VERB"),
        ("colored", ["JJ", "VBN"], "ADJ"),
        ("broken", ["VBN", "JJ"], "VERB"),
        ("leaves", ["VBZ", "JJ", "NNS"], "VERB"),
        ("rainbows", ["NNS"], "NOUN"),
        ("Eric", ["NNP"], "PROPN"),
        # every form of "be" is AUX; modals too
        ("were", ["VBD"], "AUX"),
        ("Being", ["VBG", "NNP"], "AUX"),
        ("shall", ["MD"], "AUX"),
        # particles are ADP, as prepositions are
        ("up", ["RP", "IN"], "ADP"),
        ("whilst", ["IN"], "ADP"),
        ("whose", ["WP$"], "PRON"),
        ("hundred", ["CD"], "NUM"),
        ("$", ["$"], "SYM"),
        ("...", [":"], "PUNCT"),
        # no tag of its own here: left out
        ("etc", ["FW"], None),
        ("'s", ["POS"], None),
        ("most-contentious", ["RB|VBG"], None),
        ("nothing", [], None),
    ]

    def test_cases(self):
        for word, penn, expected in self.CASES:
            with self.subTest(word=word):
                self.assertEqual(prepare.lexicon_tag(word, penn), expected)


if __name__ == "__main__":
    unittest.main()
