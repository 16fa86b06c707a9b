// Settings in the real window (WebKitGTK): Ctrl+, opens it, the toolbar's
// settings button closes it by shrinking it back into the button, and a
// pane whose content fails to draw closes it with a notice, after which
// the next opening draws it afresh; and settings changed in its panes take
// effect in the application and last to the next start.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { endApp, sessionHome, startApp, waitFor } from "./window-harness.mjs";

const shown = (driver) =>
  driver.executeScript(`
    const p = document.querySelector(".settings-panel");
    if (!p) return "closed";
    if (p.classList.contains("closing")) return "closing";
    return p.querySelector('[role="tabpanel"]').getAttribute("data-section");`);
const notices = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice .notice-text"), (n) => n.textContent)`);

describe("Settings in the window", { timeout: 120000 }, () => {
  let app;
  before(async () => {
    app = await startApp();
    await waitFor("the page to draw its document", () => app.driver.executeScript("return !!document.querySelector('#tessarel-app .document:not([hidden]) .ProseMirror')"));
  });
  after(async () => {
    await app?.close();
  });

  const ctrlComma = () => app.driver.actions().keyDown(Key.CONTROL).sendKeys(",").keyUp(Key.CONTROL).perform();

  it("opens on Ctrl+, and closes from the toolbar's button, shrinking back into it", async () => {
    const { driver } = app;
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror")).click();
    await ctrlComma();
    await waitFor("Settings to open", async () => (await shown(driver)) === "appearance", 10000);
    assert.equal(await driver.executeScript("return document.querySelector('.settings-panel').getAttribute('aria-label')"), "Settings");
    // Every script-driven animation of the panel from now on, with its keyframes.
    await driver.executeScript(`
      window.panelMoves = [];
      const animate = (window.plainAnimate = Element.prototype.animate);
      Element.prototype.animate = function (frames, options) {
        if (this.classList.contains("settings-panel")) window.panelMoves.push({ frames: JSON.parse(JSON.stringify(frames)), panel: this.getBoundingClientRect().toJSON() });
        return animate.call(this, frames, options);
      };`);
    const button = await driver.executeScript("return document.querySelector('.toolbar [data-action=\"settings.open\"]').getBoundingClientRect().toJSON()");
    await driver.findElement(By.css('.toolbar [data-action="settings.open"]')).click();
    await waitFor("Settings to close", async () => (await shown(driver)) === "closed", 10000);
    const moves = await driver.executeScript("return window.panelMoves");
    const shrink = moves.find((m) => m.frames.some((f) => typeof f.transform === "string" && f.transform !== "none"));
    assert.ok(shrink, `a move of the panel: ${JSON.stringify(moves)}`);
    const end = shrink.frames[shrink.frames.length - 1].transform;
    const [dx, dy, sx, sy] = end.match(/-?[\d.]+(e-?\d+)?/g).map(Number);
    const p = shrink.panel;
    // It ends on the button: the centres meet and the panel takes the button's size (or the least scale).
    assert.ok(Math.abs(p.left + p.width / 2 + dx - (button.left + button.width / 2)) < 1, `across: ${end}`);
    assert.ok(Math.abs(p.top + p.height / 2 + dy - (button.top + button.height / 2)) < 1, `down: ${end}`);
    assert.ok(Math.abs(sx - Math.max(button.width / p.width, 0.18)) < 0.001, `scale across: ${end}`);
    assert.ok(Math.abs(sy - Math.max(button.height / p.height, 0.12)) < 0.001, `scale down: ${end}`);
    await driver.executeScript("Element.prototype.animate = window.plainAnimate");
  });

  it("closes with a notice when a pane fails to draw, and draws it afresh at the next opening", async () => {
    const { driver } = app;
    await driver.executeScript("window.tessarelFailingPane = 'about'");
    await driver.executeScript("window.dispatchEvent(new CustomEvent('tessarel-settings', { detail: { pane: 'about' } }))");
    await waitFor("the notice", async () => (await notices(driver)).includes("Settings could not be shown, and was closed."), 10000);
    assert.equal(await shown(driver), "closed");
    await driver.executeScript("delete window.tessarelFailingPane");
    await ctrlComma();
    // Drawn afresh: on the first section again, its rail whole.
    await waitFor("Settings to open again", async () => (await shown(driver)) === "appearance", 10000);
    assert.equal(await driver.executeScript("return document.querySelectorAll('.settings-rail [role=tab]').length"), 7);
    await ctrlComma();
    await waitFor("Settings to close", async () => (await shown(driver)) === "closed", 10000);
  });
});

describe("settings changed in the window", { timeout: 180000 }, () => {
  const arabic = JSON.parse(readFileSync(new URL("../../src/editor/language/catalogs/ar.json", import.meta.url), "utf8"));
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  const chrome = (driver) =>
    driver.executeScript(`return {
      dir: document.documentElement.dir,
      lang: document.documentElement.lang,
      settings: document.querySelector('.toolbar [data-action="settings.open"]')?.getAttribute("aria-label") ?? document.querySelector('.toolbar [data-action="settings.open"]')?.title,
      stored: localStorage.getItem("tessarelLanguage"),
    }`);
  const shownText = (driver) => driver.executeScript("return document.querySelector('#tessarel-app .document:not([hidden]) .ProseMirror')?.textContent ?? null");
  const drawn = (driver) => waitFor("the page to draw its document", async () => (await shownText(driver)) !== null);

  it("keeps Arabic, chosen in Appearance, and starts with no document once Editor says so", async () => {
    home = sessionHome();
    app = await startApp({ home });
    let { driver } = app;
    await drawn(driver);
    // The first start shows the tour.
    assert.ok((await shownText(driver)).length > 100, "the tour at the first start");
    await driver.executeScript("window.dispatchEvent(new CustomEvent('tessarel-settings', { detail: { pane: 'appearance' } }))");
    await waitFor("the Language row", async () => (await driver.findElements(By.css('.settings-language [data-value="ar"]'))).length === 1, 10000);
    await driver.findElement(By.css('.settings-language [data-value="ar"]')).click();
    await waitFor("the chrome in Arabic", async () => {
      const now = await chrome(driver);
      return now.dir === "rtl" && now.lang === "ar" && now.stored === "ar";
    }, 10000);
    assert.equal(await driver.executeScript("return document.querySelector('.settings-title').textContent"), arabic["Settings"]);
    assert.equal(await driver.executeScript("return getComputedStyle(document.querySelector('.toolbar')).direction"), "rtl");
    const before = await chrome(driver);
    assert.equal(before.settings, arabic["Settings"]);

    await driver.findElement(By.css('.settings-rail [data-section="editor"]')).click();
    await waitFor("the Editor pane", async () => (await driver.findElements(By.css('.settings-on-start [data-value="none"]'))).length === 1, 10000);
    await driver.findElement(By.css('.settings-on-start [data-value="none"]')).click();
    assert.equal(await driver.executeScript("return localStorage.getItem('tessarel.onStart')"), "none");

    await app.close();
    app = await startApp({ home });
    ({ driver } = app);
    await drawn(driver);
    assert.deepEqual(await chrome(driver), before);
    assert.equal(await driver.executeScript("return getComputedStyle(document.querySelector('.toolbar')).direction"), "rtl");
    // No document: the tour is not opened, an empty page stands in for the start panel.
    const written = await driver.executeScript(
      "return Array.from(document.querySelectorAll('#tessarel-app .document:not([hidden]) .ProseMirror :is(p, h1, h2, h3, h4, li)'), (b) => b.textContent)",
    );
    assert.deepEqual(written, [""]);
  });
});
