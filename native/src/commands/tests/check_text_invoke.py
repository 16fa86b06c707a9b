#!/usr/bin/env python3
"""`check_text` through tessarel-invoke: what the page gets for a doubled
word and for one slip of each rule family, and that the serial comma the
proofing service leaves to the writer is not asked for.

    check_text_invoke.py TESSAREL_INVOKE
"""

import json
import os
import signal
import subprocess
import sys
import tempfile


def check(invoke, text, home):
    """The complaints for `text`; the process group is ended at 120 s."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_CONFIG_HOME=os.path.join(home, "config"))
    child = subprocess.Popen([invoke, "check_text", json.dumps({"text": text, "words": []})], env=env, cwd=home,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True, text=True)
    try:
        out, err = child.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        raise SystemExit(f"check_text of {text!r} did not answer within 120 s")
    answers = [line for line in out.splitlines() if line.startswith("json ")]
    if child.returncode != 0 or len(answers) != 1:
        raise SystemExit(f"check_text of {text!r} answered {child.returncode}: {out!r} {err!r}")
    return json.loads(answers[0][len("json "):])


# One slip a row: the text, the complaint the page must get, and whether it
# must be the only one ("only") or one among others ("among": lower case at
# a text's start, say, may draw a capitalisation complaint too).
SLIPS = [
    ("I saw the the cat.", "among",
     {"from": 6, "to": 13, "message": "Did you mean to repeat this word?", "kind": "Repetition",
      "suggestions": ["the"]}),
    ("We left despite of the rain.", "only",
     {"from": 8, "to": 18,
      "message": "The phrase “despite of” is incorrect. Please use either “despite” or “in spite of” instead.",
      "kind": "WordChoice", "suggestions": ["despite", "in spite of"]}),
    ("I like it more then you.", "only",
     {"from": 15, "to": 19, "message": "Did you mean `than`?", "kind": "Miscellaneous", "suggestions": ["than"]}),
    ("This is an mule.", "only",
     {"from": 8, "to": 10, "message": "Incorrect indefinite article.", "kind": "Miscellaneous",
      "suggestions": ["a"]}),
    ("We filled the car with petrol.", "among",
     {"from": 23, "to": 29, "message": "`petrol` isn't used in American English.", "kind": "Regionalism",
      "suggestions": ["gas", "gasoline"]}),
    ("I will through away the box.", "only",
     {"from": 7, "to": 14, "message": "Use `throw away` or `threw away`, depending on the tense you need.",
      "kind": "Typo", "suggestions": ["throw", "threw"]}),
    ("a vicious cycle", "among",
     {"from": 10, "to": 15, "message": "This idiom originally used `circle`, not `cycle`", "kind": "Usage",
      "suggestions": ["circle"]}),
    ("Have you every been there?", "only",
     {"from": 9, "to": 14, "message": "Is this `every` a typo that should be `ever`?", "kind": "Typo",
      "suggestions": ["ever"]}),
    ("She was jealous from her sister.", "only",
     {"from": 16, "to": 20, "message": "Use `of` after `jealous`.", "kind": "Usage", "suggestions": ["of"]}),
    ("Without further adieu, we began.", "only",
     {"from": 8, "to": 21,
      "message": "Don't confuse the French/German `adieu`, meaning `farewell`, with the English `ado`, "
                 "meaning `fuss`.",
      "kind": "Eggcorn", "suggestions": ["further ado"]}),
]


def main():
    invoke = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tessarel-check-") as home:
        for text, how, want in SLIPS:
            got = check(invoke, text, home)
            if (how == "only" and got != [want]) or (how == "among" and want not in got):
                failures.append(f"{text!r} does not get {'only ' if how == 'only' else ''}{want['message']!r}: {got!r}")

        # The serial comma is the writer's choice: the service asks for it
        # nowhere, and a plain list draws nothing else either.
        listed = check(invoke, "We bought apples, pears and plums.", home)
        if listed:
            failures.append(f"a list without a serial comma gets complaints: {listed!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: the doubled word and each family's slip are flagged, the list is left alone")


if __name__ == "__main__":
    main()
