// The real window: a master document beside the files of its two chapters
// opens with both chapters shown under their heads; a head opens its
// chapter in a tab; typing inside a chapter's body in the master changes
// nothing and says where the chapter is edited; saved and opened again,
// the master holds no chapter content and the chapter files are as they were.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const para = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });
const fileOf = (content) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }, null, 2);

// The shown document's name, its chapters (state, head, body text), and its
// own paragraphs outside the chapters.
async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!name || !text) return null;
    const chapters = Array.from(text.querySelectorAll(".doc-child"), (c) => ({
      path: c.dataset.path,
      state: c.dataset.state,
      head: c.querySelector(".doc-child-head").textContent,
      body: c.querySelector(".doc-child-body").textContent,
    }));
    const own = Array.from(text.querySelectorAll("p"), (p) => p.closest(".doc-child") ? null : p.textContent).filter((t) => t !== null);
    return { name: name.textContent, chapters, own };`);
}

const notices = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice:not(.opening) .notice-text"), (n) => n.textContent)`);

describe("chapters in the window", { timeout: 150000 }, () => {
  let dir;
  let home;
  let app;
  let master;
  let one;
  let two;
  let oneText;
  let twoText;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-chapters-")));
    home = sessionHome();
    mkdirSync(path.join(dir, "ch"));
    master = path.join(dir, "Thesis.tsrl");
    one = path.join(dir, "ch", "one.tsrl");
    two = path.join(dir, "two.tsrl");
    oneText = fileOf([para("Words of the first chapter.")]);
    twoText = fileOf([para("Words of the second chapter.")]);
    writeFileSync(one, oneText);
    writeFileSync(two, twoText);
    writeFileSync(master, fileOf([
      para("The master's opening."),
      { type: "child", attrs: { path: "ch/one.tsrl", title: "" } },
      { type: "child", attrs: { path: "two.tsrl", title: "Second" } },
      para("The master's close."),
    ]));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("shows the chapters, keeps their bodies from typing, opens one from its head, and saves the master without them", async () => {
    app = await startApp({ args: [master], home });
    const { driver } = app;
    const chaptersShown = [
      { path: "ch/one.tsrl", state: "read", head: "one.tsrl", body: "Words of the first chapter." },
      { path: "two.tsrl", state: "read", head: "Second", body: "Words of the second chapter." },
    ];
    await waitFor("the master and its chapters", async () => (await shown(driver))?.chapters.every((c) => c.state === "read") && (await shown(driver)).chapters.length === 2);
    assert.deepEqual(await shown(driver), { name: "Thesis.tsrl", chapters: chaptersShown, own: ["The master's opening.", "The master's close."] });

    // Real keys typed inside the first chapter's body.
    const body = await driver.findElement(By.css(".document:not([hidden]) .doc-child-body p"));
    await body.click();
    await driver.actions().sendKeys("zz").perform();
    await driver.actions().sendKeys(Key.BACK_SPACE, Key.BACK_SPACE, Key.BACK_SPACE).perform();
    await waitFor("the notice", async () => (await notices(driver)).includes("This chapter is edited in its own file. Click its head to open it there."));
    assert.deepEqual(await shown(driver), { name: "Thesis.tsrl", chapters: chaptersShown, own: ["The master's opening.", "The master's close."] });

    // The head opens the chapter in a tab of its own, where it is edited.
    await driver.findElement(By.css(".document:not([hidden]) .doc-child-head")).click();
    await waitFor("the chapter's tab", async () => (await shown(driver))?.name === "one.tsrl");
    assert.deepEqual((await shown(driver)).own, ["Words of the first chapter."]);
    const tabs = await driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab"), (t) => t.textContent)`);
    // The chapter's tab comes after its master's (the start's own tab may stand first).
    assert.deepEqual(tabs.map((t) => t.replace(/\s*•$/, "")).filter((t) => t !== "Untitled"), ["Thesis.tsrl", "one.tsrl"]);

    // Back in the master: a word of its own, saved with Ctrl+S.
    await driver.findElement(By.xpath("//button[contains(@class,'document-tab') and starts-with(normalize-space(.), 'Thesis.tsrl')]")).click();
    await waitFor("the master again", async () => (await shown(driver))?.name === "Thesis.tsrl");
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).perform();
    await driver.actions().sendKeys("Now: ").perform();
    await waitFor("the unsaved mark", async () => (await shown(driver)).name === "Thesis.tsrl•");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "Thesis.tsrl");

    const saved = JSON.parse(readFileSync(master, "utf8"));
    assert.deepEqual(saved.doc.content.map((b) => (b.type === "child" ? { child: b.attrs.path, content: b.content ?? null } : b.content.map((t) => t.text).join(""))), [
      "Now: The master's opening.",
      { child: "ch/one.tsrl", content: null },
      { child: "two.tsrl", content: null },
      "The master's close.",
    ]);
    assert.equal(JSON.stringify(saved).includes("Words of"), false);
    assert.equal(readFileSync(one, "utf8"), oneText);
    assert.equal(readFileSync(two, "utf8"), twoText);

    // Opened again, the chapters are read from their files once more.
    await app.close();
    app = await startApp({ args: [master], home });
    await waitFor("the master once more", async () => {
      const s = await shown(app.driver);
      return s?.name === "Thesis.tsrl" && s.chapters.length === 2 && s.chapters.every((c) => c.state === "read");
    });
    assert.deepEqual((await shown(app.driver)).chapters, chaptersShown);
    assert.equal(readFileSync(one, "utf8"), oneText);
    assert.equal(readFileSync(two, "utf8"), twoText);
  });
});
