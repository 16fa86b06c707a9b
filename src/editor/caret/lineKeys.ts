/// Home and End by the drawn line: the caret goes to the visual start or end
/// of the line it is drawn on, not of the text's logical line. The browser's
/// own keys take the line its caret stands on, which at the end of a wrapped
/// line is the next line's start (one position, two places), and go to the
/// logical ends of a mixed-direction line. Line breaks end a drawn line
/// anyway; a contents entry at a line's edge is stepped over, since it is
/// no text to write beside.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { pageTypingDirection } from "../editing/typingDirection";
import { chooseSide, lineAtHeight, lineEdgeX, preferLineBoundary, type CaretHint } from "./caretRules";
import { blockLines } from "./clickRules";
import { drawnCaretAt, noteCaretHint } from "./drawnCaret";
import { blockElement, measureCaret, rangeRect } from "./measureCaret";

/// The plugin's key.
export const lineKeysKey = new PluginKey("tessarel-line-keys");

// The line meant by the last Home or End, for a selection (which draws no
// caret) extended by them again: its head and the line's middle.
const meant = new WeakMap<EditorView, { doc: PMNode; head: number; y: number }>();

/// Where Home ("start") or End ("end") takes the caret from `head`: the
/// position and the place meant (x at the line's edge, y its middle); null
/// when the caret is not in drawn text.
export function lineEdgeTarget(view: EditorView, head: number, which: "start" | "end"): { pos: number; x: number; y: number } | null {
  const state = view.state;
  const $head = state.doc.resolve(head);
  const block = $head.parent;
  if (!block.inlineContent || $head.depth === 0) return null;
  const blockPos = $head.before();
  const el = blockElement(view, $head);
  if (!el) return null;
  const rtl = getComputedStyle(el).direction === "rtl";
  // The drawn line: where the caret is drawn (or the line the last Home or
  // End meant), else where the browser puts the position.
  const drawn = drawnCaretAt(view);
  const memo = meant.get(view);
  let y: number;
  if (drawn && drawn.head === head) y = drawn.box.top + drawn.box.height / 2;
  else if (memo && memo.doc === state.doc && memo.head === head) y = memo.y;
  else {
    const c = view.coordsAtPos(head);
    y = (c.top + c.bottom) / 2;
  }
  const lines = blockLines(view, blockPos, block);
  const index = lineAtHeight(lines, y);
  // An empty line (the block's, or one after a line break) has one place.
  if (index === null) return { pos: head, x: drawn?.box.x ?? view.coordsAtPos(head).left, y };
  const line = lines[index];
  const x = lineEdgeX(line, rtl, which);
  const mid = (line.top + line.bottom) / 2;
  const start = blockPos + 1;
  const end = blockPos + block.nodeSize - 1;
  let pos: number | null = null;
  // The block's own start or end stands at the line's edge when drawn there
  // (an English word ending a Hebrew paragraph draws the end at the left):
  // that place, not the one inside the word that the edge's letter gives.
  const boundary = which === "start" ? (index === 0 ? start : null) : index === lines.length - 1 ? end : null;
  if (boundary !== null) {
    const at = pastContentsEntries(state.doc, boundary, which, start, end);
    const drawnX = drawnXAt(view, at, which, x, mid);
    if (drawnX !== null && preferLineBoundary(drawnX, x)) pos = at;
  }
  // One pixel inside the line from its edge, toward its middle.
  const inward = rtl === (which === "start") ? -1 : 1;
  if (pos === null) pos = edgePosition(view, blockPos, block, line, x, inward, which, mid);
  if (pos === null) pos = which === "start" ? start : end;
  return { pos, x, y: mid };
}

// Where the caret at `pos` would be drawn after the key (its side chosen
// as the key would choose it).
function drawnXAt(view: EditorView, pos: number, which: "start" | "end", x: number, y: number): number | null {
  const typed = pageTypingDirection.current(Date.now());
  const m = measureCaret(view, pos, typed === null ? null : typed === "rtl");
  if (!m) return null;
  const hint: CaretHint = which === "start" ? { kind: "home", x, y } : { kind: "end", x, y };
  return chooseSide({ ...m, hint, lastX: null })?.x ?? null;
}

// One character (or inline object, or line break) of a text block.
interface Item {
  readonly from: number;
  readonly to: number;
  readonly kind: "text" | "object" | "break" | "entry";
}

function itemsOf(block: PMNode, start: number): Item[] {
  const out: Item[] = [];
  block.forEach((child, offset) => {
    const at = start + offset;
    if (child.isText) {
      const text = child.text ?? "";
      for (let i = 0; i < text.length; ) {
        const len = (text.codePointAt(i) ?? 0) > 0xffff ? 2 : 1;
        out.push({ from: at + i, to: at + i + len, kind: "text" });
        i += len;
      }
    } else {
      const kind = child.type.name === "hard_break" ? "break" : child.type.name === "contentsentry" ? "entry" : "object";
      out.push({ from: at, to: at + child.nodeSize, kind });
    }
  });
  return out;
}

function itemRect(view: EditorView, item: Item): DOMRect | null {
  if (item.kind === "text") return rangeRect(view, item.from, item.to);
  const dom = view.nodeDOM(item.from);
  const r = dom instanceof Element ? dom.getBoundingClientRect() : null;
  return r && (r.width > 0 || r.height > 0) ? r : null;
}

// The position drawn nearest the line's edge at `x`: the line's characters
// found outward from where the browser puts that edge, the one drawn at
// the edge (contents entries aside), and of the places before and after
// it, the one the caret would be drawn nearer the edge. The browser's own
// answer for a point at the edge of an embedded run of the other direction
// may be the run's far end, drawn in the line's middle.
function edgePosition(view: EditorView, blockPos: number, block: PMNode, line: { top: number; bottom: number }, x: number, inward: number, which: "start" | "end", y: number): number | null {
  const items = itemsOf(block, blockPos + 1);
  if (items.length === 0) return null;
  const hit = view.posAtCoords({ left: x + inward, top: y });
  const seedPos = hit ? hit.pos : which === "start" ? blockPos + 1 : blockPos + block.nodeSize - 1;
  const rects = new Map<number, DOMRect | null>();
  const rectAt = (i: number) => {
    if (!rects.has(i)) rects.set(i, itemRect(view, items[i]));
    return rects.get(i)!;
  };
  const on = (i: number) => {
    if (items[i].kind === "break") return false;
    const r = rectAt(i);
    if (!r) return null;
    const m = (r.top + r.bottom) / 2;
    return m >= line.top - 1 && m <= line.bottom + 1;
  };
  let seed = items.findIndex((it) => it.to > seedPos);
  if (seed < 0) seed = items.length - 1;
  if (on(seed) !== true && seed > 0 && on(seed - 1) === true) seed -= 1;
  if (on(seed) !== true) return null;
  // Outward while the characters stand on the line (undrawn ones, such as
  // a collapsed space, are passed over).
  let lo = seed;
  for (let i = seed - 1; i >= 0; i--) {
    const o = on(i);
    if (o === false) break;
    if (o) lo = i;
  }
  let hi = seed;
  for (let i = seed + 1; i < items.length; i++) {
    const o = on(i);
    if (o === false) break;
    if (o) hi = i;
  }
  let best: number | null = null;
  let bestD = Infinity;
  for (let i = lo; i <= hi; i++) {
    const r = rectAt(i);
    if (!r || items[i].kind === "entry") continue;
    const d = Math.min(Math.abs(r.left - x), Math.abs(r.right - x));
    if (d < bestD) {
      best = i;
      bestD = d;
    }
  }
  if (best === null) return null;
  const item = items[best];
  const options = [item.from, item.to].map((p) => ({ p, x: drawnXAt(view, p, which, x, y) }));
  const scored = options.map((o) => ({ p: o.p, d: o.x === null ? Infinity : Math.abs(o.x - x) }));
  // The place at the line's side of the character when both are as near.
  scored.sort((a, b) => a.d - b.d || (which === "start" ? a.p - b.p : b.p - a.p));
  return scored[0].d === Infinity ? null : scored[0].p;
}

// A contents entry at the line's edge is stepped over, inward.
function pastContentsEntries(doc: PMNode, pos: number, which: "start" | "end", start: number, end: number): number {
  for (;;) {
    const $pos = doc.resolve(pos);
    const next = which === "start" ? $pos.nodeAfter : $pos.nodeBefore;
    if (!next || next.type.name !== "contentsentry") return pos;
    const to = which === "start" ? pos + next.nodeSize : pos - next.nodeSize;
    if (to < start || to > end) return pos;
    pos = to;
  }
}

const plainOrShift = (e: KeyboardEvent) => !e.ctrlKey && !e.altKey && !e.metaKey;

/// The plugin of Home and End (with Shift, extending).
export function lineKeysPlugin(): Plugin {
  return new Plugin({
    key: lineKeysKey,
    props: {
      handleKeyDown(view, e) {
        if ((e.key !== "Home" && e.key !== "End") || !plainOrShift(e) || view.composing) return false;
        const sel = view.state.selection;
        if (!(sel instanceof TextSelection)) return false;
        const which = e.key === "Home" ? "start" : "end";
        const target = lineEdgeTarget(view, sel.head, which);
        if (!target) return false;
        noteCaretHint(view, { kind: which === "start" ? "home" : "end", x: target.x, y: target.y });
        const tr = view.state.tr.setSelection(TextSelection.create(view.state.doc, e.shiftKey ? sel.anchor : target.pos, target.pos));
        meant.set(view, { doc: tr.doc, head: target.pos, y: target.y });
        view.dispatch(tr.scrollIntoView());
        return true;
      },
    },
  });
}
