/// Fills: horizontal spaces that take the room left in their drawn line
/// (`fillKinds`). Each line's free room is shared equally among that line's
/// fills, measured from the drawn lines rather than left to the browser, so
/// that every line of a block is filled on its own, as TeX fills it.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { fillKinds } from "../document/schema";
import { pageZoom } from "../zoom/pageZoom";
import { whenPagesSettle } from "./pagination";
import { changeTouches } from "../document/changeTouches";
import { pageZoomOf } from "./measureBlocks";

const isFill = (node: PMNode) => node.type.name === "hspace" && fillKinds.has(node.attrs.size as string);

/// The number of fills in a document.
export function fillCount(doc: PMNode): number {
  let count = 0;
  doc.descendants((node) => {
    if (isFill(node)) count++;
    return !node.isTextblock || node.childCount > 0;
  });
  return count;
}

interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/// The widths of the fills of one drawn block (each fill's own box given,
/// drawn collapsed), from its line boxes and its text box: on each line the
/// room between the line's content and the text box's end edge, shared
/// among that line's fills as (room ÷ zoom − 0.5) ÷ count, never negative.
export function fillWidths(lines: readonly Box[], fills: readonly Box[], textBox: Box, rtl: boolean, zoom: number): number[] {
  const rows: { box: Box; fills: number[] }[] = [];
  const middle = (b: Box) => (b.top + b.bottom) / 2;
  for (const line of [...lines].sort((a, b) => a.top - b.top)) {
    const row = rows.find((r) => middle(line) >= r.box.top && middle(line) <= r.box.bottom);
    if (row) {
      row.box = {
        left: Math.min(row.box.left, line.left), right: Math.max(row.box.right, line.right),
        top: Math.min(row.box.top, line.top), bottom: Math.max(row.box.bottom, line.bottom),
      };
    // Copied field by field: a DOMRect's sides are getters, which spreading drops.
    } else rows.push({ box: { left: line.left, right: line.right, top: line.top, bottom: line.bottom }, fills: [] });
  }
  const rowOf = (f: Box) => {
    let best = -1;
    let distance = Infinity;
    rows.forEach((r, i) => {
      const d = Math.abs(middle(r.box) - middle(f));
      if (d < distance) [best, distance] = [i, d];
    });
    return best;
  };
  fills.forEach((f, i) => rows[rowOf(f)]?.fills.push(i));
  const widths = fills.map(() => 0);
  const scale = zoom > 0 ? zoom : 1;
  for (const row of rows) {
    if (row.fills.length === 0) continue;
    const room = rtl ? row.box.left - textBox.left : textBox.right - row.box.right;
    const each = Math.max(0, (room / scale - 0.5) / row.fills.length);
    for (const i of row.fills) widths[i] = Math.floor(each * 10) / 10;
  }
  return widths;
}

// The content box of a drawn block on the screen.
function textBoxOf(el: HTMLElement): Box {
  const r = el.getBoundingClientRect();
  const cs = getComputedStyle(el);
  const zoom = el.offsetWidth > 0 ? r.width / el.offsetWidth : 1;
  const side = (name: string) => (parseFloat(cs.getPropertyValue(name)) || 0) * zoom;
  return {
    left: r.left + side("padding-left") + side("border-left-width"),
    right: r.right - side("padding-right") - side("border-right-width"),
    top: r.top,
    bottom: r.bottom,
  };
}

function lineBoxesOf(el: HTMLElement): Box[] {
  const range = el.ownerDocument.createRange();
  range.selectNodeContents(el);
  return Array.from(range.getClientRects()).filter((r) => r.height > 0);
}

const fillCountKey = new PluginKey<number>("tessarel-fill-count");

/// Measures every block holding a fill and writes each fill's `--fill`;
/// answers false when a block was not drawn yet (its fills keep no width
/// and are measured again later).
function measureFills(view: EditorView): boolean {
  const page = view.dom as HTMLElement;
  if (!page.isConnected || page.offsetParent === null) return false;
  const blocks: { el: HTMLElement; fills: HTMLElement[] }[] = [];
  view.state.doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    const fills: HTMLElement[] = [];
    node.forEach((child, offset) => {
      if (!isFill(child)) return;
      const dom = view.nodeDOM(pos + 1 + offset);
      if (dom instanceof HTMLElement) fills.push(dom);
    });
    const el = view.nodeDOM(pos);
    if (fills.length && el instanceof HTMLElement) blocks.push({ el, fills });
    return false;
  });
  if (blocks.length === 0) return true;
  const zoom = pageZoomOf(page);
  page.classList.add("fills-measuring");
  for (const b of blocks) for (const f of b.fills) f.classList.add("fill-measuring");
  const widths = blocks.map((b) => {
    const lines = lineBoxesOf(b.el);
    return lines.length === 0 ? null
      : fillWidths(lines, b.fills.map((f) => f.getBoundingClientRect()), textBoxOf(b.el), getComputedStyle(b.el).direction === "rtl", zoom);
  });
  for (const b of blocks) for (const f of b.fills) f.classList.remove("fill-measuring");
  page.classList.remove("fills-measuring");
  blocks.forEach((b, i) =>
    b.fills.forEach((f, j) => {
      const width = widths[i]?.[j];
      if (width === undefined) return;
      const value = `${width.toFixed(1)}px`;
      if (f.style.getPropertyValue("--fill") !== value) f.style.setProperty("--fill", value);
    }));
  return widths.every((w) => w !== null);
}

/// Keeps the number of fills, and while there are any measures their widths:
/// when fills first appear, after each change of the document, on resizes
/// and zoom changes, and once the fonts are ready.
export function fillsPlugin(): Plugin<number> {
  return new Plugin<number>({
    key: fillCountKey,
    state: {
      init: (_config, state) => fillCount(state.doc),
      // Fills are leaves: a change whose blocks hold none, before or after
      // it, leaves the count as it was (a letter typed costs no walk).
      apply: (tr, count) => (changeTouches(tr, isFill, { beside: false }) ? fillCount(tr.doc) : count),
    },
    view: (view) => {
      // Measured once the pages have settled: the pagination pass may
      // still move lines (and, in the LaTeX look, break them) after a change.
      let frame = 0;
      let waiting = false;
      let destroyed = false;
      let retries = 0;
      const schedule = () => {
        if (waiting || destroyed || (fillCountKey.getState(view.state) ?? 0) === 0) return;
        waiting = true;
        whenPagesSettle(view, () => {
          frame = requestAnimationFrame(() => {
            frame = 0;
            waiting = false;
            // A block not drawn yet is tried again a few times, not forever:
            // one far from the view may stay undrawn for long.
            if (destroyed || measureFills(view)) retries = 0;
            else if (retries++ < 8) setTimeout(schedule, 250);
          });
        });
      };
      const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(schedule);
      resized?.observe(view.dom);
      const stopZoom = pageZoom().panes.subscribe(schedule);
      const fonts = typeof document !== "undefined" ? document.fonts : undefined;
      void fonts?.ready.then(schedule);
      fonts?.addEventListener?.("loadingdone", schedule);
      schedule();
      return {
        update: (v, prev) => {
          if (v.state.doc !== prev.doc) schedule();
        },
        destroy: () => {
          destroyed = true;
          if (frame) cancelAnimationFrame(frame);
          resized?.disconnect();
          stopZoom();
          fonts?.removeEventListener?.("loadingdone", schedule);
        },
      };
    },
  });
}
