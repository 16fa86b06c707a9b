/// The pages that page references show: once the pages settle, the page of
/// each target is read from the drawing (the sheet whose vertical range
/// holds the target's top) and handed to the counters, which draw it. Only
/// a view with laid-out pages has them: in free writing, and in a view
/// without pagination, page references keep showing "??".
import { Plugin, PluginKey, type EditorState, type PluginView } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { countersKey, pageTargets, referencePagesMeta, type TargetPages } from "../editing/numberingPlugins";
import { isFreeWriting } from "./freeWriting";
import { areaSettings, layoutsDrawnOf, pageCountOf, paginationKey, whenPagesSettle } from "./pagination";

/// How far outside a sheet a top may lie and still count as on it, in pixels.
const SHEET_SLACK_PX = 1;

/// The sheet (from 1) whose vertical range holds drawn height `y`, for sheets
/// of height `height` drawn `step` apart from `pageTop` at `zoom` (all in
/// client pixels but `height` and `step`, which are at zoom 1); null when
/// `y` lies between sheets or beyond the `pages` sheets.
export function sheetAt(y: number, pageTop: number, height: number, step: number, zoom: number, pages: number): number | null {
  if (!(step > 0) || !(zoom > 0) || !(height > 0)) return null;
  const from = y - pageTop;
  const k = Math.floor(from / (step * zoom));
  for (const sheet of [k, k + 1, k - 1]) {
    const top = sheet * step * zoom;
    if (sheet >= 0 && sheet < pages && from >= top - SHEET_SLACK_PX && from <= top + height * zoom + SHEET_SLACK_PX) return sheet + 1;
  }
  return null;
}

/// The pages of `positions` as `view` draws them now; a position that is
/// not drawn (hidden, or between sheets) has none.
export function drawnPages(view: EditorView, positions: readonly number[]): Map<number, number> {
  const pages = new Map<number, number>();
  const page = view.dom as HTMLElement;
  if (positions.length === 0 || isFreeWriting() || !paginationKey.get(view.state) || page.offsetWidth === 0) return pages;
  const box = page.getBoundingClientRect();
  const zoom = box.width / page.offsetWidth;
  const area = areaSettings(page, 1);
  const count = pageCountOf(view);
  for (const pos of positions) {
    const el = view.nodeDOM(pos);
    if (!(el instanceof Element) || el.getClientRects().length === 0) continue;
    const sheet = sheetAt(el.getBoundingClientRect().top, box.top, area.height, area.step, zoom, count);
    if (sheet !== null) pages.set(pos, sheet);
  }
  return pages;
}

/// A reader of positions' pages for one view that reads the drawing only
/// where it may tell something new. Given the positions and the pages told
/// from its last read (mapped through the changes since), it answers those
/// while the pagination has drawn no layout since that read (no block has
/// changed sheets), reading only the positions without a page there (new
/// ones, and those not drawn then): reading a long document's places after
/// every key took longer than the key itself. (`read` and `layouts` stand
/// in for the drawing in tests.)
export function pagesReader(
  view: EditorView,
  read: (view: EditorView, positions: readonly number[]) => ReadonlyMap<number, number> = drawnPages,
  layouts: (view: EditorView) => number | null = layoutsDrawnOf,
): (positions: readonly number[], told: ReadonlyMap<number, number>) => ReadonlyMap<number, number> {
  let readIn: number | null = null;
  return (positions, told) => {
    const drawn = layouts(view);
    const same = drawn !== null && drawn === readIn;
    readIn = drawn;
    if (!same) return read(view, positions);
    const unknown = positions.filter((pos) => !told.has(pos));
    if (unknown.length === 0 && positions.length === told.size) return told;
    const fresh = unknown.length > 0 ? read(view, unknown) : new Map<number, number>();
    const out = new Map<number, number>();
    for (const pos of positions) {
      const page = told.get(pos) ?? fresh.get(pos);
      if (page !== undefined) out.set(pos, page);
    }
    return out;
  };
}

const samePages = (a: TargetPages, b: TargetPages) => a.size === b.size && [...a].every(([pos, page]) => b.get(pos) === page);

/// A plugin's view that calls `read` once the pages settle when it starts
/// and again after every change of the document or of the pages, for what
/// is read off the drawn sheets. Never within a view update: the pass the
/// update asks for is let start first, and `read` waits for it to settle.
export function readWhenPagesSettle(view: EditorView, read: () => void): PluginView {
  let waiting = false;
  let gone = false;
  const later = typeof requestAnimationFrame === "function" ? requestAnimationFrame : (fn: () => void) => setTimeout(fn, 0);
  const settled = () => {
    waiting = false;
    if (!gone) read();
  };
  const ask = () => {
    if (waiting) return;
    waiting = true;
    later(() => (gone ? undefined : whenPagesSettle(view, settled)));
  };
  ask();
  return {
    update(v: EditorView, prev: EditorState) {
      if (v.state.doc !== prev.doc || paginationKey.getState(v.state) !== paginationKey.getState(prev)) ask();
    },
    destroy() {
      gone = true;
    },
  };
}

const referencePagesKey = new PluginKey("tessarel-reference-pages");

/// Reads the targets' pages again after every change of the document or of
/// the pages, once the pages settle, and tells the counters when they differ.
export function referencePagesPlugin(): Plugin {
  return new Plugin({
    key: referencePagesKey,
    view: (view) => {
      const pagesOf = pagesReader(view);
      return readWhenPagesSettle(view, () => {
        const told = countersKey.getState(view.state)?.pages;
        if (!told) return;
        const pages = pagesOf(pageTargets(view.state), told);
        if (samePages(pages, told)) return;
        view.dispatch(view.state.tr.setMeta(referencePagesMeta, pages).setMeta("addToHistory", false));
      });
    },
  });
}
