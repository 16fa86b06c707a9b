// The real window when its page's web process dies under it (a crash, or
// the system ending it for memory): the window loads the page again, and the
// page offers back the unsaved work it had kept, while the program itself
// runs on.
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "node:test";
import { By } from "selenium-webdriver";
import { chooseInCard, newDocument, processesOf, programsOf, recoveryCopies, recoveryFolder, sessionHome, shownCard, startApp, waitFor } from "./window-harness.mjs";

async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    return name && text ? { name: name.textContent, text: Array.from(text.querySelectorAll("p"), (p) => p.textContent) } : null;`);
}

/** The web processes the session's program started. */
const webProcesses = (home) => processesOf(home).filter((p) => path.basename(p.exe) === "WebKitWebProcess").map((p) => p.pid);

describe("a page whose web process dies", { timeout: 120000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await app?.close();
    app = null;
    if (home) rmSync(home, { recursive: true, force: true });
    home = null;
  });

  it("is loaded again and offers the unsaved work it kept", async () => {
    home = sessionHome();
    app = await startApp({ home });
    const { driver } = app;
    await waitFor("the first document", async () => (await shown(driver))?.name === "Untitled");
    await newDocument(driver);
    await driver.executeScript(
      `localStorage.setItem("tessarel.autosave", arguments[0]);
       window.dispatchEvent(new StorageEvent("storage", { key: "tessarel.autosave" }));`,
      JSON.stringify({ on: true, pace: "eager" }),
    );
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys("Kept before the crash");
    await waitFor(
      "the copy in the recovery folder",
      async () => recoveryCopies(home).some((name) => readFileSync(path.join(recoveryFolder(home), name), "utf8").includes("Kept before the crash")),
      10000,
    );
    const [program] = programsOf(home);
    const before = webProcesses(home);
    assert.ok(before.length > 0, "the page's web process was not found");
    // The page marks itself; a page loaded anew has no mark.
    await driver.executeScript("window.__before_the_crash = true");
    for (const pid of before) process.kill(pid, "SIGKILL");

    const asked = await waitFor("the offer of the kept copy", async () => {
      try {
        const fresh = await driver.executeScript("return !window.__before_the_crash");
        return fresh && (await shownCard(driver, ".recovery-card"));
      } catch {
        return false; // the page is still loading again
      }
    }, 20000);
    assert.equal(asked.title, "Unsaved work was left behind");
    assert.ok(asked.rows.includes("Untitled"), asked.rows.join(", "));
    assert.deepEqual(programsOf(home), [program], "the program itself ran on");
    assert.ok(webProcesses(home).every((pid) => !before.includes(pid)), "a new web process draws the page");

    await chooseInCard(driver, "Bring it back");
    await waitFor("the document to come back", async () => (await shown(driver))?.text?.includes("Kept before the crash"));
  });
});
