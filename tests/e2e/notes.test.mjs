// Notes beside the page in Debian's Chromium, with real layout, key presses
// and pointer drags, against the real native commands (the test build's
// loopback bridge): cards in their rails with brackets and curves, stacking,
// markers when the pane is narrow, the default side, dragging a card over
// the page and back after a reload, resizing it, deleting words and notes,
// pasting a note, one undo history for card and text, free writing, and a
// PDF export without any of it (judged by poppler's pdftotext).
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;
let bridge;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-notes-e2e-"));
  opened = await openBridgedPage("notes-page", { viewport: { width: 1400, height: 900 } });
  ({ origin, page, bridge } = opened);
  // The actual size: the rails' room and the cards' places are read at zoom 1.
  await page.addInitScript(() => localStorage.setItem("tessarel.zoom", JSON.stringify({ level: 1, fit: "none" })));
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t, id) => (id ? { type: "text", text: t, marks: [{ type: "noted", attrs: { note: id } }] } : { type: "text", text: t });
const para = (...content) => ({ type: "paragraph", content: content.map((c) => (typeof c === "string" ? text(c) : c)) });
const note = (id, words, attrs = {}) => ({ type: "note", attrs: { id, ...attrs }, content: [para(words)] });
const point = (id) => ({ type: "note_point", attrs: { note: id } });
const heading = (t) => ({ type: "heading", attrs: { layout: "Section", level: 2 }, content: [text(t)] });

// The fixture: a note on words, one on a point, one on a heading, and two
// notes on words of one line.
const fixture = () => [
  note("nwords", "About the harbour."),
  para("The boats lie in the ", text("quiet harbour", "nwords"), " at dawn."),
  note("npoint", "Check this place."),
  para("A second line", point("npoint"), " goes on here."),
  note(null, "Rename the section."),
  heading("Tides"),
  note("nfirst", "First of two."),
  note("nsecond", "Second of two."),
  para(text("alpha", "nfirst"), " and ", text("beta", "nsecond"), " stand on one line."),
];

async function fresh(content = fixture(), { side = "auto", attrs = {} } = {}) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.notesTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((s) => window.notesTest.side(s), side);
  await page.evaluate(([c, a]) => window.notesTest.load(c, a), [content, attrs]);
  await page.evaluate(() => window.notesTest.settled());
  await settle();
}

// Two animation frames and the cards' moves: the rail lays out in a frame.
const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 320)))));

// A layout of the rails while a card is held (as its actions folding when
// the pointer leaves it would ask), two frames for it to run.
const railLayout = () =>
  page.evaluate(() => new Promise((r) => {
    window.dispatchEvent(new Event("tessarel-notes-side"));
    requestAnimationFrame(() => requestAnimationFrame(r));
  }));

// The box of `selector` once it has kept its place over two reads 100 ms apart.
async function steadyBox(selector) {
  let last = null;
  for (let tries = 0; tries < 50; tries++) {
    const box = await page.locator(selector).boundingBox();
    if (last && box && ["x", "y", "width", "height"].every((k) => Math.abs(box[k] - last[k]) < 0.5)) return box;
    last = box;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${selector} kept moving for 5 s`);
}

// Every card as drawn: its note's id, label, box and whether it shows, with the page's box.
const cards = () =>
  page.evaluate(() => {
    const pageEl = document.querySelector(".page-frame > .page");
    const box = (el) => {
      const r = el.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
    };
    const wrap = document.querySelector(".editor-wrap");
    return {
      page: box(pageEl),
      pane: box(wrap),
      lines: document.querySelectorAll(".note-rail-layer .note-line").length,
      cards: [...pageEl.querySelectorAll(".note-anchor")].map((a) => {
        const card = a.querySelector(".note-card");
        const marker = a.querySelector(".note-marker");
        return {
          id: a.dataset.noteId ?? null,
          label: a.querySelector(".note-label").textContent,
          card: box(card),
          shown: getComputedStyle(card).display !== "none",
          marker: getComputedStyle(marker).display !== "none",
          markerBox: box(marker),
        };
      }),
    };
  });

const anchorBox = (selector) => page.evaluate((sel) => {
  const r = document.querySelector(sel).getBoundingClientRect();
  return { top: r.top, bottom: r.bottom };
}, selector);

describe("notes beside the page", { timeout: 90000 }, () => {
  it("stand in the right rail beside their anchors, with brackets and curves, named after what they refer to", async () => {
    await fresh();
    const { page: box, cards: all, lines } = await cards();
    const rows = [
      { id: "nwords", label: "On “quiet harbour”", anchor: "[data-noted=nwords]" },
      { id: "npoint", label: "At this place", anchor: ".note-point" },
      { id: null, label: "On this heading", anchor: ".page h2, .page h3, .page [data-level]" },
    ];
    for (const row of rows) {
      const c = all.find((x) => x.id === row.id);
      assert.ok(c, `a card for ${row.id}`);
      assert.equal(c.label, row.label);
      assert.ok(c.shown && !c.marker, `${row.label} shows its card`);
      assert.ok(Math.abs(c.card.left - (box.right + 28)) <= 1.5, `${row.label} stands 28 px right of the page: ${c.card.left} vs ${box.right}`);
      const a = await anchorBox(row.anchor);
      // Its top is the anchor's top − 10 unless a card above pushed it down.
      assert.ok(c.card.top >= a.top - 11, `${row.label} is not above its anchor: ${c.card.top} vs ${a.top}`);
    }
    // A bracket and a curve for each of the five open cards.
    assert.equal(lines, 10);
  });

  it("stack two notes anchored on one line with 10 px between their cards", async () => {
    await fresh();
    const { cards: all } = await cards();
    const first = all.find((c) => c.id === "nfirst").card;
    const second = all.find((c) => c.id === "nsecond").card;
    assert.ok(Math.abs(second.top - first.bottom - 10) <= 1, `gap ${second.top - first.bottom}`);
  });

  it("show every note as a marker when less than 228 px are spare, and float an opened card inside the pane", async () => {
    await page.setViewportSize({ width: 1000, height: 800 });
    try {
      await fresh();
      const { cards: all } = await cards();
      assert.ok(all.every((c) => c.marker && !c.shown), JSON.stringify(all.map((c) => [c.id, c.marker, c.shown])));
      await page.click(".note-anchor[data-note-id=nwords] .note-marker");
      await settle();
      const now = await cards();
      const c = now.cards.find((x) => x.id === "nwords");
      assert.ok(c.shown, "the opened card shows");
      assert.ok(now.cards.filter((x) => x.shown).length === 1, "only that one");
      assert.ok(c.card.left >= now.pane.left + 11.5 && c.card.right <= now.pane.right - 11.5, `inside the pane: ${JSON.stringify([c.card, now.pane])}`);
      // Escape inside it leaves it, and it floats away.
      await page.click(".note-anchor[data-note-id=nwords] .note-body p");
      await page.keyboard.press("Escape");
      await settle();
      assert.equal((await cards()).cards.find((x) => x.id === "nwords").shown, false);
    } finally {
      await page.setViewportSize({ width: 1400, height: 900 });
    }
  });

  it("move cards without a side of their own to the left rail under \"left\", and to the left on a right-to-left page under \"auto\"", async () => {
    const cases = [
      { name: "left", side: "left", attrs: {} },
      { name: "auto, Hebrew", side: "auto", attrs: { docLanguage: "he" } },
    ];
    for (const c of cases) {
      await fresh([note("nown", "Mine.", { side: "right" }), ...fixture()], { side: c.side, attrs: c.attrs });
      const { page: box, cards: all } = await cards();
      for (const card of all) {
        if (card.id === "nown") assert.ok(card.card.left > box.right, `${c.name}: its own side stays right`);
        else assert.ok(Math.abs(card.card.right - (box.left - 28)) <= 1.5, `${c.name}: ${card.label} at ${card.card.right}, page at ${box.left}`);
      }
    }
  });

  it("keep a card dropped over the page there, with its dx and dy, after a reload; over the page it resizes between 160 and 560 px", async () => {
    await fresh();
    const head = await page.locator(".note-anchor[data-note-id=nwords] .note-head").boundingBox();
    const { page: box } = await cards();
    await page.mouse.move(head.x + 40, head.y + 8);
    await page.mouse.down();
    await page.mouse.move(head.x + 20, head.y + 10, { steps: 2 });
    await page.mouse.move(box.left + 300, head.y + 60, { steps: 6 });
    await railLayout();
    await page.mouse.up();
    await settle();
    const stored = await page.evaluate(() => window.notesTest.doc().content);
    const attrs = stored.find((b) => b.type === "note" && b.attrs.id === "nwords").attrs;
    assert.equal(attrs.side, "over");
    assert.ok(Number.isFinite(attrs.dx) && Number.isFinite(attrs.dy), JSON.stringify(attrs));
    const before = (await cards()).cards.find((c) => c.id === "nwords").card;
    assert.ok(before.left > box.left && before.right < box.right, "the card stands over the page");
    // After a reload of the page, the document as stored shows it in the same place.
    await fresh(stored);
    const again = (await cards()).cards.find((c) => c.id === "nwords").card;
    assert.ok(Math.abs(again.left - before.left) <= 1 && Math.abs(again.top - before.top) <= 1, JSON.stringify([before, again]));
    // The resize grip: far right and far left stop at 560 and 160.
    for (const [to, want] of [[2000, 560], [-2000, 160]]) {
      // The grip shows in the card's corner once the card is pointed at, its actions unfolded.
      await page.hover(".note-anchor[data-note-id=nwords] .note-body");
      await settle();
      // The grip rides the card's lower edge down while the actions unfold,
      // later on a busy machine: it is pressed once it stands still.
      const grip = await steadyBox(".note-anchor[data-note-id=nwords] .note-resize");
      await page.mouse.move(grip.x + 3, grip.y + 10);
      const under = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.className ?? null, [grip.x + 3, grip.y + 10]);
      assert.equal(under, "note-resize", "the pointer stands on the grip");
      await page.mouse.down();
      await page.mouse.move(grip.x + 3 + to / 2, grip.y + 10, { steps: 4 });
      await page.mouse.move(grip.x + 3 + to, grip.y + 10, { steps: 4 });
      await railLayout();
      await page.mouse.up();
      await settle();
      const w = (await page.evaluate(() => window.notesTest.doc().content)).find((b) => b.type === "note" && b.attrs.id === "nwords").attrs.w;
      assert.equal(w, want);
      const drawn = (await cards()).cards.find((c) => c.id === "nwords").card.width;
      assert.ok(Math.abs(drawn - want) <= 1, `drawn ${drawn}`);
    }
  });

  it("delete a note's words and nothing else; removing the note takes its marks and point in one undo step", async () => {
    await fresh();
    // The words of the first note, selected, then deleted by a key.
    await page.evaluate(() => window.notesTest.selectWords("nwords"));
    await page.keyboard.press("Delete");
    const after = await page.evaluate(() => window.notesTest.doc().content);
    const flat = JSON.stringify(after);
    assert.ok(!flat.includes("quiet harbour"));
    assert.equal(after.filter((b) => b.type === "note").length, 5, "every note stays");
    assert.ok(flat.includes("\"note\":\"npoint\"") && flat.includes("\"note\":\"nfirst\""), "other marks and points stay");
    // The point note's "Remove", shown once the card is pointed at: the note, its point go together.
    await page.hover(".note-anchor[data-note-id=npoint] .note-head");
    await page.click(".note-anchor[data-note-id=npoint] .note-remove");
    let now = JSON.stringify(await page.evaluate(() => window.notesTest.doc().content));
    assert.ok(!now.includes("npoint"), "no note, point or mark of npoint is left");
    await page.keyboard.press("Control+z");
    now = JSON.stringify(await page.evaluate(() => window.notesTest.doc().content));
    assert.equal((now.match(/npoint/g) ?? []).length, 2, "one undo brings the note and its point back");
  });

  it("give a pasted copy of a paragraph with its note a new id, carried by its marks, and stand the two cards apart", async () => {
    await fresh([note("nwords", "About the harbour."), para("The ", text("quiet harbour", "nwords"), " at dawn."), para("End.")]);
    await page.evaluate(() => {
      const doc = window.notesTest.ops.view.state.doc;
      const end = doc.child(0).nodeSize + doc.child(1).nodeSize;
      window.notesTest.copyPaste(0, end, end + 1);
    });
    await settle();
    const content = await page.evaluate(() => window.notesTest.doc().content);
    const ids = content.filter((b) => b.type === "note").map((b) => b.attrs.id);
    assert.equal(ids.length, 2, JSON.stringify(content));
    assert.equal(ids[0], "nwords");
    assert.notEqual(ids[1], "nwords");
    const marks = JSON.stringify(content).match(/"noted","attrs":\{"note":"([^"]+)"/g);
    assert.equal(marks.length, 2);
    assert.ok(marks[1].includes(ids[1]), `the pasted words carry the new id: ${marks}`);
    const { cards: all } = await cards();
    const [a, b] = [all.find((c) => c.id === ids[0]).card, all.find((c) => c.id === ids[1]).card];
    assert.ok(b.top >= a.bottom + 9, `cards apart: ${JSON.stringify([a, b])}`);
  });

  it("take typing in a card back with Ctrl+Z in the text, bring it again with Ctrl+Shift+Z, and leave the card after the note's words with Escape", async () => {
    await fresh();
    await page.click(".note-anchor[data-note-id=nwords] .note-body p");
    await page.keyboard.press("End");
    await page.keyboard.type(" Typed.");
    const typed = () => page.evaluate(() => JSON.stringify(window.notesTest.doc().content).includes("About the harbour. Typed."));
    assert.equal(await typed(), true);
    await page.keyboard.press("Escape");
    const left = await page.evaluate(() => {
      const s = window.notesTest.doc();
      const view = window.notesTest.ops.view;
      return { inNote: s.inNote, before: view.state.doc.textBetween(s.from - 13, s.from), after: view.state.doc.textBetween(s.from, s.from + 8) };
    });
    assert.deepEqual(left, { inNote: false, before: "quiet harbour", after: " at dawn" });
    await page.keyboard.press("Control+z");
    assert.equal(await typed(), false);
    await page.keyboard.press("Control+Shift+z");
    assert.equal(await typed(), true);
  });

  it("stand the cards in the text in free writing", async () => {
    await fresh();
    await page.evaluate(() => window.notesTest.free(true));
    try {
      await page.evaluate(() => window.notesTest.settled());
      await settle();
      const { page: box, cards: all, lines } = await cards();
      assert.equal(lines, 0);
      for (const c of all) assert.ok(c.card.left >= box.left && c.card.right <= box.right, `${c.label} in the text`);
      // In the text's order: the words' note above their paragraph.
      const order = await page.evaluate(() => {
        const a = document.querySelector(".note-anchor[data-note-id=nwords]").getBoundingClientRect().bottom;
        const w = document.querySelector("[data-noted=nwords]").getBoundingClientRect().top;
        return a <= w;
      });
      assert.equal(order, true);
    } finally {
      await page.evaluate(() => window.notesTest.free(false));
    }
  });

  it("print nothing of a note in the PDF export", { timeout: 120000 }, async () => {
    await fresh();
    const dest = join(work, "notes.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.notesTest.exportPdf(d), dest), true, await page.evaluate(() => window.notesTest.told.join("; ")));
    const printed = execFileSync("pdftotext", [dest, "-"], { encoding: "utf8", timeout: 20000 });
    assert.ok(printed.includes("quiet harbour") && printed.includes("Tides"), printed);
    for (const words of ["About the harbour", "Check this place", "Rename the section", "First of two", "On this heading", "At this place", "Remove", "Done"]) assert.ok(!printed.includes(words), `${words} is printed`);
  });
});
