// Tabs in the real window: quitting with two unsaved tabs asks about both;
// after "Discard" the copies of unsaved work of both are gone, so the next
// start offers nothing back.
import assert from "node:assert/strict";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { inPage, endApp, programsOf, recoveryCopies, recoveryFolder, sessionHome, startApp, waitFor, chooseInCard } from "./window-harness.mjs";

/** Everything in the recovery folder, a copy still being written (".part") included. */
const everything = (home) => (existsSync(recoveryFolder(home)) ? readdirSync(recoveryFolder(home)).sort() : []);
/**
 * The text of the finished copy `name`, or "" when it is gone: the autosave
 * may replace or forget it between the listing and this read.
 */
function copyText(home, name) {
  try {
    return readFileSync(path.join(recoveryFolder(home), name), "utf8");
  } catch (e) {
    if (e.code === "ENOENT") return "";
    throw e;
  }
}

const tabs = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent)`);

const prompt = (driver) =>
  driver.executeScript(`
    const card = document.querySelector(".modal-card");
    return card ? {
      title: card.querySelector(".modal-title").textContent,
      message: card.querySelector(".modal-msg").textContent,
      buttons: Array.from(card.querySelectorAll("button"), (b) => b.textContent),
    } : null;`);


/** Types `words` into the shown document. */
async function typeInto(driver, words) {
  const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
  await text.click();
  await text.sendKeys(words);
}

describe("tabs in the window", { timeout: 120000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  it("quitting with two unsaved tabs asks; after Discard the next start offers neither back", async () => {
    home = sessionHome();
    app = await startApp({ home });
    const { driver } = app;
    await waitFor("the first document", async () => (await driver.findElements(By.css(".document:not([hidden]) .ProseMirror"))).length === 1);
    await driver.executeScript(
      `localStorage.setItem("tessarel.autosave", arguments[0]);
       window.dispatchEvent(new StorageEvent("storage", { key: "tessarel.autosave" }));`,
      JSON.stringify({ on: true, pace: "eager" }),
    );
    await typeInto(driver, "First words");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("n").keyUp(Key.CONTROL).perform();
    await waitFor("a second tab", async () => (await tabs(driver)).length === 2);
    await typeInto(driver, "Second words");
    await waitFor("both tabs unsaved", async () => (await tabs(driver)).every((t) => t.endsWith("•")));

    // Both are kept as copies before the quit, as a crash would leave them.
    await waitFor(
      "a copy of each tab",
      async () => {
        // Only finished copies: a ".part" is renamed away while its copy is written.
        const names = recoveryCopies(home);
        const texts = names.map((n) => copyText(home, n));
        return names.length === 2 && texts.some((t) => t.includes("First words")) && texts.some((t) => t.includes("Second words"));
      },
      10000,
    );

    const [pid] = programsOf(home);
    process.kill(pid, "SIGTERM");
    await waitFor("the quit question", async () => (await prompt(driver))?.title === "Unsaved changes");
    assert.deepEqual(await prompt(driver), {
      title: "Unsaved changes",
      message: "“Untitled”, “Untitled” have changes that haven’t been saved. Save them before closing?",
      buttons: ["Cancel", "Discard", "Save"],
    });
    // The window, and the answer to this command with it, may be gone
    // before the answer is sent: what counts is that the program ends.
    await chooseInCard(driver, "Discard").catch(() => {});
    await waitFor("the program to end", async () => programsOf(home).length === 0);
    // Nothing at all is left, not even a copy half written.
    assert.deepEqual(everything(home), []);
    await app.close().catch(() => {});

    app = await startApp({ home });
    const again = app.driver;
    await waitFor("the first document", async () => (await again.findElements(By.css(".document:not([hidden]) .ProseMirror"))).length === 1);
    // What the offer is made from, asked after the page has asked it.
    assert.deepEqual(await inPage(again, `return bridge.invoke("recovery_pending");`), { ok: [] });
    assert.equal(await again.executeScript(`return document.querySelector(".recovery-card") === null`), true);
    assert.deepEqual(await tabs(again), ["Untitled"]);
  });
});
