#!/usr/bin/env python3
"""The optional-tool commands through tessarel-invoke.

`capabilities` with nothing to find and with the machine's own programs;
`install_capability` with a stand-in package manager in place of pkexec and
apt-get (nothing is installed); `start_capability` with a stand-in model
server in the tools folder that opens its loopback port on its third second.

    tools_invoke.py TESSAREL_INVOKE
"""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile

# The seven tools in their order, with their titles and what they give, as
# the setup pane shows them; the install command is the one the user reads.
TOOLS = [
    ("pdf", "Export to PDF",
     "A browser prints the page exactly as the editor draws it. Without one, PDF export is the only export that "
     "cannot run — .tex and .tsrl are unaffected.",
     "pkexec apt-get install -y chromium"),
    ("latex", "Drawings, and compiling LaTeX",
     "XeLaTeX turns a TikZ drawing into a picture and compiles an exported .tex. Without it a drawing shows its "
     "code and waits; nothing already drawn is lost.",
     "pkexec apt-get install -y texlive-xetex texlive-latex-extra texlive-pictures texlive-science "
     "texlive-fonts-recommended texlive-plain-generic dvisvgm ghostscript texlive-lang-arabic texlive-lang-other "
     "culmus fonts-hosny-amiri fonts-noto-core fonts-lmodern"),
    ("maths", "Exact answers",
     "SymPy answers the integrals and limits the built-in rules decline, before the assistant is asked — locally, "
     "and it says so when it cannot.",
     "pkexec apt-get install -y python3-sympy"),
    ("hebrew", "Hebrew spelling",
     "hunspell and its Hebrew dictionary, a separate program under a license of its own. Without it Hebrew still "
     "gets the checks that need no dictionary — final letters, acronym and abbreviation marks, spacing — and "
     "English is unaffected.",
     "pkexec apt-get install -y hunspell hunspell-he"),
    ("chktex", "Checking the LaTeX",
     "chktex reads the LaTeX this document exports and reports what a TeX user would notice — a quote typed the "
     "wrong way round, a space before a footnote mark, three dots where an ellipsis belongs. Without it everything "
     "else is unaffected; nothing here depends on it.",
     "pkexec apt-get install -y chktex"),
    ("assistant", "The assistant",
     "Ollama, a free program that runs language models on this computer — for completions, drawings from a "
     "description and the second proofreading pass. What you write never leaves the machine. Rather use a service "
     "of your own? Settings › Assistant takes a key.",
     None),
    ("codeserver", "Completion inside a code box",
     "A language server, so a code box completes what is actually in scope rather than the words it can see. "
     "Without one the box still completes the language's own keywords and the names already written in this "
     "document.",
     "pkexec apt-get install -y clangd python3-pylsp"),
]

NO_PACKAGE = "There is no package for this on this platform — the page has the download."
SILENT = "The installer stopped without saying why — the page has the instructions."

# One row per way an installer ends: its script, the lines sent after the
# opening one, and the answer ("json" text or "error" message).
INSTALLS = [
    ("two lines ended by CR LF", r"printf 'Reading package lists\r\nDone\r\n'", ["Reading package lists", "Done"],
     ("json", "Reading package lists\nDone")),
    ("five lines and exit 1", r"printf 'a\nb\nc\nd\ne\n'; exit 1", ["a", "b", "c", "d", "e"], ("error", "c\nd\ne")),
    ("three lines, an unterminated fourth and exit 1", r"printf 'a\nb\nc\nd'; exit 1", ["a", "b", "c", "d"],
     ("error", "a\nb\nc\nd")),
    ("nothing and exit 1", "exit 1", [], ("error", SILENT)),
    ("errors through the same pipe", r"echo 'E: Could not get lock' >&2; exit 100", ["E: Could not get lock"],
     ("error", "E: Could not get lock")),
]

SERVER = """#!{python}
import os, socket, sys, time
open({pid!r}, "w").write(str(os.getpid()))
if sys.argv[1:] != ["serve"]:
    sys.exit(2)
time.sleep(2.5)
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", {port}))
s.listen(4)
time.sleep(20)
"""


def free_ports(count):
    sockets = [socket.socket() for _ in range(count)]
    for s in sockets:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in sockets]
    for s in sockets:
        s.close()
    return ports


def run(invoke, arguments, env, limit=60):
    """Runs tessarel-invoke in its own process group, ended as a whole at `limit` seconds; answers its exit
    status, its events as (name, payload) and its answer as (kind, value)."""
    child = subprocess.Popen([invoke, *arguments], env=env, cwd=env["HOME"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, start_new_session=True, text=True)
    try:
        out, err = child.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        raise SystemExit(f"{arguments[-2]} did not answer within {limit} s")
    events, answer = [], None
    for line in out.splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "event":
            name, _, payload = rest.partition(" ")
            events.append((name, json.loads(payload)))
        elif kind == "json":
            answer = ("json", json.loads(rest))
        elif kind == "error":
            answer = ("error", json.loads(rest)["message"])
    return child.returncode, events, answer


def end_group(pid_file):
    try:
        with open(pid_file) as given:
            os.killpg(int(given.read()), signal.SIGKILL)
    except (OSError, ValueError):
        pass


def main():
    invoke = os.path.abspath(sys.argv[1])
    failures = []

    def check(label, got, wanted):
        if got != wanted:
            failures.append(f"{label}: got {got!r}, wanted {wanted!r}")

    with tempfile.TemporaryDirectory(prefix="tessarel-tools-") as root:
        data = os.path.join(root, "data")
        tools_bin = os.path.join(data, "tessarel", "tools", "bin")
        os.makedirs(tools_bin)
        closed = free_ports(3)
        ports = [a for port in closed for a in ("--runtime-port", str(port))]
        env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
        env.update(HOME=root, XDG_DATA_HOME=data)

        # Nothing on the search path, nothing in the tools folder.
        bare = dict(env, PATH="")
        status, events, answer = run(invoke, [*ports, "capabilities", "{}"], bare)
        check("capabilities answers", (status, answer and answer[0]), (0, "json"))
        rows = answer[1] if answer else []
        check("capabilities ids", [row["id"] for row in rows], [tool[0] for tool in TOOLS])
        for row, (tool_id, name, gives, command) in zip(rows, TOOLS):
            check(f"{tool_id} row", row, {"id": tool_id, "name": name, "gives": gives, "present": False,
                                          "installed": False, "command": command,
                                          "installable": command is not None, "page": row.get("page")})
            check(f"{tool_id} keys", list(row), ["id", "name", "gives", "present", "installed", "command",
                                                 "installable", "page"])
            if not str(row.get("page", "")).startswith("https://"):
                failures.append(f"{tool_id} has no web page: {row.get('page')!r}")
        check("capabilities events", events, [])

        # The model server's program in the tools folder, not running.
        pid_file = os.path.join(root, "server.pid")
        server = os.path.join(tools_bin, "ollama")
        with open(server, "w") as out:
            out.write(SERVER.format(python=sys.executable, pid=pid_file, port=closed[0]))
        os.chmod(server, 0o755)
        status, events, answer = run(invoke, [*ports, "capabilities", "{}"], bare)
        assistant = next((row for row in answer[1] if row["id"] == "assistant"), {}) if answer else {}
        check("assistant installed, not running",
              {key: assistant.get(key) for key in ("present", "installed", "command", "installable")},
              {"present": False, "installed": True, "command": None, "installable": False})

        # The machine's own programs: setup installs Chromium and XeLaTeX.
        status, events, answer = run(invoke, [*ports, "capabilities", "{}"], env, limit=120)
        found = {row["id"]: row for row in answer[1]} if answer else {}
        for tool_id in ("pdf", "latex"):
            row = found.get(tool_id, {})
            check(f"{tool_id} on this machine", (row.get("present"), row.get("installed"), row.get("command"),
                                                 row.get("installable")), (True, True, None, False))

        # Installs through a stand-in package manager.
        for number, (label, script, lines, wanted) in enumerate(INSTALLS):
            installer = os.path.join(root, f"installer-{number}")
            with open(installer, "w") as out:
                out.write("#!/bin/sh\n" + script + "\n")
            os.chmod(installer, 0o755)
            status, events, answer = run(invoke, ["--installer", installer, "install_capability",
                                                  json.dumps({"id": "chktex"})], env)
            check(f"{label}: lines", events, [("setup-install", "Running pkexec apt-get install -y chktex")] +
                  [("setup-install", line) for line in lines])
            check(f"{label}: answer", answer, wanted)
            check(f"{label}: status", status, 0 if wanted[0] == "json" else 1)
        marker = os.path.join(root, "ran")
        installer = os.path.join(root, "installer-any")
        with open(installer, "w") as out:
            out.write(f"#!/bin/sh\ntouch '{marker}'\necho \"$@\"\n")
        os.chmod(installer, 0o755)
        status, events, answer = run(invoke, ["--installer", installer, "install_capability",
                                              json.dumps({"id": "codeserver"})], env)
        check("the packages come from the table", (events[1:], answer),
              ([("setup-install", "clangd python3-pylsp")], ("json", "clangd python3-pylsp")))
        os.remove(marker)
        for tool_id in ("assistant", "chktex; rm -rf /", "unknown"):
            status, events, answer = run(invoke, ["--installer", installer, "install_capability",
                                                  json.dumps({"id": tool_id})], env)
            check(f"install {tool_id!r}", (events, answer, os.path.exists(marker)), ([], ("error", NO_PACKAGE), False))

        # Starting the model server, which answers on its third second.
        server_port = free_ports(1)[0]
        with open(server, "w") as out:
            out.write(SERVER.format(python=sys.executable, pid=pid_file, port=server_port))
        try:
            status, events, answer = run(invoke, ["--runtime-port", str(server_port), "--runtime-port",
                                                  str(closed[1]), "start_capability",
                                                  json.dumps({"id": "assistant"})], env)
        finally:
            end_group(pid_file)
        check("start: lines", [payload for _, payload in events],
              ["5% Starting it…", "10% Waiting for it to answer — 1s.", "19% Waiting for it to answer — 2s.",
               "100% It is running."])
        check("start: event names", {name for name, _ in events}, {"setup-install"})
        check("start: answer", answer, ("json", "Started."))
        status, events, answer = run(invoke, [*ports, "start_capability", json.dumps({"id": "pdf"})], env)
        check("start pdf", (events, answer), ([], ("error", "There is nothing to start for this one.")))

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("ok: the tool list, installs through a stand-in package manager and the start of a stand-in server")


if __name__ == "__main__":
    main()
