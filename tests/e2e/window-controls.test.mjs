// The pointer light and the control classes in the real window: the tab
// strip lights under the real pointer (XTEST) and goes dark when the
// pointer leaves the window; the quit question's card wears the buttons'
// one look.
import assert from "node:assert/strict";
import { afterEach, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { newDocument, endApp, programsOf, sessionHome, startApp, waitFor, x11 } from "./window-harness.mjs";

const tabs = (driver) => driver.executeScript(`return document.querySelectorAll(".document-tab").length`);
const stripLit = (driver) =>
  driver.executeScript(`const s = document.querySelector(".tab-bar");
    return { lit: s.hasAttribute("data-reveal"), x: s.style.getPropertyValue("--rv-x") }`);

describe("controls in the window", { timeout: 120000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  it("the tab strip lights under the pointer with two documents open and goes dark when the pointer leaves the window", async () => {
    home = sessionHome();
    app = await startApp({ home });
    const { driver } = app;
    await waitFor("the first document", async () => (await driver.findElements(By.css(".document:not([hidden]) .ProseMirror"))).length === 1);
    await newDocument(driver);
    await waitFor("two tabs", async () => (await tabs(driver)) === 2);
    const [pid] = programsOf(home);
    // The strip's middle in the window's pixels (the page fills the window below any title bar).
    const at = await driver.executeScript(`const r = document.querySelector(".tab-bar").getBoundingClientRect();
      return { x: Math.round(r.left + Math.min(40, r.width / 2)), y: Math.round(r.top + r.height / 2) + (window.outerHeight - window.innerHeight) }`);
    await x11(["point", String(pid), String(at.x), String(at.y + 1)]);
    await x11(["point", String(pid), String(at.x + 4), String(at.y)]);
    // Lit at once; the light's place follows on the next frame.
    await waitFor("the strip lit", async () => (await stripLit(driver)).lit);
    await waitFor("the light placed on the strip", async () => /px$/.test((await stripLit(driver)).x));
    await x11(["leave", String(pid)]);
    await waitFor("the strip dark", async () => !(await stripLit(driver)).lit);
    // After the fade the strip keeps no coordinates.
    await waitFor("the light's place taken away", async () => (await stripLit(driver)).x === "");
  });

  it("the quit question's buttons wear the buttons' look", async () => {
    home = sessionHome();
    app = await startApp({ home });
    const { driver } = app;
    await waitFor("the first document", async () => (await driver.findElements(By.css(".document:not([hidden]) .ProseMirror"))).length === 1);
    await newDocument(driver);
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror")).sendKeys("Words");
    await waitFor("unsaved", async () => driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab")).some((t) => t.textContent.endsWith("•"))`));
    const [pid] = programsOf(home);
    process.kill(pid, "SIGTERM");
    await waitFor("the quit question", async () => (await driver.findElements(By.css(".modal-card .ui-btn.primary"))).length === 1);
    const look = await driver.executeScript(`
      const card = document.querySelector(".modal-card");
      const primary = card.querySelector(".ui-btn.primary");
      const plain = card.querySelector(".ui-btn:not(.primary)");
      const token = (name, prop) => { const p = document.createElement("span"); p.style[prop] = "var(" + name + ")"; card.append(p); const v = getComputedStyle(p)[prop]; p.remove(); return v; };
      const s = getComputedStyle(primary), q = getComputedStyle(plain);
      return {
        fill: s.backgroundColor === token("--accent", "backgroundColor"),
        label: s.color === token("--accent-contrast", "color"),
        plainLabel: q.color === token("--text-muted", "color"),
        corners: s.borderTopLeftRadius,
        lift: [s.position, s.top],
        rim: getComputedStyle(primary, "::before").content,
      };`);
    assert.deepEqual(look, { fill: true, label: true, plainLabel: true, corners: "6px", lift: ["relative", "0px"], rim: '""' });
  });
});
