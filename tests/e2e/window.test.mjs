// The real window: the embedded page, the bridge, launch files and events.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { inPage, launchAgain, repoRoot, startApp, waitFor } from "./window-harness.mjs";

// The paths the page's launch-file watcher has handed on to be opened.
async function openedPaths(driver) {
  return driver.executeScript(
    "return performance.getEntriesByName('tessarel:open-path').map((m) => m.detail.path)",
  );
}

// Resolves once an event sent now has reached the page: every event the
// native side sent before it has then arrived too.
async function afterEarlierEvents(driver) {
  const answer = await inPage(
    driver,
    `let heard = false;
     const stop = await bridge.listen("tessarel://test-marker", () => { heard = true; });
     await bridge.invoke("test_emit", { event: "tessarel://test-marker", payload: null });
     const deadline = Date.now() + 5000;
     while (!heard && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
     await stop();
     return heard;`,
  );
  assert.deepEqual(answer, { ok: true }, "an event sent to the page after the others did not arrive within 5000 ms");
}

// The page's scripts draw the interface after the document has loaded:
// here the name of the blank document it starts with.
async function shownPage(driver) {
  await driver.wait(async () => driver.executeScript("return !!document.querySelector('#tessarel-app .document-name')"), 10000);
  return driver.executeScript(
    "return [document.title, document.querySelector('#tessarel-app .document-name').textContent, location.href, innerWidth, innerHeight]",
  );
}

describe("window", { timeout: 120000 }, () => {
  describe("started with documents on its command line", () => {
    let app;
    let dir;
    before(async () => {
      dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-launch-")));
      writeFileSync(path.join(dir, "Paper.TSRL"), "{}");
      writeFileSync(path.join(dir, "notes.txt"), "text");
      writeFileSync(path.join(dir, "old.quvex"), "{}");
      mkdirSync(path.join(dir, "Thesis.tsrlbook"));
      // Relative names: the answer must be absolute.
      app = await startApp({
        cwd: dir,
        args: ["Paper.TSRL", "notes.txt", "Thesis.tsrlbook", "missing.tsrl", "old.quvex"],
      });
    });
    after(async () => {
      await app?.close();
      rmSync(dir, { recursive: true, force: true });
    });

    it("hands the page the two documents once, absolute, in argument order", async () => {
      const expected = [path.join(dir, "Paper.TSRL"), path.join(dir, "Thesis.tsrlbook")];
      await waitFor("opening the launch files", async () => (await openedPaths(app.driver)).length >= 2);
      assert.deepEqual(await openedPaths(app.driver), expected);
      // The page's boot took them; they are not answered again.
      assert.deepEqual(await inPage(app.driver, `return bridge.invoke("launch_files", {});`), { ok: [] });
    });

    it("tells the user of the named file that does not exist, by the name typed", async () => {
      const notices = () =>
        app.driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice:not(.opening) .notice-text"), (n) => n.textContent)`);
      const missing = "Could not open missing.tsrl — there is no such file.";
      await waitFor("the notice of the missing file", async () => (await notices()).includes(missing));
    });

    it("lets the page write the documents it was given and something new beside them, and nothing else", async () => {
      await waitFor("opening the launch files", async () => (await openedPaths(app.driver)).length >= 2);
      const elsewhere = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-elsewhere-")));
      try {
        writeFileSync(path.join(elsewhere, "victim.txt"), "theirs");
        const answers = await inPage(
          app.driver,
          `const out = [];
           for (const [name, body] of args[0]) {
             try { out.push(["done", await bridge.invoke(name, body)]); } catch (e) { out.push([e.code, e.message]); }
           }
           return out;`,
          [
            ["write_text_file", { path: path.join(elsewhere, "victim.txt"), contents: "mine" }],
            ["remove_file", { path: path.join(elsewhere, "victim.txt") }],
            ["write_text_file", { path: path.join(dir, "notes.txt"), contents: "mine" }],
            ["write_text_file", { path: path.join(dir, ".profile"), contents: "mine" }],
            ["write_text_file", { path: path.join(dir, "Paper.TSRL"), contents: "{}" }],
            ["write_text_file", { path: path.join(dir, "Paper.tex"), contents: "x" }],
          ],
        );
        const refusal = (file) => [
          "write_refused",
          `Tessarel did not change ${file}: it changes only what you chose in a dialog or opened, new files beside it, and its own folders.`,
        ];
        assert.deepEqual(answers.ok, [
          refusal(path.join(elsewhere, "victim.txt")),
          refusal(path.join(elsewhere, "victim.txt")),
          refusal(path.join(dir, "notes.txt")),
          refusal(path.join(dir, ".profile")),
          ["done", null],
          ["done", null],
        ]);
        assert.equal(readFileSync(path.join(elsewhere, "victim.txt"), "utf8"), "theirs");
        assert.equal(readFileSync(path.join(dir, "notes.txt"), "utf8"), "text");
        assert.equal(existsSync(path.join(dir, ".profile")), false);
      } finally {
        rmSync(elsewhere, { recursive: true, force: true });
      }
    });
  });

  describe("launched again while it runs", () => {
    let app;
    let dir;
    before(async () => {
      dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-again-")));
      for (const name of ["First.tsrl", "Second.tsrl", "notes.txt", "Later.tsrl"]) writeFileSync(path.join(dir, name), "{}");
      app = await startApp();
      await shownPage(app.driver);
    });
    after(async () => {
      await app?.close();
      rmSync(dir, { recursive: true, force: true });
    });

    it("hands its documents to the open window in one event and ends without a window", async () => {
      const listening = await inPage(
        app.driver,
        `window.heardOpenFiles = [];
         await bridge.listen("tessarel://open-files", (p) => window.heardOpenFiles.push(p));
         return true;`,
      );
      assert.deepEqual(listening, { ok: true });
      // Without a display: a later launch that tried to open a window would
      // fail instead of ending with 0.
      const again = await launchAgain(app, ["First.tsrl", "notes.txt", "Second.tsrl"], {
        cwd: dir,
        env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined },
      });
      console.log(`later launch ended after ${again.ms} ms`);
      assert.deepEqual([again.code, again.output], [0, ""]);
      const expected = [path.join(dir, "First.tsrl"), path.join(dir, "Second.tsrl")];
      await waitFor("the open-files event", () => app.driver.executeScript("return window.heardOpenFiles.length > 0"));
      // Events reach the page in the order they are sent: once one sent
      // after the hand-over has arrived, a second copy of the hand-over's
      // event would have arrived before it.
      await afterEarlierEvents(app.driver);
      assert.deepEqual(await app.driver.executeScript("return window.heardOpenFiles"), [expected]);
      await waitFor("opening them", async () => (await openedPaths(app.driver)).length >= 2);
      assert.deepEqual(await openedPaths(app.driver), expected);
      assert.equal((await app.driver.getAllWindowHandles()).length, 1);
    });

    it("builds the main window anew when it was closed, and its page gets the documents once", async () => {
      // The page goes with its window, and its answer to this script may go
      // with it: the test never waits for that answer, only for what the
      // command does, the window's going.
      const asked = app.driver
        .executeScript(`setTimeout(() => window.__TESSAREL__.invoke("test_close_window", {}), 0); return true;`)
        .catch((e) => e);
      await waitFor("the window to close", async () => (await app.driver.getAllWindowHandles()).length === 0);
      await asked;
      const again = await launchAgain(app, [path.join(dir, "Later.tsrl"), path.join(dir, "notes.txt")]);
      assert.deepEqual([again.code, again.output], [0, ""]);
      const [handle] = await waitFor("the rebuilt window", async () => {
        const handles = await app.driver.getAllWindowHandles();
        return handles.length === 1 && handles;
      });
      await app.driver.switchTo().window(handle);
      await shownPage(app.driver);
      await waitFor("opening the queued document", async () => (await openedPaths(app.driver)).length >= 1);
      assert.deepEqual(await openedPaths(app.driver), [path.join(dir, "Later.tsrl")]);
      assert.deepEqual(await inPage(app.driver, `return bridge.invoke("launch_files", {});`), { ok: [] });
    });
  });

  describe("the bridge", () => {
    let app;
    before(async () => {
      app = await startApp();
    });
    after(async () => app?.close());

    it("opens at the configured size with the embedded page", async () => {
      assert.deepEqual(await shownPage(app.driver), ["Untitled — Tessarel", "Untitled", "tessarel://app/index.html", 1280, 820]);
    });

    it("carries a binary body and a header both ways", async () => {
      const answer = await inPage(
        app.driver,
        `const sent = new Uint8Array(300);
         for (let i = 0; i < sent.length; i++) sent[i] = (i * 7) % 256;
         const viaBytes = new Uint8Array(await bridge.invoke("test_echo", sent, { "x-name": "figure 1.png" }));
         const viaBlob = new Uint8Array(await bridge.invoke("test_echo", new Blob([sent]), { "x-name": "b.png" }));
         return [Array.from(sent), Array.from(viaBytes), Array.from(viaBlob)];`,
      );
      assert.ok(answer.ok, answer.err);
      const [sent, viaBytes, viaBlob] = answer.ok;
      const expect = (name) => [...Buffer.from(name), 0, ...sent];
      assert.deepEqual(viaBytes, expect("figure 1.png"));
      assert.deepEqual(viaBlob, expect("b.png"));
    });

    it("delivers an event sent from a native thread to a listener", async () => {
      const answer = await inPage(
        app.driver,
        `const heard = [];
         const stop = await bridge.listen("tessarel://open-files", (p) => heard.push(p));
         const sent = await bridge.invoke("test_emit", { event: "tessarel://open-files", payload: ["/a.tsrl", "ש.tsrl"] });
         const deadline = Date.now() + 5000;
         while (heard.length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
         await stop();
         // A second listener stays: it hears the event sent after the first
         // stopped, and then a last one; by then the first would have heard it.
         const later = [];
         const stopLater = await bridge.listen("tessarel://open-files", (p) => later.push(p));
         await bridge.invoke("test_emit", { event: "tessarel://open-files", payload: ["/after.tsrl"] });
         await bridge.invoke("test_emit", { event: "tessarel://open-files", payload: ["/last.tsrl"] });
         const lastBy = Date.now() + 5000;
         while (later.length < 2 && Date.now() < lastBy) await new Promise((r) => setTimeout(r, 20));
         await stopLater();
         if (later.length < 2) throw new Error("the events sent after stopping did not arrive within 5000 ms");
         const badName = await bridge.invoke("test_emit", { event: "bad name!", payload: 1 });
         return { sent, heard, badName };`,
      );
      assert.deepEqual(answer, { ok: { sent: true, heard: [["/a.tsrl", "ש.tsrl"]], badName: false } });
    });

    it("answers the shell's services by the permission table", async () => {
      const answer = await inPage(
        app.driver,
        `const out = [];
         for (const name of ["plugin:app|version", "plugin:window|close", "plugin:process|exit", "plugin:nothing|here", "no_such_command", "Launch_Files"]) {
           try { out.push(await bridge.invoke(name, {})); } catch (e) { out.push(e.code + ": " + e.message); }
         }
         return out;`,
      );
      assert.deepEqual(answer.ok, [
        "1.7.0",
        "not_allowed: The page may not use the command plugin:window|close.",
        "not_allowed: The page may not use the command plugin:process|exit.",
        "unknown_command: This version of Tessarel has no command named plugin:nothing|here.",
        "unknown_command: This version of Tessarel has no command named no_such_command.",
        "unknown_command: This version of Tessarel has no command named Launch_Files.",
      ]);
    });

    it("hears a command only from its own top frame with its token", async () => {
      const { driver } = app;
      const token = (await inPage(driver, `return bridge.invoke("test_bridge_token", {});`)).ok;
      assert.match(token, /^[0-9a-f]{64}$/);
      // A request of the top frame's own, made without the bridge object.
      const top = await inPage(
        driver,
        `const ask = async (headers) => {
           const res = await fetch("/ipc/host_platform", { method: "POST", headers: { "content-type": "application/json", ...headers }, body: "{}" });
           return [res.status, await res.text()];
         };
         return [await ask({}), await ask({ "x-tessarel-token": "0".repeat(64) }), await ask({ "x-tessarel-token": args[0].slice(1) }), await ask({ "x-tessarel-token": args[0] })];`,
        token,
      );
      const refused = [403, "The request did not come from the application's window."];
      assert.deepEqual(top.ok, [refused, refused, refused, [200, '"linux"']]);

      // Frames (the window loads none of another site): a sandboxed one,
      // whose origin is no one's and whose requests name the origin "null",
      // given the right token; and one of the app's own origin, which gets
      // no bridge and no token. What they send must not run: the event the
      // command would send is listened for.
      await inPage(
        driver,
        `window.heardFromFrames = [];
         await bridge.listen("tessarel://test-frames", (p) => window.heardFromFrames.push(p));
         for (const [id, sandbox] of [["foreign-frame", "allow-scripts"], ["own-frame", null]]) {
           const frame = document.createElement("iframe");
           frame.id = id;
           if (sandbox) frame.setAttribute("sandbox", sandbox);
           frame.srcdoc = "<p>" + id + "</p>";
           const loaded = new Promise((r) => frame.addEventListener("load", r, { once: true }));
           document.body.append(frame);
           await loaded;
         }`,
      );
      const fromFrame = async (id, headers) => {
        await driver.switchTo().frame(await driver.findElement(By.id(id)));
        try {
          return await driver.executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             const bridged = typeof window.__TESSAREL__;
             fetch("tessarel://app/ipc/test_emit", {
               method: "POST",
               headers: { "content-type": "application/json", ...arguments[0] },
               body: JSON.stringify({ event: "tessarel://test-frames", payload: arguments[1] }),
             }).then(async (res) => done([bridged, res.status, await res.text()]), (e) => done([bridged, "not sent", e.name]));`,
            headers,
            id,
          );
        } finally {
          await driver.switchTo().defaultContent();
        }
      };
      const foreign = await fromFrame("foreign-frame", { "x-tessarel-token": token });
      const own = await fromFrame("own-frame", {});
      await afterEarlierEvents(driver);
      const heard = await driver.executeScript(
        `for (const id of ["foreign-frame", "own-frame"]) document.getElementById(id).remove();
         return window.heardFromFrames;`,
      );
      // WebKit does not even send the foreign frame's request: a request of
      // another origin with the token's header would first have to be let
      // through by the app's scheme, which lets nothing through (and the
      // shell refuses its "null" origin besides).
      assert.deepEqual({ foreign, own, heard }, {
        foreign: ["undefined", "not sent", "TypeError"],
        own: ["undefined", ...refused],
        heard: [],
      });
    });

    it("cannot be made smaller than 300 × 200", async () => {
      const window = app.driver.manage().window();
      await window.setRect({ width: 640, height: 480 });
      const resized = await window.getRect();
      assert.deepEqual([resized.width, resized.height], [640, 480]);
      await window.setRect({ width: 120, height: 80 });
      const { width, height } = await window.getRect();
      assert.deepEqual([width, height], [300, 200]);
      await window.setRect({ width: 1280, height: 820 });
    });

    it("opens no other origin, in the window or in a new one", async () => {
      // A click is a user's gesture, which lets a page open windows; the
      // address in the window must be one WebKit itself lets through (it
      // never loads some ports, 9 among them), so that the refusal is ours.
      await app.driver.executeScript(`
        const button = document.createElement("button");
        button.id = "open-elsewhere";
        button.textContent = "Open";
        button.style = "position: fixed; inset: 0 auto auto 0; z-index: 2147483647";
        button.onclick = () => { window.openedElsewhere = window.open("https://example.com/"); };
        document.body.append(button);`);
      await app.driver.findElement(By.id("open-elsewhere")).click();
      await app.driver.executeScript(`location.href = "http://127.0.0.1:8/";`);
      // The window notes each address once it has refused it.
      const refused = await waitFor("the window refusing both addresses", async () => {
        const answer = await inPage(app.driver, `return bridge.invoke("test_refused_navigations", {});`);
        return answer.ok?.includes("http://127.0.0.1:8/") && answer.ok;
      });
      assert.deepEqual(refused, ["https://example.com/", "http://127.0.0.1:8/"]);
      assert.equal(await app.driver.executeScript("return window.openedElsewhere"), null);
      await app.driver.executeScript(`document.getElementById("open-elsewhere").remove();`);
      assert.equal(await app.driver.getCurrentUrl(), "tessarel://app/index.html");
      assert.equal((await app.driver.getAllWindowHandles()).length, 1);
    });
  });

  describe("without a per-user data folder", () => {
    let app;
    before(async () => {
      app = await startApp({ env: { XDG_DATA_HOME: "relative/not/usable", HOME: "" } });
    });
    after(async () => app?.close());

    it("still opens the page and answers commands", async () => {
      assert.deepEqual(await shownPage(app.driver), ["Untitled — Tessarel", "Untitled", "tessarel://app/index.html", 1280, 820]);
      assert.deepEqual(await inPage(app.driver, `return bridge.invoke("launch_files", {});`), { ok: [] });
    });
  });

  describe("with the front end's build output moved away", () => {
    const dist = path.join(repoRoot, "dist");
    const moved = path.join(repoRoot, "dist.moved-by-test");
    let app;
    before(async () => {
      if (existsSync(dist)) renameSync(dist, moved);
      app = await startApp();
    });
    after(async () => {
      await app?.close();
      if (existsSync(moved)) renameSync(moved, dist);
    });

    it("still shows the page, its scripts running", async () => {
      assert.equal(existsSync(dist), false);
      // The text is drawn by the page's script, so the script was served too.
      assert.deepEqual(await shownPage(app.driver), ["Untitled — Tessarel", "Untitled", "tessarel://app/index.html", 1280, 820]);
    });
  });
});
