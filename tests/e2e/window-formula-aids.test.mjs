// The typing aids of formulas in the real window: the completion list of a
// command name, in each interface language, and Latin letters from the
// Israeli keyboard layout pressed as real keys, on a display of the test's
// own: the layout is a setting of the whole display.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { programsOf, sessionHome, startApp, startDisplay, waitFor, x11 } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

const inFormula = (driver) => driver.executeScript("return document.activeElement?.classList.contains('math-core-input')");
const formulaTex = (driver) => driver.executeScript("return document.querySelector('.document:not([hidden]) .math-inline')?.getAttribute('aria-label') ?? null");

// The shown completion list: its box, the pending name's box, the window's
// size, and each row's name, group and mark.
const shownList = (driver) => driver.executeScript(`
  const list = document.querySelector(".math-core-complete-list");
  if (!list || list.hidden) return null;
  const pending = [...document.querySelectorAll(".math-core")].map((r) => r.shadowRoot?.querySelector("[data-pending]")).find(Boolean);
  const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
  // Where the list is laid out, without the arrival's motion, which moves
  // it for a moment (and stands still while the window is not drawn).
  const laid = { left: list.offsetLeft, right: list.offsetLeft + list.offsetWidth, top: list.offsetTop, bottom: list.offsetTop + list.offsetHeight };
  return {
    box: laid,
    pending: pending ? box(pending) : null,
    window: { width: innerWidth, height: innerHeight },
    rows: [...list.querySelectorAll(".math-core-complete-item")].map((r) => ({
      name: r.querySelector(".math-core-complete-name").textContent,
      typed: r.querySelector(".math-core-complete-name").firstChild.textContent,
      from: r.querySelector(".math-core-complete-from").textContent,
      on: r.classList.contains("on"),
    })),
  };`);

async function openFile(driver, name) {
  await waitFor("the document to open", async () => (await driver.executeScript(
    "return document.querySelector('.document:not([hidden]) .document-head')?.textContent")) === name);
}

async function setLanguage(driver, code) {
  await driver.executeScript(`localStorage.setItem("tessarelLanguage", arguments[0]);`, code);
  await driver.executeScript("window.__beforeReload = true; location.reload()");
  await waitFor("the page booted again", () =>
    driver.executeScript("return !window.__beforeReload && document.readyState === 'complete' && !!window.__TESSAREL__ && document.documentElement.lang === arguments[0]", code));
}

// Into a new inline formula at the end of the paragraph.
async function intoFormula(driver) {
  const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
  await text.click();
  await text.sendKeys(Key.chord(Key.CONTROL, Key.END), " ");
  await driver.actions().keyDown(Key.CONTROL).sendKeys("m").keyUp(Key.CONTROL).perform();
  await waitFor("the inline formula to take the keys", () => inFormula(driver));
}

describe("typing aids in formulas in the window", { timeout: 150000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-formula-aids-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("offers \\alpha for \\al under the name and inside the window, its groups in English, Hebrew and Arabic, and Tab and space finish it", async () => {
    const file = path.join(dir, "Completion.tsrl");
    const home = sessionHome();
    const greek = { en: "Greek", he: "יווניות", ar: "يونانية" };
    try {
      for (const [code, paragraph] of [["en", "Let"], ["he", "יהי"], ["ar", "ليكن"]]) {
        writeFileSync(file, fileText(paragraph));
        app = await startApp({ args: [file], home });
        const { driver } = app;
        await openFile(driver, "Completion.tsrl");
        if (code !== "en" || (await driver.executeScript("return document.documentElement.lang")) !== "en") await setLanguage(driver, code);
        await openFile(driver, "Completion.tsrl");
        await intoFormula(driver);
        await driver.actions().sendKeys("\\al").perform();
        await waitFor("the completion list", async () => {
          const l = await shownList(driver);
          return l?.rows.some((r) => r.name === "\\alpha") && l.pending;
        });
        // Read once the list stands still: two readings a little apart agree.
        let seen = null;
        const list = await waitFor("the completion list in its place", async () => {
          const l = await shownList(driver);
          const same = seen && JSON.stringify(seen) === JSON.stringify(l);
          seen = l;
          if (!same) await driver.sleep(100);
          return same ? l : null;
        });
        const alpha = list.rows.find((r) => r.name === "\\alpha");
        assert.deepEqual([alpha.typed, alpha.from], ["\\al", greek[code]], code);
        assert.ok(list.rows.some((r) => r.name === "\\aleph"), code);
        assert.ok(list.rows.length <= 8, code);
        // Under the drawn name, and wholly inside the window.
        assert.ok(list.box.top >= list.pending.bottom, `${code}: ${JSON.stringify(list)}`);
        assert.ok(list.box.left >= 0 && list.box.right <= list.window.width && list.box.bottom <= list.window.height, `${code}: ${JSON.stringify(list)}`);
        for (let i = 0; i < 8 && !(await shownList(driver)).rows.find((r) => r.on && r.name === "\\alpha"); i++) {
          await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
          await driver.sleep(50);
        }
        assert.ok((await shownList(driver)).rows.find((r) => r.on)?.name === "\\alpha", code);
        await driver.actions().sendKeys(Key.TAB).perform();
        await waitFor("the name completed", async () =>
          (await driver.executeScript("return [...document.querySelectorAll('.math-core')].map((r) => r.shadowRoot?.querySelector('[data-pending]')).find(Boolean)?.textContent ?? ''")).includes("alpha"));
        await driver.actions().sendKeys(Key.SPACE).perform();
        await waitFor("\\alpha written and drawn", async () =>
          (await formulaTex(driver)) === "\\alpha" &&
          driver.executeScript("return document.querySelector('.document:not([hidden]) .math-inline')?.shadowRoot?.textContent.includes('α')"));
        await app.close();
        app = null;
      }
    } finally {
      // The program ends before its folders go.
      await app?.close();
      app = null;
      rmSync(home, { recursive: true, force: true, maxRetries: 5 });
    }
  });

  it("types a from the key of a on the Israeli layout, keeps the Hebrew letter in \\text{…}, and types it everywhere with the Latin keys off", async () => {
    // Every other suite of the run types on the run's display while this
    // one may be ended half-way, its layout still Hebrew: the layout changes
    // only on a display that goes with this test.
    const display = await startDisplay();
    const onDisplay = (args) => x11(args, 20000, display.env);
    const setxkbmap = (...args) => execFileSync("setxkbmap", args, { timeout: 10000, env: display.env });
    try {
      const layoutBefore = /layout:\s*(\S+)/.exec(execFileSync("setxkbmap", ["-query"], { timeout: 10000, encoding: "utf8", env: display.env }))?.[1] ?? "us";
      const file = path.join(dir, "Keys.tsrl");
      writeFileSync(file, fileText("Let"));
      app = await startApp({ args: [file], env: { DISPLAY: display.env.DISPLAY, XAUTHORITY: undefined } });
      const { driver } = app;
      const [pid] = programsOf(app.home);
      await openFile(driver, "Keys.tsrl");
      // No window manager gives the window the keyboard: done as one would.
      await onDisplay(["focus", String(pid)]);
      await waitFor("the window holding the keyboard", async () => (await onDisplay(["focused", String(pid)])).trim() !== "");
      await intoFormula(driver);
      // The layout changes for the program as for any X client; its keys are
      // read once the server has told it, so each press waits for the last one's letter.
      const pressHebrew = async (letter, want) => {
        setxkbmap("il");
        try {
          await driver.sleep(300);
          await onDisplay(["type", letter]);
          await waitFor(`the formula to read ${want}`, async () => (await formulaTex(driver)) === want);
        } finally {
          setxkbmap(layoutBefore);
        }
        await driver.sleep(300);
      };
      try {
        await pressHebrew("ש", "a");
        await driver.actions().sendKeys("\\text{").perform();
        await waitFor("the formula's prose", async () => (await formulaTex(driver)) === "a\\text{}");
        await pressHebrew("ש", "a\\text{ש}");
        await driver.actions().sendKeys("}").perform();
        await driver.executeScript(`localStorage.setItem("tessarel.formulas.latinKeys", "off");`);
        await pressHebrew("ש", "a\\text{ש}ש");
      } finally {
        setxkbmap(layoutBefore);
      }
    } finally {
      // The program leaves the display before the display goes.
      await app?.close();
      app = null;
      await display.close();
    }
  });
});
