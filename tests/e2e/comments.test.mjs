// Comment threads and tracked changes in a saved document, in Debian's
// Chromium against the real native commands over the test build's
// loopback bridge: the comments panel from the activity bar, the versions
// panel's writers and "Track", and the file read back from disk.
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
const docOf = (...texts) => ({ type: "doc", content: texts.map(para) });
const shownDoc = ".document:not([hidden]) .ProseMirror";

// The writers' colours by the definition of a name's hue (FNV-1a over the
// code points of the trimmed, lower-cased name, modulo 12, times 30
// degrees), worked out apart from the page's code.
const hues = { "Ada King Lovelace": 270, "Grace Hopper": 90 };

before(async () => {
  opened = await openSidePanelsPage("comments", { width: 1300, height: 850 });
  ({ origin, page, work } = opened);
});
after(async () => {
  await opened?.close();
});

/** Loads the page afresh with `paths` as the last session and `writer` as the writer's name. */
async function startWith(paths, writer) {
  for (const path of paths) await opened.bridge.choose(path);
  await page.goto(`${origin}/blank`);
  await page.evaluate(({ paths, writer }) => {
    localStorage.clear();
    localStorage.setItem("tessarel.session", JSON.stringify({ paths, active: 0 }));
    localStorage.setItem("tessarel.writer", writer);
  }, { paths, writer });
  await page.goto(`${origin}/`);
  await page.waitForSelector(shownDoc);
}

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

const openPanel = async (id, selector) => {
  if (!(await page.$(selector))) await page.click(`[data-action~="panel.${id}"]`);
  await page.waitForSelector(selector);
};
const colourOf = (css) => page.evaluate((css) => {
  const probe = document.createElement("span");
  probe.style.background = css;
  document.body.append(probe);
  const colour = getComputedStyle(probe).backgroundColor;
  probe.remove();
  return colour;
}, css);

test("a thread written, answered, resolved and reopened, changes tracked by their writers, all there after reopening", async () => {
  const file = join(work, "Notes.tsrl");
  const first = docOf("The quick brown fox.", "Second line stays.");
  const second = docOf("The quick brown fox. It jumps over the dog.", "Second line stays.");
  writeFileSync(file, JSON.stringify({
    tessarel: 1,
    doc: docOf("The quick brown fox. It jumps over the dog.", "Second line stays."),
    versions: [
      { id: "v2", name: "Second", at: 1_700_000_200_000, doc: second, by: "Grace Hopper" },
      { id: "v1", name: "First", at: 1_700_000_100_000, doc: first, by: "Ada King Lovelace" },
    ],
    blobs: {},
  }));
  await startWith([file], "Ada King Lovelace");

  // A comment on the selected words, from the activity bar's comments button.
  await selectWord("brown");
  await openPanel("comments", ".comments-panel");
  assert.equal(await page.$eval(".comments-panel .cm-quote", (q) => q.textContent), "On “brown”");
  await page.fill(".cm-write", "Which brown?");
  await page.press(".cm-write", "Enter");
  await page.waitForSelector(".cm-thread");
  assert.equal(await page.$eval(".cm-thread .writer-initials", (i) => i.textContent), "AK");
  assert.equal(
    await page.$eval(".cm-thread .writer-initials", (i) => getComputedStyle(i).backgroundColor),
    await colourOf(`hsl(${hues["Ada King Lovelace"]}, 55%, 45%)`),
  );
  await page.fill(".cm-reply", "Dark brown.");
  await page.press(".cm-reply", "Enter");
  await page.waitForFunction(() => document.querySelectorAll(".cm-thread .cm-message").length === 2);
  assert.deepEqual(await page.$$eval(".cm-thread .cm-text", (ts) => ts.map((x) => x.textContent)), ["Which brown?", "Dark brown."]);
  await page.click(".cm-resolve");
  await page.waitForSelector(".comments-panel .panel-empty:text('Every comment has been resolved.')");
  await page.click(".cm-show-resolved:text('1 resolved')");
  await page.waitForSelector(".cm-thread.resolved");
  await page.click(".cm-thread .cm-resolve:text('Reopen')");
  await page.waitForSelector(".cm-thread:not(.resolved)");

  // The versions panel: each card with its writer's initials, and tracking from the first version.
  await openPanel("versions", ".versions-panel");
  const cards = await page.$$eval(".version-card", (cs) => cs.map((c) => [c.querySelector(".ver-name-text").textContent, c.querySelector(".writer-initials").textContent, getComputedStyle(c.querySelector(".writer-initials")).backgroundColor]));
  assert.deepEqual(cards, [
    ["Second", "GH", await colourOf(`hsl(${hues["Grace Hopper"]}, 55%, 45%)`)],
    ["First", "AK", await colourOf(`hsl(${hues["Ada King Lovelace"]}, 55%, 45%)`)],
  ]);
  await page.click(".version-card[data-id='v1'] .ver-title");
  await page.click(".version-card[data-id='v1'] .ver-track");
  await page.waitForSelector(`${shownDoc} .tracked-run`);
  const runs = await page.$$eval(`${shownDoc} .tracked-run`, (rs) => rs.map((r) => [r.textContent, r.title, r.classList.contains("tracked-by")]));
  assert.deepEqual(runs, [[" It jumps over the dog.", "By Grace Hopper", true]]);
  assert.equal(await page.$eval(".version-card[data-id='v1'] .ver-track", (b) => b.textContent), "Tracking");
  // Tracking wrote nothing into the document.
  assert.equal(await page.$eval(".document-tab", (t) => t.textContent.includes("•")), true, "the comment made the document dirty");

  await page.keyboard.press("Control+s");
  await page.waitForFunction(() => !document.querySelector(".document-tab")?.textContent.includes("•"));
  const saved = JSON.parse(readFileSync(file, "utf8"));
  const [thread] = saved.doc.attrs.comments;
  assert.deepEqual(thread.messages.map((m) => [m.by, m.text]), [["Ada King Lovelace", "Which brown?"], ["Ada King Lovelace", "Dark brown."]]);
  assert.notEqual(thread.resolved, true);
  const marked = saved.doc.content[0].content.filter((n) => n.marks?.some((m) => m.type === "comment" && m.attrs.thread === thread.id)).map((n) => n.text);
  assert.deepEqual(marked, ["brown"]);
  assert.deepEqual(saved.versions.map((v) => [v.name, v.by]), [["Second", "Grace Hopper"], ["First", "Ada King Lovelace"]]);
  assert.equal(JSON.stringify(saved).includes("tracked"), false);

  // Read again from disk: the thread about its words, and the versions' writers.
  await startWith([file], "Ada King Lovelace");
  await openPanel("comments", ".comments-panel");
  await page.waitForSelector(".cm-thread");
  assert.equal(await page.$(".cm-thread .cm-gone"), null);
  assert.deepEqual(await page.$$eval(".cm-thread .cm-by", (bs) => bs.map((b) => b.textContent)), ["Ada King Lovelace", "Ada King Lovelace"]);
  await page.click(".cm-thread .cm-message");
  await page.waitForFunction((s) => document.getSelection().toString() === "brown" && document.activeElement?.closest(s), shownDoc);
  await openPanel("versions", ".versions-panel");
  assert.deepEqual(await page.$$eval(".version-card .writer-initials", (is) => is.map((i) => i.textContent)), ["GH", "AK"]);
});
