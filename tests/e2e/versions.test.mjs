// Versions kept inside a saved document, in Debian's Chromium against the
// real native commands over the test build's loopback bridge: the versions
// panel from the activity bar, the comparison sheet, the asking card, and
// the file read back from disk.
import { test, before, after } from "./limits.mjs";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openSidePanelsPage } from "./side-panels-page/open.mjs";

let opened;
let page;
let origin;
let work;

const para = (t) => ({ type: "paragraph", content: [{ type: "text", text: t }] });
const tsrl = (content) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} });
const shownDoc = ".document:not([hidden]) .ProseMirror";

before(async () => {
  opened = await openSidePanelsPage("versions", { width: 1300, height: 850 });
  ({ origin, page, work } = opened);
});
after(async () => {
  await opened?.close();
});

/** Loads the page afresh with `paths` as the last session, as though they had been chosen in the open dialog. */
async function startWith(paths) {
  for (const path of paths) await opened.bridge.choose(path);
  await page.goto(`${origin}/blank`);
  await page.evaluate((paths) => {
    localStorage.clear();
    localStorage.setItem("tessarel.session", JSON.stringify({ paths, active: 0 }));
  }, paths);
  await page.goto(`${origin}/`);
  await page.waitForSelector(shownDoc);
}

// A formula's drawn text is in the shadow root of its render: read through it.
const paragraphs = () => page.$$eval(`${shownDoc} p`, (ps) => {
  const text = (n) => (n.nodeType === 3 ? n.data : [...(n.shadowRoot ?? n).childNodes].map(text).join(""));
  return ps.map(text);
});
const waitNotice = (text) => page.waitForFunction((text) => [...document.querySelectorAll(".notice .notice-text")].some((n) => n.textContent === text), text);

// Selects `word` in the shown document through the page's own selection, as a double click would.
async function selectWord(word) {
  await page.evaluate(({ shownDoc, word }) => {
    const root = document.querySelector(shownDoc);
    root.focus();
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const at = n.data.indexOf(word);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(n, at);
      range.setEnd(n, at + word.length);
      const sel = document.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
      return;
    }
    throw new Error(`no ${word} on the page`);
  }, { shownDoc, word });
  await page.waitForTimeout(50);
}

async function replaceWord(word, by) {
  await selectWord(word);
  await page.keyboard.type(by);
  await page.waitForFunction(({ shownDoc, by }) => document.querySelector(shownDoc).textContent.includes(by), { shownDoc, by });
}

test("a version kept in a saved file, one change of it put back from the comparison, and both there after reopening", async () => {
  const file = join(work, "Fox.tsrl");
  const formula = { type: "paragraph", content: [{ type: "text", text: "So " }, { type: "math_inline", attrs: { tex: "x^2" } }, { type: "text", text: " holds." }] };
  writeFileSync(file, tsrl([para("The quick brown fox"), para("Second line stays."), formula]));
  await startWith([file]);
  await page.click('[data-action="panel.versions"]');
  await page.waitForSelector(".versions-panel");
  assert.equal(await page.$eval(".versions-panel .panel-empty", (p) => p.textContent), "No versions of Fox.tsrl yet. Keeping one writes it into the document, so it travels with the file.");

  await page.fill(".ver-name", "First");
  await page.click(".ver-keep-btn");
  await waitNotice("Kept “First” — saved");
  const kept = JSON.parse(readFileSync(file, "utf8"));
  assert.deepEqual(kept.versions.map((v) => [v.name, v.doc.content[0].content[0].text]), [["First", "The quick brown fox"]]);
  assert.equal(await page.$eval(".version-card .ver-name-text", (n) => n.textContent), "First");

  // Two words changed in one paragraph: two changes in one changed block.
  await replaceWord("quick", "slow");
  await replaceWord("fox", "dog");
  assert.deepEqual(await paragraphs(), ["The slow brown dog", "Second line stays.", "So x2 holds."]);

  await page.click(".version-card .ver-title");
  await page.waitForSelector(".ver-summary");
  assert.equal(await page.$eval(".ver-summary", (p) => p.textContent), "+2 \u22122 words in 1 block since this version");
  await page.click(".ver-compare");
  await page.waitForSelector(".compare-card");
  assert.equal(await page.$eval(".compare-card .modal-title", (t) => t.textContent), "Compare with a version");
  assert.deepEqual(await page.$$eval(".compare-card .cmp-row", (rs) => rs.map((r) => r.dataset.change)), ["changed", "same", "same"]);
  // A formula is drawn on both sides.
  assert.equal(await page.$$eval(".compare-card .cmp-row:nth-child(3) .cmp-formula .katex", (fs) => fs.length), 2);
  const changed = '.compare-card .cmp-row[data-change="changed"]';
  assert.deepEqual(await page.$$eval(`${changed} .cmp-after .version-added`, (s) => s.map((x) => x.textContent)), ["slow", "dog"]);
  assert.equal(await page.$eval(`${changed} .cmp-back-block`, (b) => b.title), "Put this whole block back — all 2 changes in it");

  // The first change alone goes back; the row is drawn again with one change left.
  await page.hover(`${changed} .cmp-after .cmp-change[data-change="0"]`);
  await page.click(`${changed} .cmp-after .cmp-change[data-change="0"] .cmp-back-one`);
  await page.waitForFunction((sel) => document.querySelectorAll(`${sel} .cmp-after .cmp-change`).length === 1, changed);
  assert.deepEqual(await paragraphs(), ["The quick brown dog", "Second line stays.", "So x2 holds."]);
  await page.keyboard.press("Escape");
  await page.waitForSelector(".compare-card", { state: "detached" });

  // Saved and read again from disk: the version and the text as put back.
  await page.keyboard.press("Control+s");
  await page.waitForFunction(() => !document.querySelector(".document-tab")?.textContent.includes("•"));
  await startWith([file]);
  await page.waitForFunction((t) => document.querySelector(".document:not([hidden]) .ProseMirror").textContent.includes(t), "The quick brown dog");
  assert.deepEqual(await paragraphs(), ["The quick brown dog", "Second line stays.", "So x2 holds."]);
  if (!(await page.$(".versions-panel"))) await page.click('[data-action="panel.versions"]');
  await page.waitForSelector(".version-card");
  assert.deepEqual(await page.$$eval(".version-card .ver-name-text", (ns) => ns.map((n) => n.textContent)), ["First"]);
  const reread = JSON.parse(readFileSync(file, "utf8"));
  assert.deepEqual(reread.versions.map((v) => v.name), ["First"]);
  assert.equal(reread.doc.content[0].content[0].text, "The quick brown dog");
});

test("deleting asks on the card and can be undone; restoring over unsaved changes offers to save first; a name in use is refused", async () => {
  const file = join(work, "Ask.tsrl");
  writeFileSync(file, tsrl([para("alpha beta")]));
  await startWith([file]);
  if (!(await page.$(".versions-panel"))) await page.click('[data-action="panel.versions"]');
  await page.fill(".ver-name", "Start");
  await page.click(".ver-keep-btn");
  await waitNotice("Kept “Start” — saved");

  await page.click(".version-card .ver-delete");
  await page.waitForSelector(".modal-card .modal-title:text('Delete this version?')");
  assert.equal(
    await page.$eval(".modal-card .modal-msg", (m) => m.textContent),
    "“Start” goes to the bin, and it can come back from there until the bin is emptied. The document's own text is untouched.",
  );
  await page.click(".modal-card .modal-btn:text-is('Delete')");
  await waitNotice("Deleted “Start”");
  await page.waitForSelector(".version-card", { state: "detached" });
  assert.equal(await page.$eval(".ver-bin-head", (h) => h.textContent), "Deleted 1");
  await page.click(".notice:has-text('Deleted “Start”') .notice-action");
  await page.waitForSelector(".version-card");
  assert.equal(await page.$(".ver-bin"), null);

  await replaceWord("beta", "gamma");
  await page.click(".version-card .ver-title");
  await page.click(".ver-restore");
  await page.waitForSelector(".modal-card .modal-title:text('Replace the document?')");
  assert.equal(await page.$eval(".modal-card .modal-msg", (m) => m.textContent), "“Ask.tsrl” has changes that have not been saved. Restoring “Start” writes over them.");
  assert.deepEqual(await page.$$eval(".modal-card .modal-btn", (bs) => bs.map((b) => b.textContent)), ["Cancel", "Save first", "Restore anyway"]);
  await page.click(".modal-card .modal-btn:text-is('Save first')");
  await waitNotice("Restored “Start”");
  assert.deepEqual(await paragraphs(), ["alpha beta"]);
  // What was typed was saved first; the restored text is one undo away from it.
  assert.equal(JSON.parse(readFileSync(file, "utf8")).doc.content[0].content[0].text, "alpha gamma");
  await page.focus(shownDoc);
  await page.keyboard.press("Control+z");
  await page.waitForFunction((s) => [...document.querySelectorAll(`${s} p`)].map((p) => p.textContent).join() === "alpha gamma", shownDoc);

  // Renamed from its pencil; a name in use, in another case, is refused and its version flashes.
  await page.click(".version-card .ver-icon-btn[title='Edit the name and description']");
  await page.fill(".ver-edit-name", "Begin");
  await page.press(".ver-edit-name", "Enter");
  await page.waitForFunction(() => document.querySelector(".version-card .ver-name-text").textContent === "Begin");
  await page.fill(".ver-name", "begin");
  await page.press(".ver-name", "Enter");
  await waitNotice("There is already a version called “begin”");
  assert.equal(await page.$eval(".version-card", (c) => c.classList.contains("collides")), true);
  assert.deepEqual(await page.$$eval(".version-card .ver-name-text", (ns) => ns.map((n) => n.textContent)), ["Begin"]);
});
