// The real window: a version kept of a document named on the command line
// is written into its file at once, is there after the program has quit
// and started anew, and puts its text back over what was saved since.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const opening = "The first line";
const fileText = (text) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!name || !text) return null;
    return { name: name.textContent, text: Array.from(text.querySelectorAll("p"), (p) => p.textContent) };`);
}

// A real pointer click at the middle of an element, once it is enabled,
// uncovered, inside the window and has kept its place for 300 ms (the side panel slides in as
// it opens).
async function press(driver, element) {
  let last = "";
  await waitFor("the element to stand still in the window", async () => {
    const [x, y, w, h, width, height, reached] = await driver.executeScript(`
      const el = arguments[0];
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      return [r.x, r.y, r.width, r.height, innerWidth, innerHeight, !el.disabled && !!hit && el.contains(hit)];`, element);
    const rect = JSON.stringify([x, y, w, h]);
    const still = rect === last && reached && w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= width && y + h <= height;
    last = rect;
    if (!still) await new Promise((resolve) => setTimeout(resolve, 300));
    return still;
  });
  await driver.actions().move({ origin: element }).click().perform();
}

const onDisk = (file) => {
  const saved = JSON.parse(readFileSync(file, "utf8"));
  const words = (doc) => doc.content.map((b) => (b.content ?? []).map((t) => t.text).join(""));
  return { text: words(saved.doc), versions: saved.versions.map((v) => [v.name, words(v.doc)]) };
};

describe("versions in the window", { timeout: 150000 }, () => {
  let dir;
  let file;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-versions-")));
    file = path.join(dir, "Paper.tsrl");
    writeFileSync(file, fileText(opening));
    home = sessionHome();
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("keeps a version into the file, has it after a restart, and restores it", async () => {
    app = await startApp({ args: [file], home });
    let { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "Paper.tsrl");
    await press(driver, await driver.findElement(By.css('[data-action="panel.versions"]')));
    const name = await waitFor("the versions panel", async () => (await driver.findElements(By.css(".versions-panel .ver-name")))[0] ?? false);
    await name.sendKeys("First");
    await press(driver, await driver.findElement(By.css(".ver-keep-btn")));
    await waitFor("the version in the file", async () => onDisk(file).versions.length === 1).catch(async (e) => {
      console.log("The panel, the name field, the notices and the focus when the version did not reach the file:", await driver.executeScript(`return [document.querySelector(".versions-panel")?.textContent, document.querySelector(".ver-name")?.value, Array.from(document.querySelectorAll(".notice-text"), (n) => n.textContent), document.activeElement?.outerHTML.slice(0, 100)]`));
      throw e;
    });
    assert.deepEqual(onDisk(file), { text: [opening], versions: [["First", [opening]]] });

    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    // Keys through the same input source as the pointer, which holds no key since.
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
    await driver.actions().sendKeys(" and more").perform();
    await waitFor("the unsaved mark", async () => (await shown(driver)).name === "Paper.tsrl•");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "Paper.tsrl");
    assert.deepEqual(onDisk(file), { text: [`${opening} and more`], versions: [["First", [opening]]] });
    await app.close();

    app = await startApp({ args: [file], home });
    ({ driver } = app);
    await waitFor("the document to open again", async () => (await shown(driver))?.name === "Paper.tsrl");
    assert.deepEqual((await shown(driver)).text, [`${opening} and more`]);
    if ((await driver.findElements(By.css(".versions-panel"))).length === 0) await press(driver, await driver.findElement(By.css('[data-action="panel.versions"]')));
    const card = await waitFor("the kept version listed", async () => (await driver.findElements(By.css(".version-card .ver-title")))[0] ?? false);
    assert.deepEqual(await driver.executeScript(`return Array.from(document.querySelectorAll(".version-card .ver-name-text"), (n) => n.textContent)`), ["First"]);
    await press(driver, card);
    const restore = await waitFor("the version opened", async () => (await driver.findElements(By.css(".ver-restore")))[0] ?? false);
    await press(driver, restore);
    await waitFor("the version's text", async () => (await shown(driver)).text.join() === opening);
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "Paper.tsrl" && onDisk(file).text.join() === opening);
    assert.deepEqual(onDisk(file), { text: [opening], versions: [["First", [opening]]] });
  });
});
