// The document sheet's formulas and notes in Debian's Chromium, with real
// layout over the real native commands: displays that never scroll,
// formulas that open without moving a line, a caret that blinks by its
// colour and stops, Hebrew prose inside a formula, the dark face's formula
// colour, formulas at rest without overlays or layers, margin notes in the
// margins, new empty notes that take the caret, a footnote written over its
// copy at the foot; then the PDF that Export PDF makes, read with pdftotext.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let bridge;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-doc-sheet-formulas-"));
  opened = await openBridgedPage("doc-sheet-page", { viewport: { width: 1200, height: 900 } });
  ({ page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => [{ type: "text", text: t }];
const para = (content, attrs = {}) => ({ type: "paragraph", attrs, content: typeof content === "string" ? (content ? text(content) : []) : content });
const inline = (tex) => ({ type: "math_inline", attrs: { tex } });
const display = (tex) => ({ type: "math_display", attrs: { tex } });
const footnote = (t) => ({ type: "footnote", content: t ? text(t) : [] });
const marginal = (t) => ({ type: "marginal", content: t ? text(t) : [] });
const words = (n, w = "word") => Array.from({ length: n }, (_, i) => `${w}${i}`).join(" ");
const wide = `\\begin{pmatrix} ${Array.from({ length: 30 }, (_, i) => `a_{${i}}`).join(" & ")} \\\\ ${Array.from({ length: 30 }, (_, i) => `b_{${i}}`).join(" & ")} \\end{pmatrix}`;

// The document of formulas and notes most cases read.
const formulas = () => [
  para([...text("Before the formula "), inline("x^2+y"), ...text(` and after it, ${words(30)}.`)]),
  display(wide),
  display("E=mc^2"),
  para("A paragraph after the displays."),
  para("And one more."),
];

async function fresh(content, attrs = {}, theme = "light") {
  await page.emulateMedia({ reducedMotion: "no-preference" });
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((t) => (document.body.dataset.theme = t), theme);
  await page.evaluate(([c, a]) => window.pdfTest.load(c, a), [content, attrs]);
  return settled();
}

/** Waits for the pages to settle and two frames more (notes are placed after them). */
const settled = () => page.evaluate(() => window.pdfTest.settled().then((n) => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(n))))));

/** Waits until the formula `sel` is open: its input has the focus and its caret is shown. */
const openFormula = (sel) =>
  page.waitForFunction((sel) => {
    const f = document.querySelector(sel);
    const input = f?.querySelector(".math-core-input");
    const caret = f?.querySelector(".math-core-caret");
    return !!f && document.activeElement === input && !f.classList.contains("resting") && caret && !caret.hidden;
  }, sel, { timeout: 20000 });

/** Clicks the middle of the element `sel`, scrolled into view first. */
async function clickOn(sel) {
  await page.evaluate((sel) => document.querySelector(sel).scrollIntoView({ block: "center" }), sel);
  const r = await page.evaluate((sel) => document.querySelector(sel).getBoundingClientRect().toJSON(), sel);
  await page.mouse.click(r.left + r.width / 2, r.top + r.height / 2);
}

// The boxes of every line of the first paragraph and of the next three blocks.
const lineBoxes = () =>
  page.evaluate(() => {
    const blocks = [...document.querySelectorAll(".ProseMirror > *")].filter((b) => b.matches("p, .math-block"));
    const range = document.createRange();
    range.selectNodeContents(blocks[0]);
    const round = (r) => [r.left, r.top, r.right, r.bottom].map((v) => Math.round(v * 100) / 100);
    return { lines: [...range.getClientRects()].map(round), next: blocks.slice(1, 4).map((b) => round(b.getBoundingClientRect())) };
  });

// The running animations that change opacity or transform, and the caret blinks.
const animations = () =>
  page.evaluate(() => {
    const changes = (a) => (a.effect?.getKeyframes?.() ?? []).flatMap((k) => Object.keys(k)).filter((p) => ["opacity", "transform", "translate", "scale", "rotate"].includes(p));
    const all = document.getAnimations().filter((a) => a.playState === "running");
    const compositing = all.filter((a) => changes(a).length > 0 || ["opacity", "transform"].includes(a.transitionProperty)).map((a) => `${a.animationName ?? a.transitionProperty} on ${a.effect?.target?.className}`);
    const blinks = all.filter((a) => a.effect?.target?.matches?.(".math-core-caret, .doc-caret") && a.effect.getTiming().iterations !== 1).map((a) => {
      const t = a.effect.getComputedTiming();
      return { name: a.animationName, iterations: t.iterations, duration: t.duration, delay: t.delay, start: a.startTime, target: a.effect.target.className };
    });
    return { compositing, blinks };
  });

const cases = [
  {
    name: "a displayed pmatrix of 30 columns is scaled to the column, and no element of it scrolls sideways",
    content: formulas,
    async check() {
      const got = await page.evaluate(() => {
        const d = document.querySelectorAll(".math-block")[0];
        const column = document.querySelector(".ProseMirror > p").getBoundingClientRect();
        const inside = [d, ...d.querySelectorAll("*")].flatMap((e) => [...(e === d ? [] : [e]), ...(e.shadowRoot?.querySelectorAll("*") ?? [])]);
        const scrolls = [d, ...inside].filter((e) => ["auto", "scroll"].includes(getComputedStyle(e).overflowX) || e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== "visible");
        const r = d.shadowRoot.querySelector(".math-render").getBoundingClientRect();
        return { scrolls: scrolls.map((e) => e.className), left: r.left - column.left, right: column.right - r.right, scrollX: document.querySelector(".ProseMirror").scrollWidth - document.querySelector(".ProseMirror").clientWidth };
      });
      assert.deepEqual(got.scrolls, [], "nothing of the display scrolls");
      assert.ok(got.left >= -0.5 && got.right >= -0.5, `within the column: ${JSON.stringify(got)}`);
    },
  },
  {
    name: "clicking an inline and then a displayed formula moves no line of the paragraph or of the next three blocks",
    content: formulas,
    async check() {
      const before = await lineBoxes();
      await page.evaluate(() => (document.querySelectorAll(".math-block")[1].id = "second-display"));
      for (const target of [".math-inline", "#second-display"]) {
        await clickOn(target);
        await openFormula(target);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        assert.deepEqual(await lineBoxes(), before, `after clicking ${target}`);
      }
    },
  },
  {
    name: "an open formula runs no opacity or transform animation; its caret blinks nine periods, a new place starts it again, and not with reduced motion",
    content: formulas,
    async check() {
      await clickOn(".math-inline");
      await openFormula(".math-inline");
      const first = await animations();
      assert.deepEqual(first.compositing, [], "nothing composites while the formula is open");
      assert.equal(first.blinks.length, 1, JSON.stringify(first.blinks));
      assert.deepEqual([first.blinks[0].iterations, first.blinks[0].duration, first.blinks[0].delay], [9, 1060, 500], "nine periods of 1.06 s after half a second");
      // A new caret place starts the blink again.
      await page.waitForFunction((t) => document.timeline.currentTime > t + 300, first.blinks[0].start);
      await page.keyboard.press("ArrowLeft");
      await page.waitForFunction((t) => document.getAnimations().some((a) => a.playState === "running" && a.effect?.target?.matches?.(".math-core-caret, .doc-caret") && a.startTime > t + 250), first.blinks[0].start);
      assert.deepEqual((await animations()).compositing, [], "nothing composites after the caret moved");
      // With reduced motion the caret does not blink at all.
      await page.keyboard.press("Escape");
      await page.emulateMedia({ reducedMotion: "reduce" });
      await clickOn(".math-block");
      await openFormula(".math-block");
      await page.keyboard.press("ArrowLeft");
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      assert.deepEqual((await animations()).blinks, [], "no blink with reduced motion");
    },
  },
  {
    name: "\\text{שלום עולם}+x draws the first Hebrew word right of the second, and x after the text",
    content: () => [para([...text("In a formula "), inline("\\text{שלום עולם}+x"), ...text(" here.")])],
    async check() {
      const got = await page.evaluate(() => {
        const render = document.querySelector(".math-inline").shadowRoot.querySelector(".math-render");
        // Each letter's box, in the order written (the drawing is in the formula's shadow root).
        const letters = [];
        const walker = document.createTreeWalker(render, NodeFilter.SHOW_TEXT);
        const range = document.createRange();
        for (let t = walker.nextNode(); t; t = walker.nextNode()) {
          if (t.parentElement.closest(".katex-mathml")) continue;
          for (let i = 0; i < t.data.length; i++) {
            if (t.data[i].trim() === "" || t.data[i] === "\u00a0") continue;
            range.setStart(t, i);
            range.setEnd(t, i + 1);
            letters.push({ c: t.data[i], ...range.getBoundingClientRect().toJSON() });
          }
        }
        const union = (ls) => ({ left: Math.min(...ls.map((l) => l.left)), right: Math.max(...ls.map((l) => l.right)), text: ls.map((l) => l.c).join("") });
        const hebrew = letters.filter((l) => /[\u0590-\u05ff]/.test(l.c));
        return { "שלום": union(hebrew.slice(0, 4)), "עולם": union(hebrew.slice(4, 8)), x: letters.find((l) => l.c === "x") };
      });
      assert.deepEqual([got["שלום"].text, got["עולם"].text], ["שלום", "עולם"], "the letters in the order written");
      assert.ok(got["שלום"] && got["עולם"] && got.x, JSON.stringify(got));
      assert.ok(got["שלום"].left >= got["עולם"].right - 0.5, `the first word stands right of the second: ${JSON.stringify(got)}`);
      assert.ok(got.x.left >= Math.max(got["שלום"].right, got["עולם"].right) - 0.5, "x comes after the text");
    },
  },
  {
    name: 'with the formula colour "black", a formula in the dark face has the colour of --text',
    content: formulas,
    attrs: { formulaColor: "black" },
    theme: "dark",
    async check() {
      const got = await page.evaluate(() => {
        const probe = document.createElement("span");
        probe.style.color = "var(--text)";
        document.querySelector(".ProseMirror").appendChild(probe);
        const text = getComputedStyle(probe).color;
        probe.remove();
        const katexOf = (f) => document.querySelector(f).shadowRoot.querySelector(".katex");
        return { text, inline: getComputedStyle(katexOf(".math-inline")).color, display: getComputedStyle(katexOf(".math-block")).color };
      });
      assert.notEqual(got.text, "rgb(0, 0, 0)", "the dark face's text is not black");
      assert.deepEqual([got.inline, got.display], [got.text, got.text]);
    },
  },
  {
    name: "a formula at rest has none of its overlays displayed and no positioned layer inside it",
    content: formulas,
    async check() {
      // Pointed at and left, the formula comes back to rest.
      await page.hover(".math-inline");
      await page.mouse.move(5, 5);
      await page.waitForFunction(() => [...document.querySelectorAll(".math-core")].every((f) => f.classList.contains("resting")), null, { timeout: 10000 });
      const got = await page.evaluate(() =>
        [...document.querySelectorAll(".math-core:not(:has(> .eq-num))")].map((f) => {
          const shown = [...f.children].filter((c) => !c.classList.contains("math-core-render") && getComputedStyle(c).display !== "none").map((c) => c.className);
          // The rows of the library's vertical lists and its centred delimiters are placed by offsets of their own: those stay.
          const inside = [f, ...f.querySelectorAll("*")].flatMap((e) => [...(e === f ? [] : [e]), ...(e.shadowRoot?.querySelectorAll("*") ?? [])]);
          const positioned = [f, ...inside].filter((e) => e.getClientRects().length > 0 && getComputedStyle(e).position !== "static" && !e.matches(".vlist > span") && !e.style.top).map((e) => `${e.className} in ${e.parentElement?.className ?? "the drawing"}`);
          return { shown, positioned };
        }),
      );
      for (const f of got) assert.deepEqual(f, { shown: [], positioned: [] });
    },
  },
  {
    // What a restyle of the chrome searches through: a resting formula keeps
    // only its element and its render under the window's root.
    name: "a formula at rest draws in a shadow root adopting the one sheet all formulas share, and keeps no overlay in the page",
    content: formulas,
    async check() {
      await page.hover(".math-inline");
      await page.mouse.move(5, 5);
      await page.waitForFunction(() => [...document.querySelectorAll(".math-core")].every((f) => f.classList.contains("resting")), null, { timeout: 10000 });
      const got = await page.evaluate(() => {
        const formulas = [...document.querySelectorAll(".math-core")];
        const roots = formulas.map((f) => f.shadowRoot ?? null);
        return {
          formulas: formulas.length,
          drawn: roots.filter((r) => r?.querySelector(".katex")).length,
          sheets: new Set(roots.flatMap((r) => (r ? [...r.adoptedStyleSheets] : []))).size,
          light: formulas.flatMap((f) => [...f.children].filter((c) => !c.matches(".math-core-render, .eq-num")).map((c) => c.className)),
        };
      });
      assert.ok(got.formulas >= 2, JSON.stringify(got));
      assert.deepEqual(got, { formulas: got.formulas, drawn: got.formulas, sheets: 1, light: [] });
    },
  },
  {
    name: "on pages a right-to-left paragraph's margin note is in the left margin, also when its words are English",
    content: () => [para([...text("פסקה בעברית עם הערה"), marginal("An English note"), ...text(" בשוליים.")]), para([...text("An English paragraph"), marginal("A note"), ...text(" with a note.")])],
    async check() {
      const got = await page.evaluate(() => [...document.querySelectorAll(".ProseMirror > p")].map((p) => {
        const b = p.querySelector(".inset-marginal > .inset-body").getBoundingClientRect();
        const r = p.getBoundingClientRect();
        return { left: b.left, right: b.right, pLeft: r.left, pRight: r.right, w: b.width };
      }));
      assert.ok(got[0].right <= got[0].pLeft && got[0].w > 20, `the Hebrew paragraph's note is left of the text: ${JSON.stringify(got[0])}`);
      assert.ok(got[1].left >= got[1].pRight && got[1].w > 20, `the English paragraph's note is right of the text: ${JSON.stringify(got[1])}`);
    },
  },
  {
    name: "in two columns a note of the first column is in the left margin, and one marked far in the right margin",
    content: () => [para([...text("First column"), marginal("near note"), ...text(` ${words(40)}`)]), ...Array.from({ length: 40 }, (_, i) => para(`Filler paragraph ${i} ${words(12)}`)), para([...text("Later"), marginal("far note"), ...text(" text.")])],
    attrs: { columns: 2 },
    async check() {
      const got = await page.evaluate(() => {
        const sheet = document.querySelector(".page-sheet").getBoundingClientRect();
        const page = document.querySelector(".ProseMirror");
        const cs = getComputedStyle(page);
        const zoom = page.getBoundingClientRect().width / page.offsetWidth;
        const textLeft = page.getBoundingClientRect().left + parseFloat(cs.paddingLeft) * zoom;
        const textRight = sheet.right - parseFloat(cs.getPropertyValue("--page-pad-r") || cs.getPropertyValue("--page-pad-x")) * zoom;
        return [...document.querySelectorAll(".inset-marginal")].map((n) => {
          const b = n.querySelector(".inset-body").getBoundingClientRect();
          return { far: n.classList.contains("margin-far"), left: b.left, right: b.right, textLeft, textRight };
        });
      });
      assert.equal(got.length, 2);
      assert.deepEqual(got.map((n) => n.far), [false, true], "only the note of the far column is marked far");
      assert.ok(got[0].right <= got[0].textLeft + 0.5, `the near note is in the left margin: ${JSON.stringify(got[0])}`);
      assert.ok(got[1].left >= got[1].textRight - 0.5, `the far note is in the right margin: ${JSON.stringify(got[1])}`);
    },
  },
  {
    name: "with margins too narrow, a folded margin note shows its words in the sentence and no marker",
    content: () => [para([...text("A paragraph with a note"), marginal("folded words"), ...text(" in its sentence.")])],
    attrs: { margins: { top: 20, bottom: 20, left: 10, right: 10 } },
    async check() {
      const got = await page.evaluate(() => {
        const n = document.querySelector(".inset-marginal");
        const p = n.closest("p").getBoundingClientRect();
        const b = n.querySelector(".inset-body").getBoundingClientRect();
        return { narrow: document.querySelector(".ProseMirror").classList.contains("margins-narrow"), marker: getComputedStyle(n.querySelector(".inset-marker")).display, inside: b.left >= p.left && b.right <= p.right && b.width > 10 };
      });
      assert.deepEqual(got, { narrow: true, marker: "none", inside: true });
    },
  },
  {
    name: "a new empty footnote and a new empty margin note take the caret at once",
    content: () => [para("One paragraph to note."), para("Another paragraph.")],
    attrs: { columns: 2 },
    async check() {
      for (const [op, kind] of [["insertFootnote", "footnote"], ["insertMarginal", "marginal"]]) {
        await page.evaluate((n) => {
          const view = window.pdfTest.ops.view;
          view.focus();
          view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, n)));
        }, kind === "footnote" ? 4 : 30);
        await page.evaluate((op) => window.pdfTest.insets[op](), op);
        // At once: the drawn caret stands in the note's words within a few frames, before the pages are laid out again.
        const inside = (kind) => {
          const body = [...document.querySelectorAll(`.inset-${kind}.empty > .inset-body`)].pop();
          const sel = window.getSelection();
          const mark = document.querySelector(".doc-caret");
          const caret = mark && !mark.hidden ? mark.getBoundingClientRect() : null;
          const b = body?.getBoundingClientRect();
          return { inBody: !!body && body.contains(sel.anchorNode), w: b?.width ?? 0, h: b?.height ?? 0, rects: JSON.stringify([caret, b]), caret: !!caret && !!b && caret.height > 0 && caret.left >= b.left - 2 && caret.right <= b.right + 2 && caret.top >= b.top - 4 && caret.bottom <= b.bottom + 4 };
        };
        await page.waitForFunction(`(${inside})(${JSON.stringify(kind)}).caret`, null, { timeout: 3000 }).catch(() => null);
        const got = await page.evaluate(inside, kind);
        assert.ok(got.inBody && got.w > 2 && got.h > 5 && got.caret, `${kind}: ${JSON.stringify(got)}`);
        await page.keyboard.type("z");
        const typed = await page.evaluate((kind) => {
          let out = null;
          window.pdfTest.ops.view.state.doc.descendants((n) => { if (n.type.name === kind) out = n.textContent; });
          return out;
        }, kind);
        assert.equal(typed, "z", `${kind} takes the typing`);
      }
    },
  },
  {
    name: "a footnote written at the foot lies on its copy, and typing a word does not move the copy's line breaks",
    content: () => [para([...text("A paragraph with a long footnote"), footnote(`The footnote ${words(60, "long")} ends here.`), ...text(" and more.")])],
    async check() {
      await page.evaluate(() => {
        const view = window.pdfTest.ops.view;
        let at = 0;
        view.state.doc.descendants((n, pos) => { if (n.type.name === "footnote") at = pos + n.nodeSize - 1; });
        view.focus();
        view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, at)));
      });
      // Each line of the live words and of the copy, as the first and last letter of the line.
      const lines = () => page.evaluate(() => {
        const read = (el) => {
          const out = [];
          const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
          const range = document.createRange();
          for (let t = walker.nextNode(); t; t = walker.nextNode()) {
            for (let i = 0; i < t.data.length; i++) {
              if (t.data[i] === " ") continue;
              range.setStart(t, i);
              range.setEnd(t, i + 1);
              const r = range.getClientRects()[0];
              if (!r) continue;
              const last = out[out.length - 1];
              if (last && Math.abs(last.top - r.top) < 2) last.right = r.right;
              else out.push({ top: r.top, left: r.left, right: r.right });
            }
          }
          return out;
        };
        const live = document.querySelector(".inset-footnote.at-foot > .inset-body");
        const copy = document.querySelector(".page-note.edited .page-note-body");
        if (!live || !copy || getComputedStyle(live).display === "none") return null;
        // From the sheet's own corner: the window may scroll as the caret moves.
        const sheet = [...document.querySelectorAll(".page-sheet")].find((s) => s.getBoundingClientRect().bottom > copy.getBoundingClientRect().top).getBoundingClientRect();
        const from = (ls) => ls.map((l) => ({ top: l.top - sheet.top, left: l.left - sheet.left, right: l.right - sheet.left }));
        return { live: from(read(live)), copy: from(read(copy)) };
      });
      await page.waitForFunction(() => document.querySelector(".page-note.edited") && document.querySelector(".inset-footnote.at-foot > .inset-body")?.style.left);
      await settled();
      const before = await lines();
      assert.ok(before && before.copy.length >= 2, `the copy wraps: ${JSON.stringify(before)}`);
      const near = (a, b) => a.length === b.length && a.every((l, i) => Math.abs(l.top - b[i].top) <= 0.5 && Math.abs(l.left - b[i].left) <= 0.5 && Math.abs(l.right - b[i].right) <= 0.5);
      assert.ok(near(before.live, before.copy), `the live words lie on the copy: ${JSON.stringify(before)}`);
      await page.keyboard.type(" more");
      await settled();
      const after = await lines();
      assert.ok(near(after.live, after.copy), `after typing, still on the copy: ${JSON.stringify(after)}`);
      // A word typed at the end breaks no line before the last one anew.
      const kept = before.copy.length - 1;
      assert.ok(near(after.copy.slice(0, kept), before.copy.slice(0, kept)), `the copy's lines stand: ${JSON.stringify({ before: before.copy, after: after.copy })}`);
    },
  },
  {
    name: "a note that never prints: its place takes no height, its card at rest wears no ring or shadow, and its line is the accent at 0.35, 1.5 wide",
    content: () => [para("Before the note."), { type: "note", attrs: { open: true }, content: [para("A card's words.")] }, para("After the note.")],
    async check() {
      await page.waitForFunction(() => document.querySelector(".note-rail-layer .note-line"), null, { timeout: 10000 });
      const got = await page.evaluate(() => {
        const card = getComputedStyle(document.querySelector(".note-card"));
        const line = getComputedStyle(document.querySelector(".note-rail-layer .note-line"));
        const probe = document.createElement("span");
        probe.style.color = "var(--surface-raised)";
        document.querySelector(".ProseMirror").append(probe);
        const raised = getComputedStyle(probe).color;
        probe.remove();
        return {
          place: document.querySelector(".note-anchor").getBoundingClientRect().height,
          shadow: card.boxShadow,
          ring: card.outlineStyle === "none" || parseFloat(card.outlineWidth) === 0 ? "none" : card.outlineStyle,
          ground: card.backgroundColor === raised,
          padding: card.padding,
          width: card.width,
          type: `${card.fontSize}/${card.lineHeight}`,
          line: [line.strokeOpacity, line.strokeWidth],
        };
      });
      assert.deepEqual(got, { place: 0, shadow: "none", ring: "none", ground: true, padding: "10px 12px", width: "280px", type: "13px/19.5px", line: ["0.35", "1.5px"] });
    },
  },
  {
    name: "tracked changes: added words on a 20 % wash of --ok underlined inside in their writer's hue, removed words struck through on a --danger wash and never selectable",
    content: () => [para("Keep these words and add new ones here.")],
    async check() {
      const read = () =>
        page.evaluate(() => {
          const mix = (css) => {
            const probe = document.createElement("span");
            probe.style.color = css;
            document.querySelector(".ProseMirror").append(probe);
            const c = getComputedStyle(probe).color;
            probe.remove();
            return c;
          };
          const run = document.querySelector(".tracked-run.tracked-added");
          const gone = document.querySelector(".tracked-gone");
          const r = run && getComputedStyle(run);
          const g = gone && getComputedStyle(gone);
          return {
            hue: run?.style.getPropertyValue("--by-hue") ?? "",
            wash: r?.backgroundColor === mix("color-mix(in srgb, var(--ok) 20%, transparent)"),
            shadow: r?.boxShadow ?? null,
            corner: r?.borderTopLeftRadius ?? null,
            gone: g && { struck: g.textDecorationLine, select: g.userSelect, ink: g.color === mix("var(--text-muted)"), wash: g.backgroundColor === mix("color-mix(in srgb, var(--danger) 17%, transparent)") },
          };
        });
      await page.evaluate(() => window.pdfTest.track([{ type: "paragraph", content: [{ type: "text", text: "Keep these words, drop this, and add here." }] }], "Grace Hopper"));
      await page.waitForSelector(".tracked-run.tracked-added.tracked-by");
      const by = await read();
      // hsl(h 62% 50% / 0.85), worked out here rather than by the browser.
      const h = Number(by.hue);
      const f = (n) => { const k = (n + h / 30) % 12; return Math.round(255 * (0.5 - 0.31 * Math.max(-1, Math.min(k - 3, 9 - k, 1)))); };
      assert.ok(Number.isFinite(h), `the run's hue is "${by.hue}"`);
      assert.deepEqual(
        { wash: by.wash, shadow: by.shadow, corner: by.corner, gone: by.gone },
        { wash: true, shadow: `rgba(${f(0)}, ${f(8)}, ${f(4)}, 0.85) 0px -2px 0px 0px inset`, corner: "3px", gone: { struck: "line-through", select: "none", ink: true, wash: true } },
      );
      await page.evaluate(() => window.pdfTest.track([{ type: "paragraph", content: [{ type: "text", text: "Keep these words, drop this, and add here." }] }], null));
      await page.waitForFunction(() => document.querySelector(".tracked-run.tracked-added:not(.tracked-by)"));
      const nobody = await read();
      assert.deepEqual({ wash: nobody.wash, shadow: nobody.shadow }, { wash: true, shadow: "none" });
    },
  },
  {
    name: "a branch that does not print adds its word to its name and its body is at 0.45 opacity; one that prints does neither",
    content: () => [
      { type: "branch", attrs: { name: "Draft", open: true }, content: [para("Words of a branch left out.")] },
      { type: "branch", attrs: { name: "Plans", open: true }, content: [para("Words of a branch printed.")] },
    ],
    attrs: { branchesOff: ["Draft"] },
    async check() {
      const got = await page.evaluate(() =>
        [...document.querySelectorAll(".inset-branch")].map((b) => ({
          off: b.classList.contains("branch-off"),
          word: b.querySelector(".inset-marker").dataset.off,
          // The name's own width: the tag is a band across the block.
          tag: (() => {
            const m = b.querySelector(".inset-marker");
            m.style.width = "max-content";
            const w = Math.round(m.getBoundingClientRect().width);
            m.style.width = "";
            return w;
          })(),
          body: getComputedStyle(b.querySelector(".inset-body")).opacity,
        })),
      );
      assert.deepEqual(got.map((g) => [g.off, g.word, g.body]), [[true, "not printed", "0.45"], [false, "not printed", "1"]]);
      assert.ok(got[0].tag > got[1].tag + 20, `the tag of the branch left out is ${got[0].tag}px wide, the printed one's ${got[1].tag}px`);
    },
  },
  {
    name: "a chapter whose file is missing: no box, its name in --danger above a rail of 45 % danger, and its empty body keeps a line",
    content: () => [para("Before the chapter."), { type: "child", attrs: { path: "chapters/gone.tex", title: "Gone", state: "missing" }, content: [] }, para("After the chapter.")],
    async check() {
      const got = await page.evaluate(() => {
        const mix = (css) => {
          const probe = document.createElement("span");
          probe.style.color = css;
          document.querySelector(".ProseMirror").append(probe);
          const c = getComputedStyle(probe).color;
          probe.remove();
          return c;
        };
        const child = document.querySelector(".doc-child");
        const c = getComputedStyle(child);
        const head = getComputedStyle(child.querySelector(".doc-child-head"));
        const start = child.closest("[dir=rtl]") ? "Right" : "Left";
        return {
          state: child.dataset.state,
          box: [c.borderTopStyle, c.backgroundColor, head.backgroundColor],
          rail: [c[`border${start}Width`], c[`border${start}Color`] === mix("color-mix(in srgb, var(--danger) 45%, transparent)")],
          name: [head.color === mix("var(--danger)"), head.fontSize, head.textTransform],
          body: child.querySelector(".doc-child-body").getBoundingClientRect().height,
        };
      });
      assert.deepEqual({ ...got, body: got.body >= 1 }, {
        state: "missing",
        box: ["none", "rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"],
        rail: ["2px", true],
        name: [true, "11px", "uppercase"],
        body: true,
      });
    },
  },
  {
    name: "on a right-to-left page the notes' rail is at the sheet's left and the sheet stands after the room it takes",
    content: () => [para("פסקה לפני ההערה.", { dir: "rtl" }), { type: "note", attrs: { open: true }, content: [para("הערה שלא מודפסת.")] }, para("פסקה אחריה.", { dir: "rtl" })],
    attrs: { docLanguage: "he" },
    async check() {
      await page.waitForFunction(() => document.querySelector(".page-frame > .page")?.dataset.rails === "l" && document.querySelector(".note-rail-layer .note-line"), null, { timeout: 10000 });
      await settled();
      const got = await page.evaluate(() => {
        const sheet = document.querySelector(".page-frame > .page");
        const frame = sheet.parentElement.getBoundingClientRect();
        const box = sheet.getBoundingClientRect();
        const card = document.querySelector(".note-card").getBoundingClientRect();
        return { room: parseFloat(sheet.style.getPropertyValue("--rail-room")), after: box.left - frame.left, cardLeft: card.left - frame.left, cardRight: card.right - box.left };
      });
      assert.ok(got.room > 200, JSON.stringify(got));
      assert.ok(Math.abs(got.after - got.room) < 0.5, `the sheet stands after the rail: ${JSON.stringify(got)}`);
      assert.ok(got.cardLeft >= -0.5 && got.cardRight <= 0, `the card is in the room left of the sheet: ${JSON.stringify(got)}`);
    },
  },
  {
    name: "a card's actions take no room at rest and unfold 8px below its words while it is pointed at",
    content: () => [para("Before the note."), { type: "note", attrs: { open: true }, content: [para("A card's words.")] }, para("After the note.")],
    async check() {
      await page.waitForSelector(".note-card .note-actions", { state: "attached" });
      await page.mouse.move(5, 5);
      const read = () => page.evaluate(() => {
        const card = document.querySelector(".note-card");
        const actions = card.querySelector(".note-actions");
        const a = getComputedStyle(actions);
        const body = card.querySelector(".note-body").getBoundingClientRect();
        return { height: actions.getBoundingClientRect().height, gap: actions.getBoundingClientRect().top - body.bottom, shown: a.visibility, card: card.getBoundingClientRect().height };
      });
      const rest = await read();
      assert.deepEqual({ height: rest.height, shown: rest.shown }, { height: 0, shown: "hidden" }, "at rest the actions take no room");
      await page.hover(".note-card .note-head");
      await page.waitForFunction(() => {
        const actions = document.querySelector(".note-card .note-actions");
        const done = actions.querySelector(".note-done").getBoundingClientRect();
        const moving = [actions.parentElement, actions].some((e) => e.getAnimations().length > 0);
        return !moving && actions.getBoundingClientRect().height >= done.height && done.height > 10;
      }, null, { timeout: 5000 });
      const pointed = await read();
      assert.equal(pointed.shown, "visible");
      assert.ok(Math.abs(pointed.gap - 8) < 0.5, `8px above the actions: ${JSON.stringify(pointed)}`);
      assert.ok(pointed.card >= rest.card + pointed.height + 7.5, `the card grows by the actions: ${JSON.stringify([rest, pointed])}`);
    },
  },
  {
    name: "a card over the page shows a 12px hatched grip in its corner only while it is pointed at",
    content: () => [para("Before the note."), { type: "note", attrs: { open: true, side: "over", dx: 200, dy: 0 }, content: [para("A card over the page.")] }, para("After the note.")],
    async check() {
      await page.waitForSelector(".note-card.over-page .note-resize", { state: "attached" });
      await page.mouse.move(5, 5);
      const read = () => page.evaluate(() => {
        const card = document.querySelector(".note-card.over-page");
        const grip = card.querySelector(".note-resize");
        const c = card.getBoundingClientRect();
        const g = grip.getBoundingClientRect();
        return { size: [g.width, g.height].map((v) => Math.round(v * 100) / 100), corner: [Math.round(c.right - g.right), Math.round(c.bottom - g.bottom)], hatch: getComputedStyle(grip).backgroundImage.startsWith("repeating-linear-gradient") };
      });
      // Within the card's border.
      const rest = await read();
      assert.deepEqual(rest, { size: [12, 12], corner: [1, 1], hatch: false });
      await page.hover(".note-card.over-page .note-body");
      assert.deepEqual(await read(), { ...rest, hatch: true });
    },
  },
  {
    name: "a branch is a box with its name as a band on top; folded, its body collapses to nothing and the block shrinks to its name",
    content: () => [para("Before the branch."), { type: "branch", attrs: { name: "Draft", open: true }, content: [para("Words of a branch."), para("And more of them.")] }, para("After the branch.")],
    async check() {
      const read = () => page.evaluate(() => {
        const mix = (css) => {
          const probe = document.createElement("span");
          probe.style.color = css;
          document.querySelector(".ProseMirror").append(probe);
          const c = getComputedStyle(probe).color;
          probe.remove();
          return c;
        };
        const inset = document.querySelector(".inset-branch");
        const tag = inset.querySelector(".inset-marker");
        const body = inset.querySelector(".inset-body");
        const [i, t, b] = [inset, tag, body].map((e) => getComputedStyle(e));
        const column = document.querySelector(".ProseMirror > p").getBoundingClientRect().width;
        return {
          box: [i.borderTopStyle, i.borderTopWidth, i.borderTopColor === mix("var(--border)"), i.backgroundColor === mix("var(--surface-alt)"), i.overflow, i.marginTop, i.marginBottom],
          band: [t.fontSize, t.fontWeight, t.textTransform, t.letterSpacing, t.color === mix("var(--text-faint)"), t.padding, t.borderBottomWidth, t.borderBottomColor === mix("var(--border)")],
          body: { display: b.display, padding: b.padding, height: Math.round(body.getBoundingClientRect().height), shown: b.visibility },
          share: inset.getBoundingClientRect().width / column,
          across: Math.abs(tag.getBoundingClientRect().width - body.getBoundingClientRect().width) < 0.5,
        };
      });
      const open = await read();
      assert.deepEqual({ ...open, body: { ...open.body, height: open.body.height > 20 }, share: open.share > 0.99 }, {
        box: ["solid", "1px", true, true, "hidden", "12px", "12px"],
        band: ["10.5px", "700", "uppercase", "0.63px", true, "3px 10px", "1px", true],
        body: { display: "block", padding: "8px 12px", height: true, shown: "visible" },
        share: true,
        across: true,
      });
      await page.evaluate(() => document.querySelector(".inset-branch > .inset-marker").scrollIntoView({ block: "center" }));
      await page.click(".inset-branch > .inset-marker");
      await page.waitForFunction(() => !document.querySelector(".inset-branch").classList.contains("open"));
      await page.waitForFunction(() => {
        const body = document.querySelector(".inset-branch > .inset-body");
        return body.getBoundingClientRect().height === 0 && getComputedStyle(body).visibility === "hidden";
      }, null, { timeout: 5000 });
      const folded = await read();
      assert.deepEqual(folded.body, { display: "block", padding: "0px 12px", height: 0, shown: "hidden" }, "the body is still there, closed");
      assert.ok(folded.share < 0.3 && folded.across, `the block shrinks to its name: ${JSON.stringify(folded)}`);
      assert.deepEqual([folded.box[5], folded.box[6], folded.band[7]], ["2px", "2px", false], "2px above and below, no line under the name");
    },
  },
  {
    name: "raw LaTeX on a right-to-left page is monospace at 12.5px in the formula accent, left to right, keeping its spaces",
    content: () => [para("פסקה לפני הקוד."), { type: "ert", attrs: { open: true }, content: text("\\hspace{1em}   \\relax") }],
    async check() {
      const got = await page.evaluate(() => {
        // The text's direction, read at once and given back.
        const root = document.querySelector(".ProseMirror");
        const was = root.getAttribute("dir");
        root.setAttribute("dir", "rtl");
        const probe = document.createElement("span");
        probe.style.color = "var(--math-accent)";
        document.querySelector(".ProseMirror").append(probe);
        const accent = getComputedStyle(probe).color;
        probe.remove();
        const b = getComputedStyle(document.querySelector(".inset-ert > .inset-body"));
        const mono = b.getPropertyValue("--font-mono").trim();
        const got = { size: b.fontSize, mono: !!mono && b.fontFamily === mono, ink: b.color === accent, dir: b.direction, spaces: b.whiteSpace };
        if (was === null) root.removeAttribute("dir");
        else root.setAttribute("dir", was);
        return got;
      });
      assert.deepEqual(got, { size: "12.5px", mono: true, ink: true, dir: "ltr", spaces: "pre-wrap" });
    },
  },
];

describe("the sheet draws formulas and notes", { timeout: 240000 }, () => {
  for (const c of cases) {
    it(c.name, { timeout: 60000 }, async () => {
      await fresh(await c.content(), c.attrs ?? {}, c.theme ?? "light");
      await c.check();
    });
  }
});

// pdftotext marks direction with invisible controls; the words are what count.
const pdfText = (file) => execFileSync("pdftotext", [file, "-"], { encoding: "utf8", timeout: 20000 }).replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");

describe("the sheet's print of notes", { timeout: 240000 }, () => {
  it("the way-back pill of a note at the foot is not in the PDF that Export PDF makes", { timeout: 120000 }, async () => {
    await fresh([para([...text("An English sentence"), footnote("An English footnote")]), para([...text("משפט בעברית"), footnote("הערה בעברית")], { dir: "rtl" })]);
    // The pill is drawn on the screen, shown while its note is pointed at.
    await page.hover(".page-note");
    await page.waitForFunction(() => getComputedStyle(document.querySelector(".page-note-go")).opacity === "1");
    const dest = join(work, "notes.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "notes.tsrl"), dest), true, JSON.stringify(await page.evaluate(() => window.pdfTest.told)));
    const words = pdfText(dest);
    assert.match(words, /An English footnote/);
    assert.match(words, /הערה בעברית/);
    assert.doesNotMatch(words, /[→←]/);
  });
});
