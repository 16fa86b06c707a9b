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


def main():
    invoke = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tessarel-check-") as home:
        doubled = check(invoke, "I saw the the cat.", home)
        want = {"from": 6, "to": 13, "message": "Did you mean to repeat this word?", "kind": "Repetition",
                "suggestions": ["the"]}
        if want not in doubled:
            failures.append(f"no repetition complaint over 'the the': {doubled!r}")

        phrase = check(invoke, "We left despite of the rain.", home)
        want = {"from": 8, "to": 18,
                "message": "The phrase “despite of” is incorrect. Please use either “despite” or “in spite of” instead.",
                "kind": "WordChoice", "suggestions": ["despite", "in spite of"]}
        if phrase != [want]:
            failures.append(f"'despite of' is not the one complaint it should be: {phrase!r}")

        compared = check(invoke, "I like it more then you.", home)
        want = {"from": 15, "to": 19, "message": "Did you mean `than`?", "kind": "Miscellaneous",
                "suggestions": ["than"]}
        if compared != [want]:
            failures.append(f"'more then you' does not get the one then/than complaint: {compared!r}")

        article = check(invoke, "This is an mule.", home)
        want = {"from": 8, "to": 10, "message": "Incorrect indefinite article.", "kind": "Miscellaneous",
                "suggestions": ["a"]}
        if article != [want]:
            failures.append(f"'an mule' is not one article complaint: {article!r}")

        regional = check(invoke, "We filled the car with petrol.", home)
        want = {"from": 23, "to": 29, "message": "`petrol` isn't used in American English.", "kind": "Regionalism",
                "suggestions": ["gas", "gasoline"]}
        if want not in regional:
            failures.append(f"no regional complaint over 'petrol': {regional!r}")

        thrown = check(invoke, "I will through away the box.", home)
        want = {"from": 7, "to": 14,
                "message": "Use `throw away` or `threw away`, depending on the tense you need.",
                "kind": "Typo", "suggestions": ["throw", "threw"]}
        if thrown != [want]:
            failures.append(f"'through away' is not the one complaint it should be: {thrown!r}")

        # Lower case at the start of the text may draw a capitalisation
        # complaint too; only the idiom's is asked for here.
        cycle = check(invoke, "a vicious cycle", home)
        want = {"from": 10, "to": 15, "message": "This idiom originally used `circle`, not `cycle`",
                "kind": "Usage", "suggestions": ["circle"]}
        if want not in cycle:
            failures.append(f"no circle complaint over 'vicious cycle': {cycle!r}")

        listed = check(invoke, "We bought apples, pears and plums.", home)
        asked = [c for c in listed if c.get("message") == "An Oxford comma is necessary here."]
        if asked:
            failures.append(f"the serial comma is asked for: {asked!r}")
        if listed:
            failures.append(f"a list without a serial comma gets complaints: {listed!r}")

        every = check(invoke, "Have you every been there?", home)
        want = {"from": 9, "to": 14, "message": "Is this `every` a typo that should be `ever`?", "kind": "Typo",
                "suggestions": ["ever"]}
        if every != [want]:
            failures.append(f"'every' for 'ever' is not the one complaint: {every!r}")

        jealous = check(invoke, "She was jealous from her sister.", home)
        want = {"from": 16, "to": 20, "message": "Use `of` after `jealous`.", "kind": "Usage", "suggestions": ["of"]}
        if jealous != [want]:
            failures.append(f"'jealous from' is not the one complaint: {jealous!r}")

        adieu = check(invoke, "Without further adieu, we began.", home)
        want = {"from": 8, "to": 21,
                "message": "Don't confuse the French/German `adieu`, meaning `farewell`, with the English `ado`, "
                           "meaning `fuss`.",
                "kind": "Eggcorn", "suggestions": ["further ado"]}
        if adieu != [want]:
            failures.append(f"'further adieu' is not the one complaint: {adieu!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: the doubled word and each family's slip are flagged, the list is left alone")


if __name__ == "__main__":
    main()
