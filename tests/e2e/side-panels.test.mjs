// The activity bar, the outline and recent-files panels and chapters kept
// in files of their own: the whole page in Debian's Chromium against the
// real native commands over the test build's loopback bridge. The file
// dialog alone is answered by the suite (it would need a person).
import { test, before, after } from "./limits.mjs";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { openSidePanelsPage } from "./side-panels-page/open.mjs";

let opened;
let page;
let origin;
let work;
let thesis;
// What the open dialog answers next.
let dialogAnswer = null;

const text = (t) => (t ? [{ type: "text", text: t }] : []);
const para = (t) => ({ type: "paragraph", content: text(t) });
const head = (level, t) => ({ type: "heading", attrs: { level }, content: text(t) });
const tsrl = (content) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} });

// A long master, so that going to a heading has to scroll.
const filler = (n) => Array.from({ length: n }, (_, i) => para(`Filler line ${i + 1} of the text that fills the page so the outline has somewhere to scroll.`));
const masterBlocks = () => [
  head(2, "Introduction"), para("Opening words."), ...filler(30),
  head(2, "Methods"), para("How it was done."),
  head(3, "Sampling"), para("Every seventh wombat was counted."), ...filler(30),
  head(2, "Results"), para("Numbers came out."), ...filler(30),
];

before(async () => {
  opened = await openSidePanelsPage("panels", {
    width: 1200,
    height: 800,
    route: (req, res, url) => {
      if (decodeURIComponent(url.pathname) !== "/invoke/plugin:dialog|open") return false;
      req.resume();
      res.writeHead(200, { "content-type": "application/json", "x-tessarel-answer": "json" }).end(JSON.stringify(dialogAnswer));
      return true;
    },
  });
  ({ origin, page, work } = opened);
  thesis = join(work, "thesis");
  mkdirSync(join(thesis, "ch"), { recursive: true });
});
after(async () => {
  await opened?.close();
});

/** Loads the page afresh with `paths` as the last session and web storage otherwise as `storage` leaves it. */
async function startWith(paths, storage = {}) {
  await page.goto(`${origin}/blank`);
  await page.evaluate(({ paths, storage }) => {
    localStorage.clear();
    localStorage.setItem("tessarel.session", JSON.stringify({ paths, active: 0 }));
    for (const [k, v] of Object.entries(storage)) localStorage.setItem(k, v);
  }, { paths, storage });
  await page.goto(`${origin}/`);
  await page.waitForSelector(".document:not([hidden]) .ProseMirror");
}

const shownDoc = ".document:not([hidden]) .ProseMirror";
const tabLabels = () => page.$$eval(".document-tab", (tabs) => tabs.map((t) => t.textContent));
const rows = () => page.$$eval(".outline-row", (rs) => rs.map((r) => r.querySelector(".outline-text").textContent));

test("the outline opens from the activity bar, goes to its headings and answers its filter and keys", async () => {
  const master = join(thesis, "outline.tsrl");
  writeFileSync(master, tsrl(masterBlocks()));
  await startWith([master]);
  await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror")?.textContent.includes("Results"));
  // Only the panels that exist have buttons.
  assert.deepEqual(await page.$$eval(".rail .rail-btn", (bs) => bs.map((b) => b.dataset.action)), ["panel.outline", "panel.recent", "panel.versions", "panel.comments insert.comment"]);
  assert.equal(await page.$(".outline-row"), null);
  await page.click('[data-action="panel.outline"]');
  await page.waitForSelector(".outline-row");
  assert.deepEqual(await rows(), ["Introduction", "Methods", "Sampling", "Results"]);
  assert.deepEqual(await page.$$eval(".outline-number", (ns) => ns.map((n) => n.textContent)), ["1", "2", "2.1", "3"]);

  // A click scrolls the heading to the top of the pane.
  const headingTop = (name) => page.evaluate((name) => {
    const h = [...document.querySelectorAll(".document:not([hidden]) .ProseMirror :is(h1, h2, h3)")].find((e) => e.textContent.includes(name));
    return Math.round(h.getBoundingClientRect().top);
  }, name);
  const before = await headingTop("Results");
  assert.ok(before > 800, `the heading starts below the window (${before})`);
  await page.click('.outline-row:has-text("Results")');
  await page.waitForFunction(() => {
    const h = [...document.querySelectorAll(".document:not([hidden]) .ProseMirror :is(h1, h2, h3)")].find((e) => e.textContent.includes("Results"));
    const top = h.getBoundingClientRect().top;
    return top >= 0 && top < 300;
  }, null, { timeout: 5000 });
  assert.equal(await page.$eval('.outline-row:has-text("Results")', (r) => r.classList.contains("current")), true);

  // The filter finds a word of a subsection's body, with its parent.
  await page.fill(".outline-filter", "wombat");
  await page.waitForFunction(() => document.querySelectorAll(".outline-row").length === 2);
  assert.deepEqual(await rows(), ["Methods", "Sampling"]);
  // Down moves to the first entry, Down again to the next, F2 selects its text.
  await page.focus(".outline-filter");
  await page.keyboard.press("ArrowDown");
  assert.equal(await page.evaluate(() => document.activeElement.querySelector(".outline-text")?.textContent), "Methods");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("F2");
  await page.waitForFunction(() => String(document.getSelection()) === "Sampling");
  // Enter in the field goes to the first match, the caret at its start.
  await page.focus(".outline-filter");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => {
    const s = document.getSelection();
    return s.isCollapsed && s.anchorNode && (s.anchorNode.textContent === "Methods") && document.activeElement.classList.contains("ProseMirror");
  });
  // Escape clears the filter.
  await page.focus(".outline-filter");
  await page.keyboard.press("Escape");
  assert.equal(await page.inputValue(".outline-filter"), "");
  await page.waitForFunction(() => document.querySelectorAll(".outline-row").length === 4);

  // A fold hides the subsection; the section moves down with it from the panel.
  await page.click('.outline-row:has-text("Methods") .outline-chevron');
  assert.deepEqual(await rows(), ["Introduction", "Methods", "Results"]);
  await page.focus('.outline-row:has-text("Methods")');
  await page.click('.outline-actions button:has-text("Move section down")');
  await page.waitForFunction(() => [...document.querySelectorAll(".outline-row .outline-text")].map((r) => r.textContent).join() === "Introduction,Results,Methods");
  // The moved section flashes where it landed, its heading first, and only it; then the flash ends.
  const flashed = () => page.$$eval(`${shownDoc} .nav-flash`, (els) => els.map((e) => e.textContent));
  const lit = await flashed();
  assert.ok(lit.length > 0 && lit[0].includes("Methods"), `the moved section flashes (${lit[0]})`);
  assert.ok(lit.some((t) => t.includes("wombat")) && !lit.some((t) => t.includes("Results") || t.includes("Numbers came out")), "only the moved section flashes");
  await page.waitForFunction(() => document.querySelectorAll(".nav-flash").length === 0, null, { timeout: 4000 });
});

test("a heading chosen in the outline reaches the pane's top below the chrome though the pages above it grow while it scrolls", async () => {
  const master = join(thesis, "outline-grow.tsrl");
  writeFileSync(master, tsrl(masterBlocks()));
  await startWith([master]);
  await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror")?.textContent.includes("Results"));
  await page.click('[data-action="panel.outline"]');
  await page.waitForSelector(".outline-row");
  await page.click('.outline-row:has-text("Results")');
  // Mid-scroll, the room above the text grows by 400 px, as a late pass of the pages can.
  await page.evaluate(() => new Promise((done) => setTimeout(() => {
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    text.style.marginTop = "400px";
    done();
  }, 150)));
  const place = () => page.evaluate(() => {
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    const pane = text.closest(".document-text");
    const h = [...text.querySelectorAll(":is(h1, h2, h3)")].find((e) => e.textContent.includes("Results"));
    const chrome = parseFloat(getComputedStyle(pane).getPropertyValue("--chrome-top")) || 0;
    return { top: h.getBoundingClientRect().top - pane.getBoundingClientRect().top, chrome };
  });
  // The scroll ends within its time; then the heading stands still at its place.
  await new Promise((r) => setTimeout(r, 1500));
  const { top, chrome } = await place();
  assert.ok(Math.abs(top - (chrome + 28)) <= 3, `the heading stands ${top} px below the pane's top, not ${chrome + 28}`);
});

test("the grip widens the panel, and the width is kept over a reload", async () => {
  const master = join(thesis, "outline.tsrl");
  await startWith([master]);
  await page.click('[data-action="panel.outline"]');
  const width = () => page.$eval(".side-panel", (p) => Math.round(p.getBoundingClientRect().width));
  await page.waitForFunction(() => Math.round(document.querySelector(".side-panel").getBoundingClientRect().width) === 232);
  const grip = await page.$eval(".side-panel-grip", (g) => {
    const b = g.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, left: g.parentElement.getBoundingClientRect().left };
  });
  await page.mouse.move(grip.x, grip.y);
  await page.mouse.down();
  await page.mouse.move(grip.x + 60, grip.y, { steps: 4 });
  await page.mouse.move(grip.x + 120, grip.y, { steps: 4 });
  assert.equal(await page.evaluate(() => document.body.classList.contains("panel-resizing")), true);
  await page.mouse.up();
  assert.equal(await page.evaluate(() => document.body.classList.contains("panel-resizing")), false);
  const widened = await width();
  // The width runs from the panel's edge to the pointer.
  assert.ok(Math.abs(widened - (grip.x + 120 - grip.left)) <= 1, `the panel follows the pointer (${widened})`);
  const stored = Number(await page.evaluate(() => localStorage.getItem("tessarel.panel.width")));
  assert.ok(Math.abs(stored - widened) <= 1, `the width is stored (${stored})`);

  await page.reload();
  await page.waitForSelector(shownDoc);
  await page.click('[data-action="panel.outline"]');
  await page.waitForFunction((w) => Math.abs(document.querySelector(".side-panel").getBoundingClientRect().width - w) <= 1, widened);
  // Home gives back the usual width, and the key goes.
  await page.focus(".side-panel-grip");
  await page.keyboard.press("Home");
  await page.waitForFunction(() => Math.round(document.querySelector(".side-panel").getBoundingClientRect().width) === 232);
  assert.equal(await page.evaluate(() => localStorage.getItem("tessarel.panel.width")), null);
});

test("the recent-files panel opens a file and forgets one without touching it", async () => {
  const one = join(work, "One.tsrl");
  const two = join(work, "Two.tsrl");
  writeFileSync(one, tsrl([para("first file")]));
  writeFileSync(two, tsrl([para("second file")]));
  const now = Date.now();
  const recent = [
    { path: two, name: "Two.tsrl", at: now - 36 * 3600_000 },
    { path: one, name: "One.tsrl", at: now - 30_000 },
  ];
  await startWith([one], { "tessarel.recent": JSON.stringify(recent) });
  await page.click('[data-action="panel.recent"]');
  await page.waitForSelector(".recent-row");
  const listed = () => page.$$eval(".recent-row", (rs) => rs.map((r) => [r.querySelector(".file-name").textContent, r.querySelector(".file-time").textContent]));
  const shown = await listed();
  // Opening One put it first, just now.
  assert.deepEqual(shown.map(([n]) => n), ["One.tsrl", "Two.tsrl"]);
  assert.deepEqual(shown.map(([, t]) => t), ["just now", "yesterday"]);
  assert.equal(await page.$eval(".recent-row.current .file-name", (n) => n.textContent), "One.tsrl");

  await page.click('.recent-row:has-text("Two.tsrl")');
  await page.waitForFunction(() => [...document.querySelectorAll(".document-tab")].some((t) => t.textContent.startsWith("Two.tsrl")));
  await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror")?.textContent.includes("second file"));

  await page.hover('.recent-row:has-text("One.tsrl")');
  await page.click('.recent-row:has-text("One.tsrl") .file-forget');
  await page.waitForFunction(() => [...document.querySelectorAll(".recent-row .file-name")].map((n) => n.textContent).join() === "Two.tsrl");
  assert.equal(existsSync(one), true);
  assert.equal(readFileSync(one, "utf8"), tsrl([para("first file")]));
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem("tessarel.recent")));
  assert.deepEqual(kept.map((r) => r.name), ["Two.tsrl"]);
  assert.ok((await tabLabels()).some((l) => l.startsWith("One.tsrl")), "the open document stays open");
});

test("a chapter put in from the palette keeps its path relative to the saved master and shows its content", async () => {
  const master = join(thesis, "book.tsrl");
  writeFileSync(master, tsrl([para("The book begins.")]));
  const chapter = join(thesis, "ch", "two.tsrl");
  const chapterText = tsrl([head(2, "Second chapter"), para("Words kept in the chapter's own file.")]);
  writeFileSync(chapter, chapterText);
  await startWith([master]);
  await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror")?.textContent.includes("The book begins."));
  await page.click(`${shownDoc} p`);
  await page.keyboard.press("End");
  dialogAnswer = chapter;
  await page.keyboard.press("Control+k");
  await page.waitForSelector(".palette-field");
  await page.keyboard.type("Chapter from another file");
  await page.waitForFunction(() => document.querySelector(".palette-row.chosen")?.textContent.includes("Chapter from another file"));
  await page.keyboard.press("Enter");
  await page.waitForSelector(`${shownDoc} .doc-child[data-state="read"]`);
  assert.equal(await page.$eval(`${shownDoc} .doc-child`, (c) => c.dataset.path), "ch/two.tsrl");
  assert.equal(await page.$eval(`${shownDoc} .doc-child-head`, (h) => h.textContent), "two");
  assert.match(await page.$eval(`${shownDoc} .doc-child-body`, (b) => b.textContent), /Words kept in the chapter's own file\./);

  // As though the master had been opened through the open dialog.
  await opened.bridge.choose(master);
  await page.keyboard.press("Control+s");
  const deadline = Date.now() + 10000;
  let saved;
  for (;;) {
    saved = JSON.parse(readFileSync(master, "utf8"));
    if (JSON.stringify(saved.doc).includes("two.tsrl") || Date.now() > deadline) break;
    await page.waitForTimeout(100);
  }
  const child = saved.doc.content.find((n) => n.type === "child");
  assert.deepEqual(child.attrs.path, "ch/two.tsrl");
  assert.equal(child.content, undefined);
  assert.equal(JSON.stringify(saved).includes("Words kept"), false);
  assert.equal(readFileSync(chapter, "utf8"), chapterText);
});
