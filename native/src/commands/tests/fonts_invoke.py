#!/usr/bin/env python3
"""The fonts folder commands through tessarel-invoke, in a private data folder.

    fonts_invoke.py TESSAREL_INVOKE
"""

import json
import os
import signal
import stat
import subprocess
import sys
import tempfile


def run(invoke, command, env, limit=30):
    """Runs one command in its own process group; the group is ended at `limit` seconds."""
    child = subprocess.Popen([invoke, command, "{}"], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True, text=True)
    try:
        out, err = child.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        raise SystemExit(f"{command} did not answer within {limit} s")
    return child.returncode, out.strip(), err


def main():
    invoke = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tessarel-fonts-") as root:
        env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        env.update(HOME=root, XDG_DATA_HOME=os.path.join(root, "data"))
        fonts = os.path.join(root, "data", "tessarel", "fonts")

        # A missing folder is made, private to the user.
        status, out, err = run(invoke, "fonts_dir", env)
        if status != 0 or out != "json " + json.dumps(fonts):
            failures.append(f"fonts_dir answered {status}: {out!r} {err!r}")
        elif stat.S_IMODE(os.stat(fonts).st_mode) != 0o700:
            failures.append(f"the fonts folder has mode {oct(os.stat(fonts).st_mode)}")

        for name in ("A.TTF", "b.ttc", "c.woff2"):
            with open(os.path.join(fonts, name), "wb") as out_file:
                out_file.write(b"x")
        os.makedirs(os.path.join(fonts, "sub.ttf"))
        status, out, err = run(invoke, "added_fonts", env)
        expected = "json " + json.dumps([os.path.join(fonts, "A.TTF"), os.path.join(fonts, "c.woff2")],
                                        separators=(",", ":"))
        if status != 0 or out != expected:
            failures.append(f"added_fonts answered {status}: {out!r}, expected {expected!r} {err!r}")

        # The installed families from a private configuration over the fixtures.
        fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fonts", "tests", "fixtures")
        conf = os.path.join(root, "fonts.conf")
        with open(conf, "w") as out_file:
            out_file.write(f"<?xml version=\"1.0\"?>\n<fontconfig><dir>{os.path.realpath(fixtures)}</dir>"
                           f"<cachedir>{os.path.join(root, 'fc-cache')}</cachedir></fontconfig>\n")
        status, out, err = run(invoke, "system_fonts", dict(env, FONTCONFIG_FILE=conf))
        flags = lambda family, latin=True, hebrew=False, arabic=False, vowels=False, mono=False: (
            f'{{"family":"{family}","latin":{str(latin).lower()},"hebrew":{str(hebrew).lower()},'
            f'"arabic":{str(arabic).lower()},"vowels":{str(vowels).lower()},"mono":{str(mono).lower()}}}')
        expected = "json [" + ",".join([
            flags("Broken"), flags("Fixed", mono=True), flags("Heavy", arabic=True), flags("Kern Only", hebrew=True),
            flags("No Positioning", hebrew=True), flags("No Qamats Qatan", hebrew=True), flags("No Shin Dot", hebrew=True),
            flags("Pointed", hebrew=True, vowels=True), flags("Pointed Default", hebrew=True, vowels=True),
            flags("Pointed Other Language", hebrew=True, vowels=True), flags("Twin", hebrew=True)]) + "]"
        if status != 0 or out != expected:
            failures.append(f"system_fonts answered {status}: {out!r}, expected {expected!r} {err!r}")

        # A data folder where the fonts folder cannot be made: the system's reason.
        blocked = os.path.join(root, "blocked")
        os.makedirs(os.path.join(blocked, "tessarel"))
        with open(os.path.join(blocked, "tessarel", "fonts"), "w") as out_file:
            out_file.write("a file in the way")
        env.update(XDG_DATA_HOME=blocked)
        for command in ("fonts_dir", "added_fonts"):
            status, out, err = run(invoke, command, env)
            if "Not a directory (os error 20)" not in out:
                failures.append(f"{command} over a blocked folder answered {status}: {out!r} {err!r}")

    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
