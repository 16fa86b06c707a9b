// Insets on the sheet in Debian's Chromium, with real key presses and
// clicks in the real layout: the keys in and around a footnote, its marker
// folding it, and leaving tables, boxes and notes for a new paragraph.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let page;

before(async () => {
  site = await openBuiltPage("insets-page");
  page = site.page;
  await page.goto(`${site.origin}/`);
  await page.waitForFunction(() => !!window.insetsTest?.ops?.view);
});

after(async () => {
  await site?.close();
});

const text = (t) => ({ type: "text", text: t });
const para = (...content) => ({ type: "paragraph", content });
const footnote = (open, ...content) => ({ type: "footnote", attrs: { open }, content });
// "ab", a footnote holding "x yz" (its inside from 4 to 8), then "c".
const withNote = (open = true) => [para(text("ab"), footnote(open, text("x yz")), text("c"))];

const load = (content, caret, node = false, attrs = {}) =>
  page.evaluate(([c, at, n, a]) => window.insetsTest.load(c, at, n, a), [content, caret, node, attrs]);
const state = () => page.evaluate(() => window.insetsTest.doc());
// The first paragraph's pieces: text as itself, a footnote as [its text].
const pieces = (s) => s.content[0].content.map((n) => (n.type === "text" ? n.text : `[${(n.content ?? []).map((c) => c.text).join("")}]`)).join("");

describe("keys in and around a footnote", () => {
  const cases = [
    { name: "Backspace in an empty footnote removes it", doc: [para(text("ab"), footnote(true), text("c"))], caret: 4, keys: ["Backspace"], expect: (s) => pieces(s) === "abc" && s.from === 3 },
    { name: "Backspace at its inside start does nothing", doc: withNote(), caret: 4, keys: ["Backspace"], expect: (s) => pieces(s) === "ab[x yz]c" && s.from === 4 },
    { name: "Delete at its inside end does nothing", doc: withNote(), caret: 8, keys: ["Delete"], expect: (s) => pieces(s) === "ab[x yz]c" && s.from === 8 },
    { name: "Backspace right after it selects it", doc: withNote(), caret: 9, keys: ["Backspace"], expect: (s) => s.node === "footnote" && s.from === 3 },
    { name: "Ctrl+Backspace deletes to the word boundary, never the text before", doc: withNote(), caret: 8, keys: ["Control+Backspace", "Control+Backspace", "Control+Backspace"], expect: (s) => pieces(s) === "ab[]c" },
    { name: "Ctrl+A selects its content", doc: withNote(), caret: 5, keys: ["Control+a"], expect: (s) => s.from === 4 && s.to === 8 },
    { name: "a second Ctrl+A selects the document", doc: withNote(), caret: 5, keys: ["Control+a", "Control+a"], expect: (s) => s.from === 0 && s.to === 11 },
    { name: "Shift+Left stops at its edge", doc: withNote(), caret: 5, keys: ["Shift+ArrowLeft", "Shift+ArrowLeft", "Shift+ArrowLeft"], expect: (s) => s.from === 4 && s.to === 5 },
    { name: "an arrow steps over its edge instead of entering it", doc: withNote(), caret: 2, keys: ["ArrowRight", "ArrowRight"], expect: (s) => s.from === 9 },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      await load(c.doc, c.caret);
      // The keys come once the loaded document has been drawn, as a writer's would.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      for (const k of c.keys) await page.keyboard.press(k);
      const s = await state();
      assert.ok(c.expect(s), JSON.stringify({ pieces: pieces(s), from: s.from, to: s.to, node: s.node }));
    });
  }

  it("widens a selection from outside into it to cover it", async () => {
    await load(withNote(), 1);
    await page.evaluate(() => window.insetsTest.select(1, 6));
    const s = await state();
    assert.deepEqual([s.from, s.to], [1, 9]);
  });

  it("folds and unfolds from its marker: opened, the caret at its end; folded, just after it", async () => {
    // With notes collected at the end, a folded footnote is its marker only.
    await load(withNote(false), 1, false, { footnotes: "end" });
    await page.waitForFunction(() => document.querySelector(".page")?.getAttribute("data-footnotes") === "end");
    const marker = page.locator(".ProseMirror .inset-footnote > .inset-marker");
    assert.equal(await page.locator(".ProseMirror .inset-footnote .inset-body").isVisible(), false);
    await marker.click();
    await page.waitForFunction(() => document.querySelector(".ProseMirror .inset-footnote")?.classList.contains("open"));
    assert.equal((await state()).from, 8);
    assert.equal(await page.locator(".ProseMirror .inset-footnote .inset-body").isVisible(), true);
    await marker.click();
    await page.waitForFunction(() => !document.querySelector(".ProseMirror .inset-footnote")?.classList.contains("open"));
    assert.equal((await state()).from, 9);
  });

  it("sets a folded footnote's words at the foot of the page and keeps a margin note's words, on pages with notes at the foot", async () => {
    const margin = { type: "marginal", attrs: { open: false }, content: [text("m")] };
    await load([para(text("ab"), footnote(false, text("x yz")), text(" c"), margin), para(text("after"))], 1, false, { footnotes: "foot" });
    await page.waitForFunction(() => document.querySelector(".page")?.getAttribute("data-footnotes") === "foot");
    assert.equal(await page.locator(".ProseMirror .inset-footnote .inset-body").isVisible(), false);
    const atFoot = page.locator(".ProseMirror .page-note .page-note-body");
    await atFoot.waitFor();
    assert.equal(await atFoot.textContent(), "x yz");
    assert.equal(await page.locator(".ProseMirror .inset-marginal .inset-body").isVisible(), true);
    // Its mark takes the caret into it, to write it at the foot, and moves nothing on the sheet.
    const below = () => page.evaluate(() => document.querySelectorAll(".ProseMirror p")[1].getBoundingClientRect().top - document.querySelector(".ProseMirror").getBoundingClientRect().top);
    const folded = await below();
    await page.locator(".ProseMirror .inset-footnote > .inset-marker").click();
    await page.waitForFunction(() => document.querySelector(".ProseMirror .inset-footnote")?.classList.contains("at-foot"));
    assert.equal(await page.evaluate(() => document.querySelector(".ProseMirror .inset-footnote").classList.contains("open")), false);
    assert.equal(await below(), folded);
  });
});

describe("leaving blocks", () => {
  const cell = (...content) => ({ type: "table_cell", content });
  const cases = [
    {
      name: "Escape in the last cell of a table at the document's end makes a paragraph after it",
      doc: [{ type: "table", content: [{ type: "table_row", content: [cell(para(text("x")))] }] }], caret: 5, key: "Escape",
    },
    { name: "Down at a box's last text position makes a paragraph after the box", doc: [{ type: "box", content: [para(text("in"))] }], caret: 4, key: "ArrowDown" },
    { name: "Right at a box's last text position makes a paragraph after the box", doc: [{ type: "box", content: [para(text("in"))] }], caret: 4, key: "ArrowRight" },
    { name: "Down in a last block that is not text appends a paragraph", doc: [para(text("a")), { type: "hrule" }], caret: 3, node: true, key: "ArrowDown" },
  ];
  for (const c of cases) {
    it(c.name, async () => {
      await load(c.doc, c.caret, c.node ?? false);
      await page.keyboard.press(c.key);
      const s = await state();
      const last = s.content[s.content.length - 1];
      assert.equal(s.content.length, c.doc.length + 1, JSON.stringify(s));
      assert.equal(last.type, "paragraph");
      assert.equal(last.content, undefined);
      const size = await page.evaluate(() => window.insetsTest.ops.core.state.doc.content.size);
      assert.equal(s.from, size - 1, "the caret in the new paragraph");
    });
  }

  it("Enter in a footnote leaves it, adding a blank at the block's end", async () => {
    await load([para(text("ab"), footnote(true, text("x")))], 5);
    await page.keyboard.press("Enter");
    const s = await state();
    assert.equal(pieces(s), "ab[x] ");
    assert.equal(s.from, 7);
  });
});
