// The optional-tool commands in the real window: the tool list, and the
// start and install flows with their progress lines on "setup-install".
// Nothing is installed: only the tool without a package is asked to.
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { inPage, startApp } from "./window-harness.mjs";

// Whether something on this machine already answers on a local model
// server's port; the start flow then finds it up at its first look.
const answers = (port) =>
  new Promise((resolve) => {
    const socket = net.connect({ host: "127.0.0.1", port });
    const done = (up) => {
      socket.destroy();
      resolve(up);
    };
    socket.setTimeout(700, () => done(false));
    socket.once("connect", () => done(true));
    socket.once("error", () => done(false));
  });

// Calls `name` with `args` and answers {ok}/{err} with the lines heard on
// "setup-install" meanwhile.
async function withLines(driver, name, args) {
  const heard = await inPage(
    driver,
    `const lines = [];
     const stop = await bridge.listen("setup-install", (line) => lines.push(line));
     let answer;
     try { answer = { ok: await bridge.invoke(args[0], args[1]) }; } catch (e) { answer = { err: e.message }; }
     // An event sent just before the answer may still be on its way.
     await new Promise((r) => setTimeout(r, 300));
     await stop();
     return { answer, lines };`,
    name,
    args,
  );
  assert.ok(heard.ok, heard.err);
  return heard.ok;
}

describe("window tools", { timeout: 120000 }, () => {
  let app;
  let marker;
  before(async () => {
    app = await startApp();
    // A stand-in model server in the tools folder, found before any other:
    // it notes how it was started and ends without ever answering.
    const bin = path.join(app.home, "data", "tessarel", "tools", "bin");
    mkdirSync(bin, { recursive: true });
    marker = path.join(app.home, "ollama-started");
    writeFileSync(path.join(bin, "ollama"), `#!/bin/sh\necho "$@" > '${marker}'\n`);
    chmodSync(path.join(bin, "ollama"), 0o755);
  });
  after(async () => app?.close());

  it("lists the seven tools, with the machine's browser and XeLaTeX present", async () => {
    const listed = await inPage(app.driver, `return bridge.invoke("capabilities", {});`);
    const rows = listed.ok;
    assert.deepEqual(
      rows.map((row) => row.id),
      ["pdf", "latex", "maths", "hebrew", "chktex", "assistant", "codeserver"],
    );
    for (const id of ["pdf", "latex"]) {
      const row = rows.find((r) => r.id === id);
      assert.deepEqual([row.present, row.installed, row.command, row.installable], [true, true, null, false], id);
    }
    const assistant = rows.find((r) => r.id === "assistant");
    assert.deepEqual([assistant.installed, assistant.command, assistant.installable], [true, null, false]);
  });

  it("starts the model server it found and waits for it", async () => {
    const up = (await Promise.all([11434, 8080, 1234].map(answers))).some(Boolean);
    const { answer, lines } = await withLines(app.driver, "start_capability", { id: "assistant" });
    assert.equal(existsSync(marker) && readFileSync(marker, "utf8"), "serve\n");
    if (up) {
      assert.deepEqual(answer, { ok: "Started." });
      assert.deepEqual(lines, ["5% Starting it…", "100% It is running."]);
    } else {
      assert.deepEqual(answer, { err: "It was started but has not answered yet. Give it a moment and look again." });
      const waits = Array.from({ length: 10 }, (_, i) => `${9 * i + 10}% Waiting for it to answer — ${i + 1}s.`);
      assert.deepEqual(lines, ["5% Starting it…", ...waits]);
    }
  });

  it("refuses what it cannot do without sending a line", async () => {
    assert.deepEqual(await withLines(app.driver, "start_capability", { id: "pdf" }), {
      answer: { err: "There is nothing to start for this one." },
      lines: [],
    });
    assert.deepEqual(await withLines(app.driver, "install_capability", { id: "assistant" }), {
      answer: { err: "There is no package for this on this platform — the page has the download." },
      lines: [],
    });
  });
});
