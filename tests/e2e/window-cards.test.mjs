// Modal cards in the real window (WebKitGTK), styled by the application's
// own sheets: the card test page's script is run inside the running
// program's page, two trapping cards are opened over each other and driven
// with real keys, and a picture of them is kept in the test's own output
// folder.
import assert from "node:assert/strict";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { buildScriptPage } from "./script-page.mjs";
import { repoRoot, startApp, waitFor, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-cards");

const focus = (driver) =>
  driver.executeScript(`
    const el = document.activeElement;
    const card = el && el.closest(".modal-card");
    const what = (el && (el.getAttribute("name") || el.id || el.textContent.trim() || el.tagName)) || "";
    return (card ? (card.id || "ask") : "page") + ":" + what;`);

describe("cards in the window", { timeout: 120000 }, () => {
  let built;
  let app;
  before(async () => {
    built = await buildScriptPage("cards");
    app = await startApp();
    await waitFor("the page to draw its document", () => app.driver.executeScript("return !!document.querySelector('#tessarel-app .ProseMirror')"));
    // The page's own sheets style the cards: only the script goes in.
    await app.driver.executeScript(built.script);
    await waitFor("the card test page", () => app.driver.executeScript("return !!document.getElementById('open-lower')"));
  });
  after(async () => {
    await app?.close();
    if (built) rmSync(built.dir, { recursive: true, force: true });
  });

  const press = (...keys) => app.driver.actions().sendKeys(...keys).perform();
  const shiftTab = () => app.driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();

  it("cycles Tab inside the upper of two cards, closes only it on Escape, and gives the focus back inside the lower", async () => {
    const { driver } = app;
    await driver.findElement(By.id("open-lower")).click();
    await waitFor("the lower card to take the focus", async () => (await focus(driver)) === "lower:macro");
    await driver.findElement(By.css('#lower button[name="ask"]')).click();
    await waitFor("the question to take the focus", async () => (await focus(driver)) === "ask:INPUT");

    const visits = [];
    for (let i = 0; i < 4; i++) {
      await press(Key.TAB);
      visits.push(await focus(driver));
    }
    assert.deepEqual(visits, ["ask:Cancel", "ask:Remove", "ask:INPUT", "ask:Cancel"]);
    const back = [];
    for (let i = 0; i < 3; i++) {
      await shiftTab();
      back.push(await focus(driver));
    }
    assert.deepEqual(back, ["ask:INPUT", "ask:Remove", "ask:Cancel"]);

    // Both cards drawn and settled: the picture of the stack.
    await waitFor("the cards' arrival to end", () =>
      driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running')"),
    );
    // A control reached by Tab shows the focus ring, though the card moved the focus by script.
    assert.equal(await driver.executeScript("return document.activeElement.matches(':focus-visible')"), true);
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "two-cards.png"), await pageShot(app));

    await press(Key.ESCAPE);
    await waitFor("the question to leave", () => driver.executeScript("return document.querySelectorAll('.modal-card').length === 1"));
    assert.deepEqual(await driver.executeScript("return window.cardsTest.log.answers"), [null]);
    assert.equal(await focus(driver), "lower:ask");
    assert.equal(await driver.executeScript("return document.body.classList.contains('behind-card')"), true);

    await press(Key.ESCAPE);
    await waitFor("the lower card to leave", () => driver.executeScript("return document.querySelectorAll('.modal-card').length === 0"));
    assert.equal(await focus(driver), "page:open-lower");
    assert.equal(await driver.executeScript("return document.body.classList.contains('behind-card')"), false);
  });

  it("draws the light desk from the tokens, the dark one with data-theme, and follows an accent set on the body", async () => {
    const { driver } = app;
    const read = () =>
      driver.executeScript(`
        const s = getComputedStyle(document.body);
        return [s.getPropertyValue("--bg").trim(), s.backgroundColor, s.getPropertyValue("--note-tint").trim(), s.getPropertyValue("--focus-ring").trim()];`);
    const [bg, paint, tint, ring] = await read();
    assert.deepEqual([bg, paint], ["#f5f4f1", "rgb(245, 244, 241)"]);
    await driver.executeScript("document.body.setAttribute('data-theme', 'dark')");
    // The window's background eases to the new theme's.
    await waitFor("the dark desk", async () => (await read())[1] === "rgb(20, 23, 27)", 10000);
    assert.deepEqual((await read()).slice(0, 2), ["#14171b", "rgb(20, 23, 27)"]);
    await driver.executeScript("document.body.setAttribute('data-theme', 'light'); document.body.style.setProperty('--accent', '#aa3300')");
    const [, , themedTint, themedRing] = await read();
    assert.notEqual(themedTint, tint);
    assert.notEqual(themedRing, ring);
    assert.ok(themedTint.toLowerCase().includes("#aa3300") || themedTint.includes("170, 51, 0"), themedTint);
  });
});
