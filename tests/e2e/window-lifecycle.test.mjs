// The real window's life: a close request as the window manager sends it
// reaches the page, which keeps unsaved work and asks; a page that hangs
// cannot keep its window; a quit signal is held while work is unsaved; the
// file dialogs take the keyboard; the exit clean-up removes what said the
// program was running.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, readdirSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { pause } from "./processes.mjs";
import { endApp, inPage, processesOf, programsOf, startApp, waitFor, x11, chooseInCard, windowTitles } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);
const savedText = (file) => JSON.parse(readFileSync(file, "utf8")).doc.content.map((b) => b.content?.map((t) => t.text).join("")).join("\n");

// The close watchdog's time, and a margin over it for a loaded machine.
const watchdogMs = 1500;

const program = (app) => {
  const [pid] = programsOf(app.home);
  assert.ok(pid, "the program runs");
  return pid;
};
const dataFolder = (app) => path.join(app.home, "data", "tessarel");

async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    return name && text ? { name: name.textContent, text: Array.from(text.querySelectorAll("p"), (p) => p.textContent) } : null;`);
}

const prompt = (driver) =>
  driver.executeScript(`
    const card = document.querySelector(".modal-card");
    return card ? { title: card.querySelector(".modal-title").textContent, buttons: Array.from(card.querySelectorAll("button"), (b) => b.textContent) } : null;`);


/** Opens `file`, types " typed" at its end and waits until the page reports it unsaved. */
async function typeIntoDocument(app, file) {
  const { driver } = app;
  const name = path.basename(file);
  await waitFor("the document to open", async () => (await shown(driver))?.name === name);
  const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
  await text.click();
  await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
  await text.sendKeys(" typed");
  await waitFor("the unsaved mark", async () => (await shown(driver)).name === `${name}•`);
  // The page reports it after the render that shows the mark; asked once
  // more here, so the native side has it before the test goes on.
  assert.deepEqual(await inPage(driver, `return bridge.invoke("set_unsaved", { unsaved: true });`), { ok: null });
}

/** Waits until the program under `app` has ended; answers the milliseconds since `from`. */
async function programEnds(app, from, ms = 10000) {
  await waitFor("the program to end", async () => programsOf(app.home).length === 0, ms);
  return performance.now() - from;
}

describe("the window's life", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-lifecycle-")));
  });
  afterEach(async () => {
    // A test may have ended the program itself; the session still ends its driver.
    await endApp(app);
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("a close request with unsaved work keeps the window and the work until the page is answered", async () => {
    const file = path.join(dir, "Kept.tsrl");
    writeFileSync(file, fileText("Kept text"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await typeIntoDocument(app, file);
    const pid = program(app);
    // The window is named after the shown document, marked unsaved.
    const title = "Kept.tsrl • — Tessarel";
    await waitFor("the window named after the document", async () => (await windowTitles(pid)).join() === title);

    await x11(["close", String(pid), title]);
    await waitFor("the page to ask", async () => (await prompt(driver))?.title === "Unsaved changes");
    assert.deepEqual((await prompt(driver)).buttons, ["Cancel", "Discard", "Save"]);
    // Past the close watchdog: the page answered, so nothing closes.
    await pause(watchdogMs + 1000);
    assert.deepEqual(await windowTitles(pid), [title]);
    assert.deepEqual(await shown(driver), { name: "Kept.tsrl•", text: ["Kept text typed"] });

    await chooseInCard(driver, "Cancel");
    await waitFor("the prompt to go", async () => (await prompt(driver)) === null);
    assert.deepEqual(await windowTitles(pid), [title]);

    // Asked again, the user saves: the work is on disk and the window goes.
    await x11(["close", String(pid), title]);
    await waitFor("the page to ask again", async () => (await prompt(driver))?.title === "Unsaved changes");
    await chooseInCard(driver, "Save");
    await programEnds(app, performance.now());
    assert.equal(savedText(file), "Kept text typed");
  });

  it("a page frozen when the close request comes loses its window about 1.5 s later, and the exit clean-up runs", async () => {
    const file = path.join(dir, "Frozen.tsrl");
    writeFileSync(file, fileText("Frozen text"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await typeIntoDocument(app, file);
    const pid = program(app);
    assert.ok(existsSync(path.join(dataFolder(app), "running")));
    const title = "Frozen.tsrl • — Tessarel";
    await waitFor("the window named after the document", async () => (await windowTitles(pid)).join() === title);

    // The page's process busy-loops from now on; the command that started
    // it never answers, and the session is not asked anything more.
    void driver.executeScript("const end = performance.now() + 20000; while (performance.now() < end) {}").catch(() => {});
    await pageIsBusy(app);

    const asked = performance.now();
    await x11(["close", String(pid), title]);
    const took = await programEnds(app, asked);
    assert.ok(took >= watchdogMs - 100 && took < watchdogMs + 2500, `the window went ${Math.round(took)} ms after the close request`);
    assert.equal(existsSync(path.join(dataFolder(app), "running")), false);
    assert.equal(savedText(file), "Frozen text");
  });

  it("SIGTERM with unsaved work keeps the program and asks the page; Discard then ends it", async () => {
    const file = path.join(dir, "Quit.tsrl");
    writeFileSync(file, fileText("Quit text"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await typeIntoDocument(app, file);
    assert.deepEqual(
      await inPage(driver, `window.__quits = 0; await bridge.listen("tessarel-quit-requested", (p) => window.__quits += p === null ? 1 : 100); return true;`),
      { ok: true },
    );
    const pid = program(app);

    process.kill(pid, "SIGTERM");
    await waitFor("the page to hear the held quit", async () => (await driver.executeScript("return window.__quits")) === 1);
    await waitFor("the page to ask", async () => (await prompt(driver))?.title === "Unsaved changes");
    assert.deepEqual(programsOf(app.home), [pid]);
    assert.deepEqual(await windowTitles(pid), ["Quit.tsrl • — Tessarel"]);

    // The window, and the page's answer to this command with it, may be gone
    // before the answer is sent: what counts is that the program ends.
    await chooseInCard(driver, "Discard").catch(() => {});
    await programEnds(app, performance.now());
    assert.equal(savedText(file), "Quit text");
    assert.equal(existsSync(path.join(dataFolder(app), "running")), false);
  });

  it("SIGTERM marks the run record as ending with the session; Cancel at the question takes the mark back", async () => {
    const file = path.join(dir, "Stays.tsrl");
    writeFileSync(file, fileText("Staying text"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    const running = path.join(dataFolder(app), "running");
    const record = () => JSON.parse(readFileSync(running, "utf8"));
    await typeIntoDocument(app, file);
    assert.equal(record().system, undefined);
    const pid = program(app);

    process.kill(pid, "SIGTERM");
    await waitFor("the page to ask", async () => (await prompt(driver))?.title === "Unsaved changes");
    assert.equal(record().system, true);

    await chooseInCard(driver, "Cancel");
    await waitFor("the question to go", async () => (await prompt(driver)) === null);
    await waitFor("the mark to be taken back", async () => record().system === false, 5000);
    assert.deepEqual(programsOf(app.home), [pid]);
    assert.equal(savedText(file), "Staying text");
  });

  for (const [how, end] of [
    // The first tab of a start without a document is the untitled tour.
    [
      "a close request with nothing unsaved",
      async (pid) => {
        await waitFor("the window named after the tour", async () => (await windowTitles(pid)).join() === "Untitled — Tessarel");
        await x11(["close", String(pid), "Untitled — Tessarel"]);
      },
    ],
    ["SIGTERM with nothing unsaved", (pid) => process.kill(pid, "SIGTERM")],
  ]) {
    it(`${how} ends the program, and the exit removes running and held.json`, async () => {
      app = await startApp();
      const folder = dataFolder(app);
      await waitFor("the run record", async () => existsSync(path.join(folder, "running")));
      // As the program writes it while documents are open.
      writeFileSync(path.join(folder, "held.json"), JSON.stringify({ pid: program(app), at: Date.now(), paths: [] }));
      writeFileSync(path.join(folder, "pauses.jsonl"), "");
      await end(program(app));
      await programEnds(app, performance.now());
      assert.deepEqual(readdirSync(folder).filter((n) => ["running", "held.json", "pauses.jsonl"].includes(n)), ["pauses.jsonl"]);
    });
  }

  it("the save dialog takes the keys typed while it is open; the document behind it gets none", async () => {
    const file = path.join(dir, "Dialog.tsrl");
    writeFileSync(file, fileText("Dialog text"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "Dialog.tsrl");
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    const pid = program(app);

    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys("s").keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
    await waitFor("the save dialog", async () => (await windowTitles(pid)).includes("Save"));
    // Real key presses, sent where the X server's keyboard focus is (no
    // window manager moves it): the dialog's name field, whose suggested
    // name is selected up to its extension, then Enter to save.
    await x11(["type", "typed\n"]);
    const saved = path.join(dir, "typed.tsrl");
    await waitFor("the save under the typed name", async () => existsSync(saved) && (await shown(driver))?.name === "typed.tsrl");
    assert.deepEqual(await shown(driver), { name: "typed.tsrl", text: ["Dialog text"] });
    assert.equal(savedText(saved), "Dialog text");
    await waitFor("the window named after the saved file", async () => (await windowTitles(pid)).join() === "typed.tsrl — Tessarel");
  });
});

/**
 * Waits until a web process of `app` is running flat out: its CPU time
 * grows by at least 150 ms over 200 ms of wall time.
 */
async function pageIsBusy(app) {
  const ticks = (pid) => {
    const stat = readFileSync(`/proc/${pid}/stat`, "latin1");
    const [utime, stime] = stat.slice(stat.lastIndexOf(")") + 2).split(" ").slice(11, 13).map(Number);
    return utime + stime;
  };
  const perSecond = 100; // USER_HZ on Linux
  await waitFor("the page to be busy", async () => {
    const web = processesOf(app.home).filter((p) => p.exe.endsWith("/WebKitWebProcess"));
    const before = web.map((p) => ticks(p.pid));
    await pause(200);
    return web.some((p, i) => ((ticks(p.pid) - before[i]) * 1000) / perSecond >= 150);
  });
}
