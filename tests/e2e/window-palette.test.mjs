// The real window: Ctrl+K opens the palette, "bold" and Enter make the
// selected word bold, a Hebrew word for formula lists both equation
// commands, a word of the document gives rows under "In this document" and
// Enter on one selects it there, and the palette call of the command table
// opens the palette instead of saying it is not available.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

const notices = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice .notice-text"), (n) => n.textContent)`);
const rows = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".palette-row"), (r) => ({ id: r.dataset.id, label: r.querySelector(".palette-label").textContent }))`);
const groups = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".palette-group"), (g) => g.textContent)`);
const open = (driver) => driver.executeScript(`return document.querySelector(".palette-panel") !== null`);

describe("the command palette in the window", { timeout: 150000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-palette-")));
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

  it("runs, lists and finds from Ctrl+K, and opens from the palette call", async () => {
    const file = path.join(dir, "Limits.tsrl");
    writeFileSync(file, fileText("Every sequence converges"));
    app = await startApp({ home });
    await app.driver.executeScript(
      `localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds: [{ key: "C-M-y", command: "command-execute" }], unbinds: [], from: "" }));`,
    );
    await app.close();

    app = await startApp({ args: [file], home });
    const { driver } = app;
    const paragraph = ".document:not([hidden]) .ProseMirror p";
    await waitFor("the document", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent === "Every sequence converges"`));
    await driver.findElement(By.css(paragraph)).click();
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await driver.actions().keyDown(Key.SHIFT).sendKeys(...Array(9).fill(Key.ARROW_LEFT)).keyUp(Key.SHIFT).perform();
    const selected = () => driver.executeScript(`return String(getSelection())`);
    await waitFor("the word selected", async () => (await selected()) === "converges", 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await selected())}`));

    const ctrlK = () => driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
    const field = async () => {
      await waitFor("the palette's field", async () => driver.executeScript(`return document.activeElement?.classList.contains("palette-field")`), 5000);
      return driver.findElement(By.css(".palette-field"));
    };

    // Select, Ctrl+K, "bold", Enter: the word is bold.
    await ctrlK();
    await (await field()).sendKeys("bold");
    await waitFor("Bold first", async () => (await rows(driver))[0]?.id === "mark.bold", 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await rows(driver))}`));
    await (await field()).sendKeys(Key.ENTER);
    await waitFor("the word in bold", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)} + " strong")?.textContent === "converges"`), 5000);
    assert.equal(await open(driver), false);

    // A Hebrew word for formula finds both equation commands.
    await ctrlK();
    await (await field()).sendKeys("נוסחה");
    await waitFor("the equation commands", async () => {
      const labels = (await rows(driver)).map((r) => r.label);
      return labels.includes("Display equation") && labels.includes("Inline equation");
    }, 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await rows(driver))}`));
    await (await field()).sendKeys(Key.ESCAPE);
    await waitFor("the palette closed", async () => !(await open(driver)), 5000);

    // A word of the document: rows in it, and Enter selects the first there.
    await ctrlK();
    await (await field()).sendKeys("sequence");
    await waitFor("the finds", async () => (await groups(driver))[0] === "In this document", 5000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ groups: await groups(driver), rows: await rows(driver) })}`),
    );
    const first = (await rows(driver))[0];
    assert.ok(first.id.startsWith("find.at."), JSON.stringify(first));
    assert.equal(first.label, "Every sequence converges");
    await (await field()).sendKeys(Key.ENTER);
    await waitFor("the find selected", async () => (await selected()) === "sequence", 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await selected())}`));

    // The palette call of the command table, on the user's keys, opens it.
    await driver.findElement(By.css(paragraph)).click();
    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys("y").keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await field();
    const said = await notices(driver);
    assert.ok(!said.includes("That is not available here."), JSON.stringify(said));
  });
});
