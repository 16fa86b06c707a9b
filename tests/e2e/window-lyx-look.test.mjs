// The real window: opening a LyX document asks which look it opens in, and
// the answer chosen on the card decides the page's text look and face.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { afterEach, describe, it } from "./limits.mjs";
import { answerCard, startApp, waitFor } from "./window-harness.mjs";

// A short example of Debian's lyx-common that names no face of its own.
const example = "/usr/share/lyx/examples/xyfigure.lyx";
const title = "Open it as the classic editor set it?";
const message =
  "The LaTeX look keeps LaTeX's spacing, so the pages come closer to the PDF the classic editor made. Tessarel's look is roomier. Either can be changed later in Document › Look.";

// The shown document's page: its text look, and the first family its
// paragraphs are drawn in, once it is the example.
const shownPage = (driver) =>
  driver.executeScript(`
    const page = document.querySelector(".document:not([hidden]) .ProseMirror");
    const p = page && page.querySelector("p");
    const head = document.querySelector(".document:not([hidden]) .document-head");
    if (!p || !head || !head.textContent.startsWith("xyfigure")) return null;
    return { look: page.getAttribute("data-text-look"), face: getComputedStyle(p).fontFamily.split(",")[0].replace(/["']/g, "").trim() };`);

describe("the look a LyX document opens in", { timeout: 240000 }, () => {
  let app;
  afterEach(async () => {
    await app?.close();
    app = null;
  });

  for (const [answer, look, face] of [
    ["The LaTeX look", "latex", "Latin Modern Roman"],
    ["Tessarel's look", "tessarel", "Latin Modern Roman"],
  ]) {
    it(`asks on opening; "${answer}" opens it in the ${look} look`, { timeout: 100000 }, async () => {
      assert.ok(existsSync(example), `${example} is installed (lyx-common)`);
      app = await startApp({ args: [example] });
      const { driver } = app;
      const asked = await waitFor("the look question", () =>
        driver.executeScript(`
          const card = Array.from(document.querySelectorAll(".modal-card")).find((c) => c.querySelector(".modal-title")?.textContent === arguments[0]);
          return card ? { message: card.querySelector(".modal-msg").textContent, buttons: Array.from(card.querySelectorAll("button"), (b) => b.textContent) } : false;`, title),
      60000);
      assert.deepEqual(asked, { message, buttons: ["Cancel", "Tessarel's look", "The LaTeX look"] });
      await answerCard(driver, title, answer);
      // The page's style is written by its layout passes: what it shows once
      // that has not changed for 2 s.
      let last = "";
      let since = Date.now();
      const shown = await waitFor("the document shown in its look", async () => {
        const now = await shownPage(driver);
        const key = JSON.stringify(now);
        if (key !== last) [last, since] = [key, Date.now()];
        return now && Date.now() - since >= 2000 ? now : false;
      }, 60000);
      assert.deepEqual(shown, { look, face });
      await waitFor("the card gone", async () => (await driver.executeScript("return document.querySelectorAll('.modal-card').length")) === 0);
    });
  }
});
