#!/usr/bin/env python3
"""Runs `corvel_check --rule NAME` on each sentence of the coverage corpus,
NAME being the rule the sentence is there for, and fails unless the tool
gives exactly that rule's reviewed findings of the row: spans, messages and
suggestions in order. The corpus test checks the same rows in process; this
one checks what the command-line tool prints.

    check_rule_rows.py CHECK CORPUS [RULE...]

With rule names, only their rows are run (each run loads the word list
afresh, about a second); without, every row.
"""

import json
import os
import signal
import subprocess
import sys


def run(argv, stdin_text, limit=60):
    """Runs `argv` in its own process group and returns its standard output;
    the whole group is ended at `limit` seconds."""
    child = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True)
    try:
        out, err = child.communicate(stdin_text.encode(), timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        sys.exit(f"{' '.join(argv)} did not finish within {limit} s")
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed with {child.returncode}: {err.decode(errors='replace')}")
    return out.decode()


def main():
    check, corpus_path, *rules = sys.argv[1:]
    with open(corpus_path, encoding="utf-8") as f:
        corpus = [row for row in json.load(f) if not rules or row["rule"] in rules]
    missing = set(rules) - {row["rule"] for row in corpus}
    if missing:
        sys.exit(f"no coverage sentence for {', '.join(sorted(missing))}")
    problems = []
    for row in corpus:
        rule = row["rule"]
        expected = [f for f in row["findings"] if f["rule"] == rule]
        if not expected:
            problems.append(f"the row of {rule} lists no finding of {rule}")
            continue
        found = json.loads(run([check, "--rule", rule], row["text"]))
        if len(found) != len(expected):
            problems.append(f"{rule} on {row['text']!r}: {len(found)} findings, want {len(expected)}: {found}")
            continue
        for got, want in zip(found, expected):
            texts = [s.get("text", "") for s in got["suggestions"]]
            if got["rule"] != rule or got["span"] != want["span"] or got["message"] != want["message"]:
                problems.append(f"{rule} on {row['text']!r}: {got}, want {want}")
            elif "suggestions" in want and texts != want["suggestions"]:
                problems.append(f"{rule} on {row['text']!r}: suggestions {texts}, want {want['suggestions']}")
            elif any(s not in texts for s in want.get("suggestions_include", [])):
                problems.append(f"{rule} on {row['text']!r}: suggestions {texts} lack {want['suggestions_include']}")
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"{len(corpus)} rules each flag their sentence alone")


if __name__ == "__main__":
    main()
