#!/usr/bin/env python3
"""`open_in_browser` through tessarel-invoke, with a browser of our own.

A desktop entry for x-scheme-handler/https in a private XDG_DATA_HOME, made
the default in a private XDG_CONFIG_HOME, records the arguments it is
started with. An address full of characters a command interpreter would act
on must reach it as one unchanged argument, and nothing in it may run.

    open_in_browser_invoke.py TESSAREL_INVOKE
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time

ADDRESS = "https://example.org/?q=$(touch x);y"
HANDLER = """import json, sys
with open(sys.argv[1] + ".part", "w") as out:
    json.dump(sys.argv[2:], out)
import os
os.rename(sys.argv[1] + ".part", sys.argv[1])
"""


def run(argv, env, cwd, limit):
    """Runs `argv` in its own process group; the whole group is ended at `limit` seconds."""
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True, text=True)
    try:
        out, err = child.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        raise SystemExit(f"{argv[0]} did not answer within {limit} s")
    return child.returncode, out, err


def main():
    invoke = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tessarel-browser-") as root:
        data, config, empty, work = (os.path.join(root, name) for name in ("data", "config", "empty", "work"))
        for folder in (os.path.join(data, "applications"), config, empty, work):
            os.makedirs(folder)
        handler = os.path.join(root, "handler.py")
        with open(handler, "w") as out:
            out.write(HANDLER)
        seen = os.path.join(root, "seen.json")
        with open(os.path.join(data, "applications", "test-browser.desktop"), "w") as out:
            out.write("[Desktop Entry]\nType=Application\nName=Test browser\n"
                      f"Exec={sys.executable} {handler} {seen} %u\n"
                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
        with open(os.path.join(config, "mimeapps.list"), "w") as out:
            out.write("[Default Applications]\n"
                      "x-scheme-handler/https=test-browser.desktop\nx-scheme-handler/http=test-browser.desktop\n")
        env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        # Only our handler may be found: the system's own lists are out of reach.
        env.update(HOME=root, XDG_DATA_HOME=data, XDG_CONFIG_HOME=config, XDG_DATA_DIRS=empty,
                   XDG_CONFIG_DIRS=empty)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)

        status, out, err = run([invoke, "open_in_browser", json.dumps({"url": ADDRESS})], env, work, 30)
        if status != 0 or out.strip() != "json null":
            failures.append(f"the command answered {status}: {out!r} {err!r}")
        deadline = time.monotonic() + 15
        while not os.path.exists(seen) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not os.path.exists(seen):
            failures.append("the handler was never started")
        else:
            with open(seen) as got:
                arguments = json.load(got)
            if arguments != [ADDRESS]:
                failures.append(f"the handler got {arguments!r}, not [{ADDRESS!r}]")
        for folder in (work, root):
            if os.path.exists(os.path.join(folder, "x")):
                failures.append(f"a file x appeared in {folder}: part of the address was run")

        status, out, err = run([invoke, "open_in_browser", json.dumps({"url": "file:///etc/passwd"})], env, work, 30)
        if status != 1 or "Only a web address can be opened." not in out:
            failures.append(f"a file address was not refused: {status} {out!r}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: the address reached the browser as one unchanged argument")


if __name__ == "__main__":
    main()
