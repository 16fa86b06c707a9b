// Footnotes at the foot of their page, in Debian's Chromium over the real
// native commands: each note is set at the foot of the sheet its mark is
// drawn on, the text stops above it, a note too tall for the room left
// takes its line on to the next page, and the notes go away (the insets
// come back) when the document puts footnotes at the end or in columns.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let origin;
let page;
let bridge;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-foot-notes-e2e-"));
  opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 } });
  ({ origin, page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => [{ type: "text", text: t }];
const para = (content) => ({ type: "paragraph", attrs: { layout: "Standard" }, content: typeof content === "string" ? text(content) : content });
const footnote = (t) => ({ type: "footnote", content: text(t) });
const filler = (i) => `Paragraph ${i} of the filler text.`;
const fillers = (n) => Array.from({ length: n }, (_, i) => para(filler(i)));

async function fresh(content, attrs = {}) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate(([c, a]) => window.pdfTest.load(c, a), [content, attrs]);
  return settled();
}

/** Waits for the pages to settle and the notes to be placed; answers the page count. */
const settled = () => page.evaluate(() => window.pdfTest.settled().then((n) => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(n))))));

/** The sheets' vertical ranges and the index of the sheet holding each paragraph's first line (run in the page). */
function drawnInPage() {
  const sheets = [...document.querySelectorAll(".page-sheet:not(.leaving)")].map((s) => s.getBoundingClientRect()).map((r) => ({ top: r.top, bottom: r.bottom }));
  const sheetOf = (y) => sheets.findIndex((s) => y >= s.top - 1 && y <= s.bottom + 1);
  const paras = [...document.querySelectorAll(".ProseMirror > p")].map((p) => {
    const r = p.getBoundingClientRect();
    return { text: p.textContent, top: r.top, bottom: r.bottom, sheet: sheetOf(r.top + 2) };
  });
  const notes = [...document.querySelectorAll(".page-notes .page-note")].map((n) => {
    const r = n.getBoundingClientRect();
    const body = n.querySelector(".page-note-body");
    const box = n.closest(".page-notes").getBoundingClientRect();
    return {
      mark: n.querySelector(".page-note-mark").textContent, body: body.textContent, dir: getComputedStyle(n).direction,
      top: r.top, bottom: r.bottom, boxBottom: box.bottom, sheet: sheetOf(r.top + 1),
    };
  });
  const pad = parseFloat(getComputedStyle(document.querySelector(".ProseMirror")).paddingTop);
  const zoom = document.querySelector(".ProseMirror").getBoundingClientRect().width / document.querySelector(".ProseMirror").offsetWidth;
  const insetsShown = [...document.querySelectorAll(".inset-footnote > .inset-body")].filter((b) => b.getClientRects().length > 0).length;
  return { sheets, paras, notes, pad: pad * zoom, insetsShown };
}
const drawn = () => page.evaluate(drawnInPage);

/** The index of the last filler paragraph on the first sheet, without notes. */
async function lastOnFirstSheet(n) {
  await fresh(fillers(n));
  const d = await drawn();
  return d.paras.filter((p) => p.sheet === 0).length - 1;
}

describe("footnotes at the foot of the page", { timeout: 60000 }, () => {
  it("set each note at its sheet's foot; a note too tall for the room left takes its line on", async () => {
    const n = 80;
    const last = await lastOnFirstSheet(n);
    assert.ok(last > 5 && last < n - 10, `the fixture fills more than one sheet (${last})`);
    const long = Array.from({ length: 40 }, (_, i) => `long note line ${i}`).join(" ");
    for (const { what, note, sheet } of [
      { what: "a short note on the sheet's last line", note: "A short note.", sheet: 0 },
      { what: "a note far taller than the room left", note: long, sheet: 1 },
    ]) {
      // The marked paragraph ends its sheet (a page break follows it), three
      // lines above where the sheet's text would end.
      const marked = last - 3;
      const content = fillers(n);
      content[marked] = para([...text(`${filler(marked)} Marked`), footnote(note), ...text(" here.")]);
      content.splice(marked + 1, 0, { type: "pagebreak" });
      await fresh(content);
      const d = await drawn();
      assert.equal(d.notes.length, 1, what);
      const [drawnNote] = d.notes;
      assert.equal(d.paras[marked].sheet, sheet, `${what}: the marked line's sheet`);
      assert.equal(drawnNote.sheet, sheet, `${what}: the note's sheet`);
      assert.equal(drawnNote.body, note, what);
      assert.equal(drawnNote.mark, "1", what);
      // The note ends at the foot (the sheet's bottom margin), below all the text of its sheet.
      const foot = d.sheets[sheet].bottom - d.pad;
      assert.ok(Math.abs(drawnNote.boxBottom - foot) <= 2, `${what}: notes end at the foot (${drawnNote.boxBottom} vs ${foot})`);
      const textBottom = Math.max(...d.paras.filter((p) => p.sheet === sheet).map((p) => p.bottom));
      assert.ok(drawnNote.top >= textBottom - 0.5, `${what}: the note stands below the text (${drawnNote.top} vs ${textBottom})`);
      // In the sentence, only the mark is left.
      assert.equal(d.insetsShown, 0, what);
      assert.equal(d.paras[marked - 1].sheet, 0, `${what}: the text before stays`);
    }
  });

  it("a long note pushes the text above it on, and the pages come to rest", async () => {
    const long = Array.from({ length: 60 }, (_, i) => `word${i}`).join(" ");
    // Notes on many lines of one sheet, each long: the room they need moves
    // their lines on, which moves the notes, and so on.
    const content = fillers(70).map((p, i) => (i % 4 === 1 ? para([...text(filler(i)), footnote(`${i}: ${long}`)]) : p));
    const pages = await fresh(content);
    assert.ok(pages > 1);
    const d = await drawn();
    assert.equal(d.notes.length, content.filter((p) => p.content.some((c) => c.type === "footnote")).length);
    for (const note of d.notes) {
      const own = d.notes.filter((m) => m.sheet === note.sheet);
      const textBottom = Math.max(...d.paras.filter((p) => p.sheet === note.sheet).map((p) => p.bottom));
      assert.ok(Math.min(...own.map((m) => m.top)) >= textBottom - 0.5, `notes of sheet ${note.sheet} below its text`);
      assert.ok(note.boxBottom <= d.sheets[note.sheet].bottom - d.pad + 2, `notes of sheet ${note.sheet} within its foot`);
    }
    // Each note stands on the sheet of its mark.
    const marks = await page.evaluate(() => [...document.querySelectorAll(".inset-footnote > .inset-marker")].map((m) => m.getBoundingClientRect().top));
    marks.forEach((top, i) => {
      const sheet = d.sheets.findIndex((s) => top >= s.top - 1 && top <= s.bottom + 1);
      assert.equal(d.notes[i].sheet, sheet, `note ${i + 1} on its mark's sheet`);
    });
  });

  it("Enter on the first sheet: the frame that draws the key sets the notes of that sheet and the next as the settled pages do", async () => {
    // A short note on every paragraph: the line Enter pushes off the first
    // sheet takes its note along.
    const content = fillers(90).map((p, i) => para([...text(filler(i)), footnote(`note ${i}`)]));
    const pages = await fresh(content);
    assert.ok(pages > 3, `the fixture fills several sheets (${pages})`);
    await page.evaluate((src) => {
      window.drawnNow = new Function(`return (${src})()`);
      const view = window.pdfTest.ops.view;
      let at = 0;
      view.state.doc.forEach((n, pos, i) => {
        if (i === 2) at = pos + n.nodeSize - 1;
      });
      view.focus();
      view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, at)));
    }, drawnInPage.toString());
    await settled();
    // Empty lines until one more pushes a note off the first sheet: the
    // last is taken back (the caret stands in it), and pressed again in the
    // timed key.
    const firstNotes = async () => (await drawn()).notes.filter((n) => n.sheet === 0).length;
    const firstBefore = await firstNotes();
    let pushed = false;
    for (let i = 0; i < 40 && !pushed; i++) {
      await page.keyboard.press("Enter");
      await settled();
      pushed = (await firstNotes()) < firstBefore;
    }
    assert.ok(pushed, "Enter pushes a note on to the second sheet");
    await page.keyboard.press("Backspace");
    await settled();
    assert.equal(await firstNotes(), firstBefore);
    await page.evaluate(() => {
      window.keyFrame = null;
      window.addEventListener("keydown", () => requestAnimationFrame(() => requestAnimationFrame(() => (window.keyFrame = window.drawnNow()))), { capture: true, once: true });
    });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.keyFrame !== null, null, { timeout: 10000 });
    const keyFrame = await page.evaluate(() => window.keyFrame);
    await settled();
    const after = await drawn();
    const onFirstTwo = (d) => ({
      paras: d.paras.filter((p) => p.sheet >= 0 && p.sheet <= 1).map((p) => [p.text, p.sheet]),
      notes: d.notes.filter((n) => n.sheet >= 0 && n.sheet <= 1).map((n) => [n.body, n.sheet]),
    });
    const settledPages = onFirstTwo(after);
    assert.ok(settledPages.notes.filter(([, s]) => s === 0).length < firstBefore, "a note fewer on the first sheet");
    // Asked for in the key's handling, before the pages' own frame: the
    // callback asked for from there runs first in the frame after it, once
    // the key's frame is drawn and before any later pass.
    assert.deepEqual(onFirstTwo(keyFrame), settledPages);
    for (const d of [keyFrame, after]) {
      for (const sheet of [0, 1]) {
        const foot = d.sheets[sheet].bottom - d.pad;
        const bottom = Math.max(...d.notes.filter((n) => n.sheet === sheet).map((n) => n.boxBottom));
        assert.ok(Math.abs(bottom - foot) <= 2, `sheet ${sheet + 1}: notes end at the foot (${bottom} vs ${foot})`);
        const textBottom = Math.max(...d.paras.filter((p) => p.sheet === sheet).map((p) => p.bottom));
        const noteTop = Math.min(...d.notes.filter((n) => n.sheet === sheet).map((n) => n.top));
        assert.ok(noteTop >= textBottom - 0.5, `sheet ${sheet + 1}: the notes stand below the text (${noteTop} vs ${textBottom})`);
      }
    }
  });

  it("letters typed before the notes move each drawn note's place with its mark, and no pass draws the pages again for them", async () => {
    const content = fillers(90).map((p, i) => (i % 10 === 0 ? para([...text(filler(i)), footnote(`note ${i}`)]) : p));
    assert.ok((await fresh(content)) > 3);
    const got = await page.evaluate(async () => {
      const view = window.pdfTest.ops.view;
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      const { hard_break } = view.state.schema.nodes;
      // The end of the first paragraph's text, before its note.
      const end = () => {
        let at = 0;
        view.state.doc.child(0).forEach((n, offset) => {
          if (n.type.name === "footnote") at = 1 + offset;
        });
        return at;
      };
      // Four more lines in the first paragraph: every later page changes.
      const tr = view.state.tr;
      for (let k = 0; k < 4; k++) tr.insert(end(), [hard_break.create(), view.state.schema.text("More")]);
      view.dispatch(tr);
      // Asked for after the edit's pass, each callback runs after the pass
      // of its frame: the edit's own pages, then the whole pass.
      await frame();
      await frame();
      const drawn = window.pdfTest.layoutsDrawn();
      for (let k = 0; k < 5; k++) {
        view.dispatch(view.state.tr.insertText("x", end()));
        await frame();
        await frame();
      }
      await window.pdfTest.settled();
      // Each drawn note names the place of its own mark.
      const misplaced = [...document.querySelectorAll(".page-note[data-pos]")].filter((n) => {
        const node = view.state.doc.nodeAt(Number(n.dataset.pos));
        return node?.type.name !== "footnote" || node.textContent !== n.querySelector(".page-note-body").textContent;
      }).length;
      return { drawn, after: window.pdfTest.layoutsDrawn(), misplaced, notes: document.querySelectorAll(".page-note[data-pos]").length };
    });
    assert.equal(got.notes, 9);
    assert.equal(got.misplaced, 0);
    assert.equal(got.after - got.drawn, 0, `${got.after - got.drawn} layouts drawn for the letters`);
  });

  it("a line added on a page that a break ends leaves every later page's notes as drawn, though their marks moved", async () => {
    // The pages after the break keep their gaps: only the notes' places change.
    const notes = fillers(90).map((p, i) => (i % 10 === 0 ? para([...text(filler(i)), footnote(`note ${i}`)]) : p));
    assert.ok((await fresh([para("The first page's only line."), { type: "pagebreak" }, ...notes])) > 3);
    const got = await page.evaluate(async () => {
      const view = window.pdfTest.ops.view;
      // Each drawn note by its text, with the sheet it stands on.
      const notes = () => new Map([...document.querySelectorAll(".page-note[data-pos]")].map((n) => [n.querySelector(".page-note-body").textContent, { el: n, sheet: n.closest(".page-gap")?.dataset.page ?? "end" }]));
      const before = notes();
      view.dispatch(view.state.tr.insert(view.state.doc.child(0).nodeSize - 1, view.state.schema.nodes.hard_break.create()));
      await window.pdfTest.settled();
      const after = notes();
      const stayed = [...after].filter(([body, n]) => before.get(body)?.sheet === n.sheet);
      // Each drawn note names the place of its own mark.
      const misplaced = [...after].filter(([body, n]) => {
        const node = view.state.doc.nodeAt(Number(n.el.dataset.pos));
        return node?.type.name !== "footnote" || node.textContent !== body;
      });
      return { count: after.size, stayed: stayed.length, redrawn: stayed.filter(([body, n]) => before.get(body).el !== n.el).map(([body]) => body), misplaced: misplaced.map(([body]) => body) };
    });
    assert.equal(got.count, 9);
    assert.equal(got.stayed, 9);
    assert.deepEqual(got.redrawn, []);
    assert.deepEqual(got.misplaced, []);
  });

  it("footnotes at the end, or two columns, remove every page note and show the insets", async () => {
    for (const [name, value] of [["footnotes", "end"], ["columns", 2]]) {
      await fresh([para([...text("An English sentence"), footnote("first note"), ...text(" and more")]), ...fillers(3), para([...text("Again"), footnote("second")])]);
      assert.equal((await drawn()).notes.length, 2);
      await page.evaluate(([k, v]) => {
        const view = window.pdfTest.ops.view;
        view.dispatch(view.state.tr.setDocAttribute(k, v));
      }, [name, value]);
      await settled();
      const d = await drawn();
      assert.equal(d.notes.length, 0, name);
      assert.equal(d.insetsShown, 2, name);
    }
  });

  it("turning footnotes to the end with the caret in one shows the caret again once the pages stand", async () => {
    await fresh([...fillers(60), para([...text("A late sentence"), footnote("the note being written"), ...text(" ends here.")]), ...fillers(20)]);
    const caretShown = () =>
      page.evaluate(() => {
        const view = window.pdfTest.ops.view;
        const pane = view.dom.closest(".editor-wrap").getBoundingClientRect();
        const c = view.coordsAtPos(view.state.selection.head);
        return c.top >= pane.top && c.bottom <= pane.bottom;
      });
    // The caret in the footnote's text, then the pane scrolled back to the top.
    await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      let at = 0;
      view.state.doc.descendants((n, pos) => {
        if (n.type.name === "footnote") at = pos + 4;
      });
      view.focus();
      view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, at)));
    });
    await settled();
    await page.evaluate(() => (window.pdfTest.ops.view.dom.closest(".editor-wrap").scrollTop = 0));
    assert.equal(await caretShown(), false);
    await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      view.dispatch(view.state.tr.setDocAttribute("footnotes", "end"));
    });
    await settled();
    await page.waitForFunction(() => {
      const view = window.pdfTest.ops.view;
      const pane = view.dom.closest(".editor-wrap").getBoundingClientRect();
      const c = view.coordsAtPos(view.state.selection.head);
      return c.top >= pane.top && c.bottom <= pane.bottom;
    }, null, { timeout: 5000 });
  });

  it("a right-to-left note in an English paragraph is drawn right to left at the foot", async () => {
    await fresh([para([...text("An English sentence with a Hebrew note"), footnote("הערה בעברית"), ...text(" and more.")]), para([...text("Another"), footnote("English note")])]);
    const d = await drawn();
    assert.deepEqual(d.notes.map((n) => [n.body, n.dir]), [["הערה בעברית", "rtl"], ["English note", "ltr"]]);
  });

  // The editor's selection, and where the footnote stands in the document.
  const where = () =>
    page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      let note = null;
      view.state.doc.descendants((n, pos) => {
        if (n.type.name === "footnote" && note === null) note = { pos, size: n.nodeSize, text: n.textContent };
        return note === null;
      });
      const { anchor, head } = view.state.selection;
      return { anchor, head, note, flashed: document.querySelectorAll(".nav-flash").length };
    });

  it("pressing on a note's text writes it there; typing, leaving it, going back to the text, and undo", async () => {
    await fresh([para([...text("An English sentence"), footnote("alpha beta gamma"), ...text(" and more after it.")]), ...fillers(3)]);
    // Press between "alpha " and "beta" on the copy at the foot.
    const point = await page.evaluate(() => {
      const body = document.querySelector(".page-note .page-note-body");
      body.scrollIntoView({ block: "center" });
      const range = document.createRange();
      const t = body.firstChild;
      range.setStart(t, 6);
      range.setEnd(t, 7);
      const r = range.getBoundingClientRect();
      return { x: r.left + 1, y: r.top + r.height / 2 };
    });
    await page.mouse.click(point.x, point.y);
    let w = await where();
    assert.equal(w.head, w.note.pos + 1 + 6, "the caret at that place in the footnote");
    await page.keyboard.type("NEW ");
    await settled();
    w = await where();
    assert.equal(w.note.text, "alpha NEW beta gamma");
    // The footnote written is laid over the copy at the foot, and the copy follows it.
    const laid = await page.evaluate(() => {
      // The box of the first letter of each: the written text and its copy.
      const firstLetter = (el) => {
        const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        const t = walker.nextNode();
        const range = document.createRange();
        range.setStart(t, 0);
        range.setEnd(t, 1);
        return range.getBoundingClientRect();
      };
      const written = firstLetter(document.querySelector(".inset-footnote.at-foot > .inset-body"));
      const note = document.querySelector(".page-note.edited");
      const copy = firstLetter(note.querySelector(".page-note-body"));
      return { dx: Math.abs(written.left - copy.left), dy: Math.abs(written.top - copy.top), copy: note.querySelector(".page-note-body").textContent };
    });
    assert.ok(laid.dx <= 1.5 && laid.dy <= 1.5, `over the copy: ${JSON.stringify(laid)}`);
    assert.equal(laid.copy, "alpha NEW beta gamma");
    // The caret is in the written text, over the copy.
    const caret = await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      const c = view.coordsAtPos(view.state.selection.head);
      const copy = document.querySelector(".page-note.edited").getBoundingClientRect();
      return { inside: c.top >= copy.top - 2 && c.bottom <= copy.bottom + 2 };
    });
    assert.ok(caret.inside, "the caret stands over the copy");
    // Undo takes the typing back in the document.
    await page.keyboard.press("Control+z");
    await settled();
    assert.equal((await where()).note.text, "alpha beta gamma");
    // At the note's end, the key that moves forward leaves it, right after its mark.
    await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      let end = 0;
      view.state.doc.descendants((n, pos) => {
        if (n.type.name === "footnote") end = pos + n.nodeSize - 1;
      });
      view.focus();
      view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, end)));
    });
    await page.keyboard.press("ArrowRight");
    w = await where();
    assert.equal(w.head, w.note.pos + w.note.size, "right after the footnote");
    await settled();
    assert.deepEqual(await page.evaluate(() => [document.querySelectorAll(".page-note.edited").length, document.querySelector(".inset-footnote > .inset-body")?.getAttribute("style") ?? null]), [0, null], "out of the footnote, its copy is no longer written over");
    // Outside it, Left jumps back over the mark; Shift+Left extends over it.
    await page.keyboard.press("ArrowLeft");
    assert.equal((await where()).head, w.note.pos, "Left jumps over the mark");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Shift+ArrowLeft");
    const ext = await where();
    assert.deepEqual([ext.anchor, ext.head], [w.note.pos + w.note.size, w.note.pos], "Shift extends over the mark");
    // "Go to the text" puts the caret after the mark and flashes its block.
    await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, 1)));
    });
    await settled();
    await page.hover(".page-note");
    await page.click(".page-note-go");
    w = await where();
    assert.equal(w.head, w.note.pos + w.note.size);
    assert.equal(w.flashed, 1);
    // The mark in the sentence does not fold the footnote: it takes the caret to the note's end, to write it at the foot.
    await page.evaluate(() => document.querySelector(".inset-footnote > .inset-marker").scrollIntoView({ block: "center" }));
    await page.click(".inset-footnote > .inset-marker");
    w = await where();
    assert.equal(w.head, w.note.pos + w.note.size - 1);
    const mark = await page.evaluate(() => {
      const view = window.pdfTest.ops.view;
      let open = null;
      view.state.doc.descendants((n) => {
        if (n.type.name === "footnote") open = n.attrs.open;
      });
      return { open, title: document.querySelector(".inset-footnote > .inset-marker").title };
    });
    assert.equal(mark.open, false, "not unfolded");
    assert.equal(mark.title, "Footnote — press the mark to write it at the foot of the page");
  });

  it("from the start of a block, the key that moves back lands after a footnote ending the block before", async () => {
    await fresh([para([...text("A block ending with a note"), footnote("the last words")]), para("The next block."), ...fillers(2)]);
    const back = (key, start) =>
      page.evaluate(async ([k, at]) => {
        const view = window.pdfTest.ops.view;
        view.focus();
        view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, at)));
        view.dom.dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }));
        await new Promise((r) => requestAnimationFrame(r));
        return view.state.selection.head;
      }, [key, start]);
    const first = await page.evaluate(() => window.pdfTest.ops.view.state.doc.child(0).nodeSize);
    assert.equal(await back("ArrowLeft", first + 1), first - 1, "at the end of the block before, after its footnote");
    // The key that moves forward is not this one's business.
    assert.equal(await back("ArrowRight", first + 1), first + 1);
  });

  it("a press dragged on a note's copy selects within that footnote", async () => {
    await fresh([para([...text("An English sentence"), footnote("alpha beta gamma"), ...text(" and more after it.")]), ...fillers(3)]);
    // The points before "alpha" and after "beta" on the copy at the foot.
    const [from, to] = await page.evaluate(() => {
      const body = document.querySelector(".page-note .page-note-body");
      body.scrollIntoView({ block: "center" });
      const t = body.firstChild;
      const at = (i) => {
        const range = document.createRange();
        range.setStart(t, i);
        range.setEnd(t, i + 1);
        const r = range.getBoundingClientRect();
        return { x: r.left + 1, y: r.top + r.height / 2 };
      };
      return [at(0), at(10)];
    });
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 4 });
    // Far below the note, the selection stops at the footnote's end.
    const chosen = () => page.evaluate(() => {
      const { state } = window.pdfTest.ops.view;
      return state.doc.textBetween(state.selection.from, state.selection.to);
    });
    await page.waitForFunction(() => {
      const { state } = window.pdfTest.ops.view;
      return state.doc.textBetween(state.selection.from, state.selection.to).startsWith("alpha beta");
    }, null, { timeout: 5000 }).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await chosen())}`));
    assert.equal(await chosen(), "alpha beta");
    await page.mouse.move(to.x, to.y + 400, { steps: 2 });
    await page.mouse.up();
    assert.equal(await chosen(), "alpha beta gamma");
  });

  it("the PDF prints each footnote on the page the editor shows it on", { timeout: 90000 }, async () => {
    // Twelve footnotes over five pages.
    const content = fillers(120).map((p, i) => (i % 10 === 5 ? para([...text(filler(i)), footnote(`Footnote number ${Math.floor(i / 10) + 1} says zq${Math.floor(i / 10) + 1}x.`)]) : p));
    const pages = await fresh(content);
    assert.equal(pages, 5);
    const d = await drawn();
    assert.equal(d.notes.length, 12);
    const dest = join(work, "notes.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((f) => window.pdfTest.exportPdf(f, null), dest), true);
    const info = execFileSync("pdfinfo", [dest], { encoding: "utf8", timeout: 30000 });
    assert.equal(Number(/Pages:\s+(\d+)/.exec(info)[1]), pages);
    const printed = Array.from({ length: pages }, (_, n) => execFileSync("pdftotext", ["-f", String(n + 1), "-l", String(n + 1), "-layout", dest, "-"], { encoding: "utf8", timeout: 30000 }));
    d.notes.forEach((note, i) => {
      const tag = `zq${i + 1}x`;
      const on = printed.map((t, n) => (t.includes(tag) ? n : -1)).filter((n) => n >= 0);
      assert.deepEqual(on, [note.sheet], `footnote ${i + 1} on page ${note.sheet + 1} as in the editor`);
      // Its words print after the text of its page, not in the sentence.
      const t = printed[note.sheet];
      assert.ok(t.lastIndexOf("filler text") < t.indexOf(tag), `footnote ${i + 1} below the text of its page`);
    });
  });
});
