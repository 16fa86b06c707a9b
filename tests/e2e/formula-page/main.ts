// A page of formula surfaces, as the document's formulas will use them;
// built only by the end-to-end tests and the formula benchmark, which drive
// it in Chromium with real layout.
import "katex/dist/katex.min.css";
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/mathcore/surface/mathCore.css";
import { allCells, type Atom, type Cell } from "../../../src/editor/mathcore/atoms";
import { MathCore } from "../../../src/editor/mathcore/surface/MathCore";
import { whenFormulasDrawn } from "../../../src/editor/mathcore/surface/drawQueue";
import { flowBlocks } from "../../../src/editor/layout/pageFlow";
import { FormulaEditor } from "../../../src/editor/mathcore/editor";
import { writeMarked } from "../../../src/editor/mathcore/markers";
import { renderFormula } from "../../../src/editor/mathcore/surface/renderFormula";
import { makeDrawingHost } from "../../../src/editor/mathcore/surface/drawingRoot";
import { measureAtNaturalSize, measureDrawing } from "../../../src/editor/mathcore/surface/measure";
import type { Drawn, Rect } from "../../../src/editor/mathcore/surface/drawnGeometry";

// A place in the tree, told by the path of cell roles and indices from the
// root ("num/0" is the gap before the numerator's first atom), so that the
// test can name it without holding the tree.
function pathOf(root: Cell, cell: Cell, index: number): string {
  const parts: string[] = [];
  for (let c: Cell | null = cell; c && c !== root; c = c.owner?.parent ?? null) {
    const owner = c.owner!;
    parts.unshift(`${owner.parent!.atoms.indexOf(owner)}.${c.name}`);
  }
  return [...parts, String(index)].join("/");
}

const surfaces: MathCore[] = [];
const root = document.getElementById("root")!;

declare global {
  interface Window {
    formulaTest: ReturnType<typeof api>;
  }
}

const rectOf = (el: Element) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };

function api() {
  return {
    /// Resolves once the renderer's fonts that the tests' formulas use are in,
    /// as every measured box depends on them.
    async fontsReady() {
      await Promise.all(["KaTeX_Main", "KaTeX_Math", "KaTeX_Size1", "KaTeX_Size2", "KaTeX_AMS"].flatMap((f) =>
        [document.fonts.load(`1em ${f}`), document.fonts.load(`italic 1em ${f}`)]));
      await document.fonts.ready;
    },
    /// Empties the page.
    clear() { for (const s of surfaces.splice(0)) s.destroy(); root.replaceChildren(); },
    /// Adds formula surfaces, all in one task; answers how many had drawn by its end.
    add(latexes: string[], display = true, at?: { top: number }): number {
      const made = latexes.map((l) => {
        const holder = document.createElement("div");
        if (at) Object.assign(holder.style, { position: "absolute", top: `${at.top}px`, left: "100px", width: "600px" });
        root.append(holder);
        const s = new MathCore(l, display);
        holder.append(s.element);
        surfaces.push(s);
        return s;
      });
      return made.filter((s) => !s.waiting).length;
    },
    /// Adds surfaces as `add` does and tells how many had drawn at once and
    /// how many by the end of the next frame's callbacks (asked for after
    /// the queue's own, in the same task).
    addAndWatch(latexes: string[], at?: { top: number }): Promise<{ atOnce: number; byFrame: number }> {
      const atOnce = this.add(latexes, true, at);
      return new Promise((r) => requestAnimationFrame(() => r({ atOnce, byFrame: this.drawnCount() })));
    },
    /// How many surfaces have drawn.
    drawnCount: () => surfaces.filter((s) => !s.waiting).length,
    /// Resolves once the queue of first drawings is empty.
    settled: () => new Promise<void>((r) => whenFormulasDrawn(r)),
    /// The page rectangles of every leaf atom and hole of surface i, with the
    /// caret place before (left edge) it, named by tree path.
    targets(i: number) {
      const s = surfaces[i];
      const d = s.drawn!;
      const r0 = rectOf(s.element);
      const z = s.element.getBoundingClientRect().width / s.element.offsetWidth;
      const toPage = (r: { left: number; top: number; right: number; bottom: number }) =>
        ({ left: r0.left + r.left * z, top: r0.top + r.top * z, right: r0.left + r.right * z, bottom: r0.top + r.bottom * z });
      const rootCell = s.editor.root;
      const atoms: { text: string; path: string; rect: ReturnType<typeof toPage> }[] = [];
      for (const [atom, rect] of d.boxes) {
        if ((atom as Atom).kind !== "char" || !atom.parent) continue;
        atoms.push({ text: (atom as { text: string }).text, path: pathOf(rootCell, atom.parent, atom.parent.atoms.indexOf(atom)), rect: toPage(rect) });
      }
      const holes = [...d.holes].map(([cell, rect]) => ({ path: pathOf(rootCell, cell, 0), rect: toPage(rect) }));
      return { atoms, holes, frame: d.frame ? toPage(d.frame) : null };
    },
    /// Where the caret of surface i stands, as a tree path, and its page rectangle when shown.
    caret(i: number) {
      const s = surfaces[i];
      const f = s.editor.focus;
      // A resting surface holds no caret in the page.
      const el = s.element.querySelector<HTMLElement>(".math-core-caret");
      const shown = !!el && !el.hidden;
      return { path: pathOf(s.editor.root, f.cell, f.index), shown, rect: shown ? rectOf(el) : null, focused: s.hasFocus() };
    },
    latex: (i: number) => surfaces[i].latex,
    cellCount: (i: number) => allCells(surfaces[i].editor.root).length,
    focus: (i: number, where: "start" | "end" | "slot" = "end") => surfaces[i].focus(where),
    html: (i: number) => surfaces[i].element.shadowRoot!.querySelector(".math-core-render")!.innerHTML,
    /// The page rectangle of every row of surface i's outermost table.
    rowRects(i: number) {
      return surfaces[i].cuts.rows().map((cells) => cells.map((c) => rectOf(c.lastElementChild!)));
    },
    /// Lays surface i out as a block of a page flow of pages `height` tall,
    /// standing `top` pixels down the first page, and applies the cut the
    /// flow asks for: the piece on the next page moves down by the distance
    /// the flow moved it.
    flowAndCut(i: number, { height, top, margin }: { height: number; top: number; margin: number }) {
      const s = surfaces[i];
      const ends = s.cuts.ends();
      const tops = [0, ...ends.slice(0, -1)];
      const block = {
        pos: 0, end: 1, top, height: s.element.getBoundingClientRect().height, breakable: true, keep: 2,
        lines: { tops, bottoms: ends, position: (line: number) => line },
      };
      const layout = flowBlocks({ height, step: height + 20, margin, left: 0, width: 600, columns: 1, gutter: 0, rtl: false }, [block]);
      const next = layout.fragments.find((f) => f.line > 0);
      if (next) s.cuts.set(next.line, next.top - next.naturalTop);
      const el = s.element;
      return {
        fragments: layout.fragments.map((f) => ({ line: f.line, top: f.top, naturalTop: f.naturalTop, area: f.area })),
        split: el.classList.contains("page-split-formula"),
        data: { cutTop: el.dataset.cutTop, cutGap: el.dataset.cutGap, cutLine: el.dataset.cutLine },
        ends: s.cuts.ends(),
      };
    },
    ends: (i: number) => surfaces[i].cuts.ends(),
    uncut(i: number) { surfaces[i].cuts.set(null, 0); return surfaces[i].element.classList.contains("page-split-formula"); },
    /// Each formula drawn (displayed, with its markers) in a formula element
    /// of the page, measured unscaled, then drawn at each of `scales` and
    /// measured unscaled on a copy: the cases where an atom's box, its ink or
    /// the frame stands elsewhere in the copy, measured from the frame's left edge.
    naturalCopyDiffers(latexes: string[], scales: number[]): string[] {
      const out: string[] = [];
      const holder = document.createElement("span");
      holder.className = "math-core math-core-display";
      // Narrower than most of them, as a column of a scaled formula is, and padded.
      holder.style.width = "360px";
      holder.style.padding = "0 7px";
      const drawing = document.createElement("span");
      makeDrawingHost(holder, drawing);
      root.append(holder);
      const from = (d: Drawn, r: Rect) => [r.left - d.frame!.left, r.right - d.frame!.left];
      for (const latex of latexes) {
        const ed = new FormulaEditor(latex, { display: true });
        const marked = writeMarked(ed.root, { display: true, pending: null });
        drawing.style.fontSize = "";
        renderFormula(drawing, marked.latex, { display: true, plain: ed.latex });
        const plain = measureDrawing(drawing, holder, marked, 1);
        if (!plain.frame) continue;
        for (const scale of scales) {
          drawing.style.fontSize = `${scale}em`;
          const copy = measureAtNaturalSize(drawing, holder, marked, 1);
          const same = (a: Rect | undefined, b: Rect | undefined) => !!a && !!b && from(plain, a).every((x, i) => x === from(copy, b)[i]);
          if (!copy.frame || copy.frame.right - copy.frame.left !== plain.frame.right - plain.frame.left) out.push(`${latex} at ${scale}: frame`);
          for (const [atom, box] of plain.boxes) {
            if (!same(box, copy.boxes.get(atom)) || (plain.ink.has(atom) && !same(plain.ink.get(atom), copy.ink.get(atom)))) {
              out.push(`${latex} at ${scale}: ${atom.kind}`);
              break;
            }
          }
        }
      }
      holder.remove();
      return out;
    },
    /// For the benchmark: the time to make and draw n formulas, in milliseconds.
    drawMany(formulas: { tex: string; macros?: Record<string, string> }[], display = true): { drawn: number; measured: number } {
      const t0 = performance.now();
      for (const f of formulas) {
        const s = new MathCore(f.tex, display, { macros: f.macros });
        root.append(s.element);
        surfaces.push(s);
        if (s.waiting) s.redraw();
      }
      void root.offsetHeight;
      const t1 = performance.now();
      // What a first use of each asks for: where its atoms were drawn.
      for (const s of surfaces) void s.drawn;
      return { drawn: t1 - t0, measured: performance.now() - t1 };
    },
    /// For the benchmark: surface i is fitted to a column `width` pixels
    /// wide now and after every key it handles, as a formula of the
    /// document is.
    fitOnKeys(i: number, width: number) {
      const s = surfaces[i];
      s.fitToColumn(width);
      const input = s.inputField;
      const fit = () => s.fitToColumn(width);
      input.addEventListener("input", fit);
      input.addEventListener("keydown", (e) => { if (e.key.length > 1) fit(); });
    },
    /// For the benchmark: fits every surface to `width`; the milliseconds it took.
    fitAll(width: number): number {
      for (const s of surfaces) if (s.waiting) s.redraw();
      const t0 = performance.now();
      for (const s of surfaces) s.fitToColumn(width);
      return performance.now() - t0;
    },
    latexOf: (i: number) => surfaces[i].latex,
    /// For the benchmark: times every key typed into surface i, from the
    /// key's event to the end of its handling (the formula drawn again and
    /// its caret placed) and to the next frame.
    watchKeys(i: number) {
      const times: { handled: number; frame: number }[] = [];
      const input = surfaces[i].inputField;
      const seen = (e: Event) => {
        const t0 = e.timeStamp;
        queueMicrotask(() => {
          const handled = performance.now() - t0;
          requestAnimationFrame(() => times.push({ handled, frame: performance.now() - t0 }));
        });
      };
      input.addEventListener("input", seen);
      input.addEventListener("keydown", (e) => { if (e.key.length > 1) seen(e); });
      return { times: () => times };
    },
  };
}

window.formulaTest = api();
