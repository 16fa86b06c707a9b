/// Short skips in the LaTeX look: as TeX does, a displayed formula after a
/// text line that ends before the formula's drawn content begins gets the
/// shorter space above it. Read from the drawn lines once the pages have
/// settled after a change; shown by a node class, never stored.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { readSettings } from "../document/settings";
import { whenPagesSettle } from "./pagination";
import { renderOf } from "../mathcore/surface/drawingRoot";

interface Side {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/// Whether a formula drawn over `formula` follows a last line `line` that
/// ends before it begins, by more than 2 px on the reading side.
export function isShortSkip(line: Side, formula: Side, rtl: boolean): boolean {
  return rtl ? line.left > formula.right + 2 : line.right < formula.left - 2;
}

function lastLine(el: HTMLElement): Side | null {
  const range = el.ownerDocument.createRange();
  range.selectNodeContents(el);
  const rects = Array.from(range.getClientRects()).filter((r) => r.height > 0);
  if (rects.length === 0) return null;
  const bottom = Math.max(...rects.map((r) => r.bottom));
  const last = rects.filter((r) => r.bottom > bottom - Math.min(...rects.map((x) => x.height)) / 2);
  return { left: Math.min(...last.map((r) => r.left)), right: Math.max(...last.map((r) => r.right)), top: 0, bottom };
}

function drawnContent(el: HTMLElement): Side | null {
  // The drawing is held in the formula's shadow root.
  const drawn = renderOf(el) ?? el;
  const range = el.ownerDocument.createRange();
  range.selectNodeContents(drawn);
  const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0 && r.height > 0);
  if (rects.length === 0) return null;
  return { left: Math.min(...rects.map((r) => r.left)), right: Math.max(...rects.map((r) => r.right)), top: 0, bottom: 0 };
}

const skipsKey = new PluginKey<DecorationSet>("displaySkips");

/// The positions of the displayed formulas that get the short skip now.
function shortSkips(view: EditorView): number[] {
  const doc = view.state.doc;
  if (readSettings(doc.attrs).textLook !== "latex") return [];
  const found: number[] = [];
  doc.forEach((node, offset, index) => {
    if (node.type.name !== "math_display" || index === 0) return;
    const before = doc.child(index - 1);
    if (!before.isTextblock || before.content.size === 0) return;
    const text = view.nodeDOM(offset - before.nodeSize);
    const formula = view.nodeDOM(offset);
    if (!(text instanceof HTMLElement) || !(formula instanceof HTMLElement)) return;
    const line = lastLine(text);
    const drawn = drawnContent(formula);
    if (line && drawn && isShortSkip(line, drawn, getComputedStyle(text).direction === "rtl")) found.push(offset);
  });
  return found;
}

function decorationsAt(state: EditorState, positions: readonly number[]): DecorationSet {
  return DecorationSet.create(state.doc, positions.map((pos) =>
    Decoration.node(pos, pos + state.doc.nodeAt(pos)!.nodeSize, { class: "short-skip" })));
}

/// Marks the displayed formulas that get TeX's short skip.
export function displaySkipsPlugin(): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: skipsKey,
    state: {
      init: () => DecorationSet.empty,
      apply: (tr, set, _old, state) => {
        const told = tr.getMeta(skipsKey) as number[] | undefined;
        if (told) return decorationsAt(state, told);
        return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
      },
    },
    props: { decorations: (state) => skipsKey.getState(state) },
    view: (view) => {
      let waiting = false;
      let frame = 0;
      let destroyed = false;
      const check = () => {
        if (waiting || destroyed) return;
        waiting = true;
        whenPagesSettle(view, () => {
          frame = requestAnimationFrame(() => {
            frame = 0;
            waiting = false;
            if (destroyed || !view.dom.isConnected) return;
            const now = shortSkips(view);
            const had = skipsKey.getState(view.state)?.find().map((d) => d.from) ?? [];
            if (now.length !== had.length || now.some((p, i) => p !== had[i]))
              view.dispatch(view.state.tr.setMeta(skipsKey, now).setMeta("addToHistory", false));
          });
        });
      };
      check();
      return {
        update: (v, prev) => {
          if (v.state.doc !== prev.doc) check();
        },
        destroy: () => {
          destroyed = true;
          if (frame) cancelAnimationFrame(frame);
        },
      };
    },
  });
}
