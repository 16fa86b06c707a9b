// Page references in Debian's Chromium, with real layout: a reference to a
// label's page shows the number of the drawn sheet that holds the label's
// target (or, in words, where that sheet lies from the reference's own),
// follows it when the text before it grows or shrinks, and shows "??"
// where there are no pages (free writing).
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ page } = site);
});

after(async () => {
  await site?.close();
});

const line = (text) => ({ type: "text", text });
const filler = (i) => ({
  type: "paragraph",
  content: [line(`Line 1 of paragraph ${i}`), { type: "hard_break" }, line(`Line 2 of paragraph ${i}`), { type: "hard_break" }, line(`Line 3 of paragraph ${i}`)],
});
const heading = (text, label) => ({ type: "heading", attrs: { layout: "Section", level: 2, label }, content: [line(text)] });
const ref = (target, kind = "pageref") => ({ type: "ref", attrs: { target, kind } });
const document = (fillers) => [
  heading("Near", "sec:near"),
  { type: "paragraph", content: [line("Near is on page "), ref("sec:near"), line(", far on page "), ref("sec:far"), line(", far again "), ref("sec:far", "vpageref"), line(".")] },
  ...Array.from({ length: fillers }, (_, i) => filler(i)),
  heading("Far", "sec:far"),
  { type: "paragraph", content: [line("The end.")] },
];

// What the references show, and the page each heading is on as the drawn
// sheets say: the sheet whose box holds the heading's top, by its number.
const shown = () =>
  page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    const sheets = [...el.querySelectorAll(".page-sheet")].map((s) => ({ box: s.getBoundingClientRect(), number: s.querySelector(".page-sheet-number")?.textContent ?? null }));
    const onSheet = (h) => {
      const top = h.getBoundingClientRect().top;
      return sheets.find((s) => top >= s.box.top - 1 && top <= s.box.bottom + 1)?.number ?? null;
    };
    return {
      refs: [...el.querySelectorAll(".doc-ref")].map((r) => r.dataset.shown),
      headings: [...el.querySelectorAll(".doc-h")].map(onSheet),
    };
  });

const settledShowing = async (refs) => {
  await page
    .waitForFunction((want) => JSON.stringify([...document.querySelectorAll(".page-frame > .page .doc-ref")].map((r) => r.dataset.shown)) === want, JSON.stringify(refs), { timeout: 10000 })
    .catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await shown())}`);
    });
  return shown();
};

describe("page references", { timeout: 90000 }, () => {
  it("show the page of the sheet their target is drawn on, follow it as it moves, and show ?? without pages", async () => {
    await page.goto(`${site.origin}/`);
    await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
    await page.evaluate((content) => window.sheetTest.load(content, {}), document(24));
    let got = await settledShowing(["1", "3", "on page 3"]);
    assert.deepEqual(got.headings, ["1", "3"]);

    // Ten paragraphs fewer before it: the far heading comes up a page.
    await page.evaluate((content) => window.sheetTest.load(content, {}), document(14));
    got = await settledShowing(["1", "2", "on the next page"]);
    assert.deepEqual(got.headings, ["1", "2"]);

    await page.evaluate(() => window.sheetTest.setFreeWriting(true));
    await settledShowing(["??", "??", "??"]);
    await page.evaluate(() => window.sheetTest.setFreeWriting(false));
    await settledShowing(["1", "2", "on the next page"]);
  });
});
