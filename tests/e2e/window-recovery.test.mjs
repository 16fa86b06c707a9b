// Unsaved work in the real window: a document that was never saved is kept
// in the recovery folder at the chosen pace, with autosave on or off, and
// after the program is killed the next start offers it back, unsaved.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { crash, newDocument, endApp, programsOf, recoveryCopies, recoveryFolder, sessionHome, startApp, waitFor, x11, shownCard, chooseInCard } from "./window-harness.mjs";

const copies = recoveryCopies;
const copyText = (home, name) => readFileSync(path.join(recoveryFolder(home), name), "utf8");

async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    return name && text ? { name: name.textContent, text: Array.from(text.querySelectorAll("p"), (p) => p.textContent) } : null;`);
}



/** Stores the autosave setting as a settings page of the program does, and tells the page. */
const setAutosave = (driver, setting) =>
  driver.executeScript(
    `localStorage.setItem("tessarel.autosave", arguments[0]);
     window.dispatchEvent(new StorageEvent("storage", { key: "tessarel.autosave" }));`,
    JSON.stringify(setting),
  );

describe("unsaved work in the window", { timeout: 120000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  for (const on of [true, false]) {
    it(`with autosave ${on ? "on" : "off"}, an untitled document killed after its copy was kept comes back unsaved`, async () => {
      home = sessionHome();
      app = await startApp({ home });
      const { driver } = app;
      await waitFor("the first document", async () => (await shown(driver))?.name === "Untitled");
      await newDocument(driver);
      await setAutosave(driver, { on, pace: "eager" });
      const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
      await text.click();
      await text.sendKeys("Never saved");
      await waitFor("the unsaved mark", async () => (await shown(driver)).name === "Untitled•");

      // The eager pace keeps a copy within 5 s; the test waits for the copy
      // itself rather than for the time.
      const [file] = await waitFor(
        "the copy in the recovery folder",
        async () => {
          const names = copies(home);
          return names.length === 1 && copyText(home, names[0]).includes("Never saved") && names;
        },
        10000,
      );
      // The second document of the run: the first is the tour.
      assert.match(file, /^doc2-[0-9a-z]+\.json$/);
      const kept = JSON.parse(copyText(home, file));
      assert.deepEqual(Object.keys(kept), ["id", "name", "path", "at", "doc"]);
      assert.deepEqual([kept.id, kept.name, kept.path], [file.slice(0, -".json".length), "Untitled", null]);
      await crash(app);

      app = await startApp({ home });
      const restarted = app.driver;
      const asked = await waitFor("the offer of the copy", () => shownCard(restarted, ".recovery-card"));
      assert.deepEqual(asked, {
        title: "Unsaved work was left behind",
        rows: ["Untitled"],
        buttons: ["Not now", "Discard", "Bring it back"],
      });
      await chooseInCard(restarted, "Bring it back");
      await waitFor("the document to come back", async () => (await shown(restarted))?.name === "Untitled•");
      assert.deepEqual(await shown(restarted), { name: "Untitled•", text: ["Never saved"] });
      await waitFor("the copy to be forgotten", async () => copies(home).length === 0);

      if (!on) {
        await crash(app);
        app = null;
        return;
      }
      // Kept again while it stays unsaved, under the same id; "Discard" at
      // the close forgets it, and the program ends.
      const again = await restarted.findElement(By.css(".document:not([hidden]) .ProseMirror"));
      await again.click();
      await again.sendKeys(" twice");
      await setAutosave(restarted, { on: true, pace: "eager" });
      await waitFor("the copy kept again", async () => copies(home).join() === file && copyText(home, file).includes("twice"));
      const [pid] = programsOf(home);
      await x11(["close", String(pid), "Untitled • — Tessarel"]);
      await waitFor("the close question", async () => (await restarted.executeScript(`return document.querySelector(".modal-card .modal-title")?.textContent ?? null`)) === "Unsaved changes");
      await chooseInCard(restarted, "Discard").catch(() => {});
      await waitFor("the program to end", async () => programsOf(home).length === 0);
      assert.deepEqual(copies(home), []);
    });
  }

  it("bringing back two of three forgets all three, unless one of the two cannot be read", async () => {
    home = sessionHome();
    mkdirSync(recoveryFolder(home), { recursive: true, mode: 0o700 });
    const doc = (words) => ({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: words }] }] });
    const write = (id, entry) => writeFileSync(path.join(recoveryFolder(home), `${id}.json`), JSON.stringify({ id, ...entry }));
    const now = Date.now();
    write("doc1-a", { name: "First", path: null, at: now - 60_000, doc: doc("first words") });
    write("doc2-a", { name: "Second", path: null, at: now - 120_000, doc: doc("second words") });
    // Listed (it has all a listing needs) but it cannot be read back whole.
    write("doc3-a", { name: "Third", path: null, at: now - 180_000 });

    const untickAndBringBack = async (driver, row) => {
      await waitFor("the offer", () => shownCard(driver, ".recovery-card"));
      await driver.executeScript(`document.querySelectorAll(".recovery-row input")[arguments[0]].click()`, row);
      await waitFor("two ticked", async () => (await shownCard(driver, ".recovery-card")).buttons.includes("Bring back 2"));
      await chooseInCard(driver, "Bring back 2");
    };
    const tabs = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent)`);

    // The readable first and the unreadable third: the first comes back, and
    // every copy stays for another try.
    app = await startApp({ home });
    assert.deepEqual((await waitFor("the offer", () => shownCard(app.driver, ".recovery-card"))).rows, ["First", "Second", "Third"]);
    await untickAndBringBack(app.driver, 1);
    await waitFor("the first to come back", async () => (await shown(app.driver))?.name === "First•");
    assert.deepEqual(await shown(app.driver), { name: "First•", text: ["first words"] });
    assert.deepEqual(copies(home), ["doc1-a.json", "doc2-a.json", "doc3-a.json"]);
    await crash(app);

    // Without the unreadable one, the two ticked come back and all three go.
    rmSync(path.join(recoveryFolder(home), "doc3-a.json"));
    write("doc3-a", { name: "Third", path: null, at: now - 180_000, doc: doc("third words") });
    app = await startApp({ home });
    await untickAndBringBack(app.driver, 1);
    await waitFor("two tabs", async () => (await tabs(app.driver)).length === 2);
    assert.deepEqual(await tabs(app.driver), ["First •", "Third •"]);
    await waitFor("every copy to be forgotten", async () => copies(home).length === 0);
    await crash(app);
    app = null;
  });
});
