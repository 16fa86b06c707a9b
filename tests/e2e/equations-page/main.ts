// A page with the editor's own state and plugins on a document of numbered
// formulas, each drawn by a formula surface; built only by the end-to-end
// test, which checks in Chromium where the numbers land and what a paste
// of a written reference becomes. The small view below stands in for the
// document's formula view: it counts nothing, and only hands each surface
// what the decorations carry (the numbers and the spacing).
import "katex/dist/katex.min.css";
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/mathcore/surface/mathCore.css";
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection } from "prosemirror-state";
import { EditorView, type Decoration, type NodeView } from "prosemirror-view";
import { schema } from "../../../src/editor/document/schema";
import { EditorCore } from "../../../src/editor/context/editorCore";
import { MathCore } from "../../../src/editor/mathcore/surface/MathCore";
import { whenFormulasDrawn } from "../../../src/editor/mathcore/surface/drawQueue";
import { drawEquationNumbers, type EquationNumberSpec } from "../../../src/editor/mathcore/surface/equationNumbers";

declare global {
  interface Window {
    equationTest: ReturnType<typeof api>;
  }
}

function specOf(decorations: readonly Decoration[]): { numbers: EquationNumberSpec | null; spacing: string | null } {
  let numbers: EquationNumberSpec | null = null;
  let spacing: string | null = null;
  for (const d of decorations) {
    const spec = (d as unknown as { spec: Record<string, unknown> }).spec;
    if (typeof spec.number === "string") numbers = spec as unknown as EquationNumberSpec;
    if (typeof spec.spacing === "string") spacing = spec.spacing;
  }
  return { numbers, spacing };
}

class FormulaStandIn implements NodeView {
  dom: HTMLElement;
  core: MathCore;
  constructor(node: PMNode, decorations: readonly Decoration[]) {
    this.dom = document.createElement("div");
    this.dom.className = "math-block";
    this.core = new MathCore(String(node.attrs.tex), true);
    this.dom.append(this.core.element);
    this.update(node, decorations);
  }
  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type.name !== "math_display") return false;
    const { numbers, spacing } = specOf(decorations);
    this.core.setSpacing(spacing);
    // The row centres are read once the drawing is laid out.
    requestAnimationFrame(() => drawEquationNumbers(this.core.element, numbers, this.core.rowCentres()));
    return true;
  }
  stopEvent = () => true;
  ignoreMutation = () => true;
  destroy() { this.core.destroy(); }
}

const n = schema.nodes;
let view: EditorView | null = null;
const root = document.getElementById("root")!;

type Block = { tex: string; attrs?: Record<string, unknown> } | { text: string };

function api() {
  return {
    async fontsReady() {
      await Promise.all(["KaTeX_Main", "KaTeX_Math"].flatMap((f) => [document.fonts.load(`1em ${f}`), document.fonts.load(`italic 1em ${f}`)]));
      await document.fonts.ready;
    },
    /// Shows a document of formulas and paragraphs with the given settings.
    show(blocks: Block[], settings: Record<string, unknown> = {}) {
      view?.destroy();
      root.replaceChildren();
      const doc = n.doc.create(settings, blocks.map((b) =>
        "tex" in b ? n.math_display.create({ tex: b.tex, ...b.attrs }) : n.paragraph.create(null, b.text ? [schema.text(b.text)] : [])));
      const core = new EditorCore({ doc });
      view = new EditorView(root, {
        state: core.state,
        dispatchTransaction: (tr) => core.apply(tr),
        nodeViews: { math_display: (node, _v, _p, decorations) => new FormulaStandIn(node, decorations) },
      });
      core.attach(view);
    },
    /// Resolves once every formula has drawn and its numbers are placed.
    settled: () => new Promise<void>((r) => whenFormulasDrawn(() => requestAnimationFrame(() => requestAnimationFrame(() => r())))),
    /// For each formula: its numbers (text and the vertical centre on the
    /// page) and the centres of its rows measured from the letters drawn in
    /// them (`letters[i]` names one letter of row i), and the drawn font size.
    formulas(letters: string[][]) {
      const out = [...root.querySelectorAll<HTMLElement>(".math-core")].map((el, f) => {
        const numbers = [...el.querySelectorAll<HTMLElement>(".eq-num")].map((s) => {
          const r = s.getBoundingClientRect();
          return { text: s.textContent, perLine: s.classList.contains("per-line"), centre: (r.top + r.bottom) / 2 };
        });
        const glyphs = [...el.querySelectorAll<HTMLElement>(".math-core-render .mord")].filter((g) => g.children.length === 0);
        const rows = (letters[f] ?? []).map((letter) => {
          const g = glyphs.find((x) => x.textContent === letter);
          if (!g) return null;
          const r = g.getBoundingClientRect();
          return (r.top + r.bottom) / 2;
        });
        const katex = el.querySelector(".katex");
        return { numbers, rows, fontPx: katex ? parseFloat(getComputedStyle(katex).fontSize) : 0 };
      });
      return out;
    },
    /// Puts the caret at the end of the paragraph that holds `text`, and focuses the editor.
    caretAfter(text: string) {
      const v = view!;
      let at = -1;
      v.state.doc.descendants((node, pos) => {
        if (at < 0 && node.isTextblock && node.textContent === text) at = pos + node.nodeSize - 1;
        return at < 0;
      });
      v.focus();
      v.dispatch(v.state.tr.setSelection(TextSelection.create(v.state.doc, at)));
    },
    /// The inline nodes of every paragraph: text, or a reference as {ref: target, kind}.
    paragraphs() {
      const out: unknown[][] = [];
      view!.state.doc.forEach((block) => {
        if (block.type.name !== "paragraph") return;
        const row: unknown[] = [];
        block.forEach((c) => row.push(c.isText ? c.text : { node: c.type.name, ...c.attrs }));
        out.push(row);
      });
      return out;
    },
    /// The text each reference shows, as the counters draw it.
    shownRefs: () => [...root.querySelectorAll<HTMLElement>(".doc-ref")].map((r) => r.getAttribute("data-shown")),
  };
}

window.equationTest = api();
