// The real window when its page's web process dies under it (a crash, or
// the system ending it for memory): the window loads the page again, which
// offers back the unsaved work it had kept, while the program runs on.
import assert from "node:assert/strict";
import { readFileSync, rmSync } from "node:fs";
import path from "node:path";
import { afterEach, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { newDocument, processesOf, programsOf, recoveryCopies, recoveryFolder, sessionHome, startApp, waitFor, windowTitles } from "./window-harness.mjs";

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

  it("is loaded again, its kept copy there to be offered", async () => {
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
    await waitFor("the unsaved mark in the title", async () => (await windowTitles(program)).includes("Untitled • — Tessarel"));
    const before = webProcesses(home);
    assert.ok(before.length > 0, "the page's web process was not found");
    for (const pid of before) process.kill(pid, "SIGKILL");

    // WebDriver's session ends with the page it drove, so the page loaded
    // again is seen from outside: the program runs on, a new web process
    // draws the page, and the window shows a page that starts afresh (the
    // tour, no unsaved mark), which is where the page offers the copies it
    // finds in the recovery folder.
    await waitFor("a new web process", async () => {
      const now = webProcesses(home);
      return now.length > 0 && now.every((pid) => !before.includes(pid));
    }, 20000);
    await waitFor("the page loaded again", async () => (await windowTitles(program)).includes("Untitled — Tessarel"), 20000);
    assert.deepEqual(programsOf(home), [program], "the program itself ran on");
    assert.ok(recoveryCopies(home).length > 0, "the kept copy is still there to be offered");
    await app.close().catch(() => {});
    app = null;
  });
});
