#!/usr/bin/env python3
"""Runs corvel_check over edited prose (the first words of the Brown corpus)
and fails on any finding of the watched rules that the reviewed list beside
this script does not hold, and on any listed finding that is no longer made.

Each entry of the list is a finding that is right: an error of the text, or
the style the rule asks for, with the reason written out. A finding that
comes from how the text was rebuilt from the corpus is mended in the
rebuilding, not listed. Entries marked "false_alarm", at the end of the
list, are wrong findings that a rule's pattern makes by its very shape; the
rule is off by default for them, and they stay listed so that any change in
what it flags shows here.

    check_edited_prose.py CHECK BROWN_TEXT CORPUS_DIR WORDS REVIEWED RULE... [--alone RULE]...

A rule named after --alone (one that is off by default) is run by itself
over the same text.
"""

import json
import os
import signal
import subprocess
import sys


def run(argv, stdin_text=None, limit=120):
    """Runs `argv` in its own process group and returns its standard output;
    the whole group is ended at `limit` seconds."""
    child = subprocess.Popen(argv, stdin=subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        out, err = child.communicate(stdin_text.encode() if stdin_text is not None else None, timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        sys.exit(f"{argv[0]} did not finish within {limit} s")
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed with {child.returncode}: {err.decode(errors='replace')}")
    return out.decode()


def main():
    check, brown, corpus, words, reviewed_path, *names = sys.argv[1:]
    rules, alone = [], []
    while names:
        name = names.pop(0)
        if name == "--alone":
            alone.append(names.pop(0))
        else:
            rules.append(name)
    text = run([brown, corpus, words])
    findings = json.loads(run([check], stdin_text=text))
    for rule in alone:
        findings += json.loads(run([check, "--rule", rule], stdin_text=text))
    rules += alone
    with open(reviewed_path, encoding="utf-8") as f:
        reviewed = json.load(f)

    listed = {}
    for entry in reviewed:
        if not entry.get("reason"):
            sys.exit(f"the reviewed entry {entry} gives no reason")
        listed[(entry["rule"], entry["offset"])] = entry

    problems = []
    seen = set()
    for finding in findings:
        if finding["rule"] not in rules:
            continue
        start, end = finding["span"]
        key = (finding["rule"], start)
        span_text = text[start:end]
        entry = listed.get(key)
        if entry is None:
            context = text[max(0, start - 60):end + 30].replace("\n", " ")
            problems.append(f"unreviewed {finding['rule']} at {start}: {span_text[:80]!r} "
                            f"({finding['message']}) in …{context}…")
            continue
        seen.add(key)
        if not span_text.startswith(entry["text"]):
            problems.append(f"{finding['rule']} at {start} now covers {span_text[:80]!r}, "
                            f"the list says {entry['text']!r}")
    for key, entry in listed.items():
        if key not in seen:
            problems.append(f"listed {entry['rule']} at {entry['offset']} ({entry['text']!r}) is no longer found")
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"{len(seen)} reviewed findings of {', '.join(rules)}; nothing else")


if __name__ == "__main__":
    main()
