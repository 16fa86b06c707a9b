/// Where a press lands when it falls beside the text: in the page's
/// margins, in a gap between pages, beside a displayed formula or a
/// picture, between blocks, below the last block, beside an inline formula,
/// on a figure's number label, or outside the page. The first rule that
/// applies wins; a press on the text itself is left to the editor.
import { movesPieces, textPositionAt } from "./pointText";
import { addToLines, columnPressPosition } from "./columnPress";
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { Selection, TextSelection, type EditorState, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

/// What a press does.
export type Landing =
  | { readonly kind: "caret"; readonly pos: number }
  /// An empty paragraph made at `at` (a position between blocks), taking the caret.
  | { readonly kind: "paragraph"; readonly at: number }
  | { readonly kind: "range"; readonly anchor: number; readonly head: number }
  | { readonly kind: "nothing" };

interface Box { left: number; right: number; top: number; bottom: number }

/// What a press on a page in columns leaves to the rules of its own
/// blocks: formulas, figures, what the page draws itself, table cells.
const notBlank = ".math-inline, .math-block, .doc-figure, .figure-label, [contenteditable='false'], td, th";

/// How near a block a press beside it counts as beside it.
const besideReach = 40;
/// Pixels outside a picture's or formula's drawn content that count as on it.
const onContent = 24;

function rectOf(el: Element | null): Box | null {
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return r.width === 0 && r.height === 0 ? null : { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
}

const isTextBlock = (n: PMNode) => n.isTextblock && n.type.name !== "code_block";
const isDisplayFormula = (n: PMNode) => n.type.name === "math_display";

/// The drawn lines of a text block, top to bottom: each the union of the
/// rectangles of its text and inline objects.
export function blockLines(view: EditorView, pos: number, node: PMNode): Box[] {
  const from = view.domAtPos(pos + 1, 1);
  const to = view.domAtPos(pos + node.nodeSize - 1, -1);
  const r = view.dom.ownerDocument.createRange();
  try {
    r.setStart(from.node, from.offset);
    r.setEnd(to.node, to.offset);
  } catch {
    return [];
  }
  const lines: Box[] = [];
  for (const x of Array.from(r.getClientRects())) {
    if (x.width <= 0 || x.height <= 0) continue;
    addToLines(lines, x);
  }
  return lines.sort((a, b) => a.top - b.top);
}

function blockRtl(view: EditorView, pos: number): boolean {
  const el = view.nodeDOM(pos);
  return el instanceof HTMLElement && getComputedStyle(el).direction === "rtl";
}

/// The position at a line's visual start or end (left or right edge).
function lineEdgePos(view: EditorView, line: Box, side: "left" | "right"): number | null {
  const y = (line.top + line.bottom) / 2;
  const x = side === "left" ? line.left + 1 : line.right - 1;
  const hit = view.posAtCoords({ left: x, top: y });
  return hit ? hit.pos : null;
}

// The caret on the line of a text block nearest `y`, at `x`, or at the
// line's visual start or end when `x` lies beyond it.
function onNearestLine(view: EditorView, pos: number, node: PMNode, x: number, y: number): Landing | null {
  const lines = blockLines(view, pos, node);
  if (lines.length === 0) return { kind: "caret", pos: pos + 1 };
  const line = lines.reduce((a, b) => (distY(b, y) < distY(a, y) ? b : a));
  if (x <= line.left) return caret(lineEdgePos(view, line, "left"));
  if (x >= line.right) return caret(lineEdgePos(view, line, "right"));
  const hit = view.posAtCoords({ left: x, top: (line.top + line.bottom) / 2 });
  return caret(hit ? hit.pos : null);
}

const caret = (pos: number | null): Landing | null => (pos === null ? null : { kind: "caret", pos });
const distY = (b: Box, y: number) => (y < b.top ? b.top - y : y > b.bottom ? y - b.bottom : 0);

/// The top-level blocks with their drawn boxes, in order.
function drawnBlocks(view: EditorView): Array<{ pos: number; node: PMNode; box: Box }> {
  const out: Array<{ pos: number; node: PMNode; box: Box }> = [];
  view.state.doc.forEach((node, pos) => {
    const el = view.nodeDOM(pos);
    const box = el instanceof Element ? rectOf(el) : null;
    if (box && node.type.name !== "macros") out.push({ pos, node, box });
  });
  return out;
}

/// The page's text area on the screen: the page less its padding.
function textArea(view: EditorView): Box {
  const page = view.dom as HTMLElement;
  const r = page.getBoundingClientRect();
  const z = page.offsetWidth > 0 ? r.width / page.offsetWidth : 1;
  const s = getComputedStyle(page);
  return {
    left: r.left + (parseFloat(s.paddingLeft) || 0) * z,
    // In columns the right padding holds the columns beyond the first: the
    // text area reaches to the outer margin.
    right: r.right - (parseFloat(page.dataset.columns ? s.getPropertyValue("--page-pad-r") : s.paddingRight) || 0) * z,
    top: r.top + (parseFloat(s.paddingTop) || 0) * z,
    bottom: r.bottom - (parseFloat(s.paddingBottom) || 0) * z,
  };
}

/// The text block at or nearest a point inside the text area's width, by
/// the editor's own hit test.
function textBlockNear(view: EditorView, x: number, y: number): { pos: number; node: PMNode } | null {
  const area = textArea(view);
  const hit = view.posAtCoords({ left: Math.min(area.right - 1, Math.max(area.left + 1, x)), top: y });
  if (!hit) return null;
  const $pos = view.state.doc.resolve(hit.pos);
  if (!$pos.parent.isTextblock || $pos.depth === 0) return null;
  return { pos: $pos.before(), node: $pos.parent };
}

/// The press's landing, or null to leave it to the editor.
export function landingOf(view: EditorView, e: { clientX: number; clientY: number; target: EventTarget | null; detail: number; shiftKey: boolean }, outside: boolean): Landing | null {
  const x = e.clientX;
  const y = e.clientY;
  const doc = view.state.doc;
  const target = e.target instanceof Element ? e.target : null;
  const blocks = drawnBlocks(view);
  if (blocks.length === 0) return null;
  const area = textArea(view);

  // On a page in columns, a press on no text (below a short column, in the
  // gap between columns, in a margin, outside the page) lands on the nearest
  // line of the column under the pointer: the blocks' boxes below stand in
  // the one flow, not where their pieces are shown.
  if ((view.dom as HTMLElement).dataset.columns !== undefined && (outside || !target?.closest(notBlank))) {
    const onText = outside || !target || target === view.dom ? null : textPositionAt(view, x, y);
    const at = onText ?? columnPressPosition(view, x, y);
    if (at !== null) return caret(at);
  }

  // Outside the page: the nearest place of the text area.
  if (outside) {
    const near = textBlockNear(view, x, Math.min(area.bottom - 1, Math.max(area.top + 1, y)));
    if (!near) return null;
    return onNearestLine(view, near.pos, near.node, x, y);
  }

  // On a piece moved into another column or page: its text is under the
  // pointer, drawn where the page laid it, and the editor's own hit test finds it.
  // On text of a page whose pieces are moved (columns, two-sided pages):
  // where the text is drawn, which the rules below, reading the blocks'
  // boxes in the one flow, cannot tell.
  if (target && target !== view.dom && movesPieces(view, target)) {
    const onText = textPositionAt(view, x, y);
    if (onText !== null) return caret(onText);
  }

  // A figure's number label, or below its picture: into its caption.
  if (target?.closest(".figure-label")) {
    const fig = target.closest(".doc-figure");
    const b = blocks.find((bl) => view.nodeDOM(bl.pos) === fig);
    if (b) return { kind: "caret", pos: b.pos + 2 };
  }

  // In a page gap: the end of the page above, or the next sheet's first text.
  // (Gaps take no pointer events of their own: found by where they are drawn.)
  const gap = Array.from(view.dom.querySelectorAll(".page-gap")).find((g) => {
    const r = rectOf(g);
    return r !== null && y >= r.top && y <= r.bottom;
  });
  if (gap) return inGap(view, gap, y);

  // Shift-click on a figure or another atom block: the selection extends over it.
  if (e.shiftKey) {
    for (const b of blocks) {
      if (y < b.box.top || y > b.box.bottom || x < b.box.left || x > b.box.right) continue;
      if (b.node.type.name === "figure" || (b.node.isAtom && !b.node.isInline)) {
        const anchor = view.state.selection.anchor;
        const head = anchor <= b.pos ? b.pos + b.node.nodeSize : b.pos;
        return { kind: "range", anchor, head };
      }
    }
  }

  // Beside a displayed formula, within its height: a new paragraph after it.
  for (const b of blocks) {
    if (!isDisplayFormula(b.node) && !(b.node.type.name.endsWith("_list"))) continue;
    const formulas = isDisplayFormula(b.node) ? [{ pos: b.pos, node: b.node, box: b.box }] : listFormulas(view, b.pos, b.node);
    for (const f of formulas) {
      if (y < f.box.top || y > f.box.bottom) continue;
      const dom = view.nodeDOM(f.pos) as HTMLElement | null;
      // The drawing is held in the formula's shadow root.
      const drawn = rectOf((dom?.shadowRoot ?? dom)?.querySelector(".katex, .math-render, .math-core-render") ?? null) ?? f.box;
      if (x >= drawn.left - onContent && x <= drawn.right + onContent) continue;
      // On its end side the place after it; on its start side the place
      // before it, as a press there means (the formula's own rule).
      const el = view.nodeDOM(f.pos);
      const rtl = el instanceof HTMLElement && getComputedStyle(el).direction === "rtl";
      const startSide = rtl ? x > drawn.right : x < drawn.left;
      return startSide ? paragraphBefore(doc, f.pos) : paragraphAfter(doc, f.pos + f.node.nodeSize);
    }
  }

  // At the edge of an inline formula facing a close neighbouring formula:
  // between the two, where a press on either would open that formula.
  const between = betweenInlineFormulas(view, x, y);
  if (between) return between;

  // Within 4 pixels outside an inline formula: before or after it, visually.
  const inline = inlineFormulaNear(view, x, y);
  if (inline) return inline;

  // Beside a figure (picture) beyond its drawn content, within its height.
  for (const b of blocks) {
    if (b.node.type.name !== "figure" || y < b.box.top || y > b.box.bottom) continue;
    const pic = rectOf((view.nodeDOM(b.pos) as HTMLElement).querySelector(".figure-frame")) ?? b.box;
    if (y > pic.bottom) {
      // Below the picture: into the caption.
      if (x >= b.box.left && x <= b.box.right) return { kind: "caret", pos: b.pos + 2 };
      continue;
    }
    if (x >= pic.left - onContent && x <= pic.right + onContent) return null;
    const rtl = blockRtl(view, b.pos) || getComputedStyle(view.dom).direction === "rtl";
    const endSide = rtl ? x < pic.left : x > pic.right;
    return endSide ? paragraphAfter(doc, b.pos + b.node.nodeSize) : paragraphBefore(doc, b.pos);
  }

  // Below the last block when it is not text: an appended paragraph.
  const last = blocks[blocks.length - 1];
  if (y > last.box.bottom + 4) {
    if (!isTextBlock(last.node)) return paragraphAfter(doc, last.pos + last.node.nodeSize);
    if (e.detail <= 1) return onNearestLine(view, last.pos, last.node, x, y);
  }

  // Above the first line of the first block: that line, at the pointer's x.
  const first = blocks[0];
  if (y < first.box.top && e.detail <= 1 && isTextBlock(first.node)) return onNearestLine(view, first.pos, first.node, x, first.box.top + 1);

  // Between two blocks less than 40 pixels apart: the nearer block's facing line.
  for (let i = 0; i + 1 < blocks.length; i++) {
    const a = blocks[i];
    const b = blocks[i + 1];
    if (y <= a.box.bottom || y >= b.box.top) continue;
    if (b.box.top - a.box.bottom >= besideReach) break;
    if (isDisplayFormula(a.node) && y - a.box.bottom < besideReach) return paragraphAfter(doc, a.pos + a.node.nodeSize);
    if (isDisplayFormula(b.node) && b.box.top - y < besideReach) return paragraphBefore(doc, b.pos);
    const upper = y - a.box.bottom <= b.box.top - y;
    const near = upper ? a : b;
    if (!isTextBlock(near.node)) return null;
    const lines = blockLines(view, near.pos, near.node);
    const line = upper ? lines[lines.length - 1] : lines[0];
    return line ? onNearestLine(view, near.pos, near.node, x, (line.top + line.bottom) / 2) : null;
  }

  // In the page's margin left or right of the text: the line at that height's visual start or end.
  if (x < area.left || x > area.right) {
    const near = textBlockNear(view, x, y);
    if (near) {
      const lines = blockLines(view, near.pos, near.node);
      const line = lines.find((l) => y >= l.top - 2 && y <= l.bottom + 2) ?? lines.reduce<Box | null>((p, l) => (!p || distY(l, y) < distY(p, y) ? l : p), null);
      if (line) return caret(lineEdgePos(view, line, x < area.left ? "left" : "right"));
    }
  }
  return null;
}

// The displayed formulas that end the items of a list, with their boxes.
function listFormulas(view: EditorView, pos: number, list: PMNode): Array<{ pos: number; node: PMNode; box: Box }> {
  const out: Array<{ pos: number; node: PMNode; box: Box }> = [];
  list.descendants((node, p) => {
    if (!isDisplayFormula(node)) return true;
    const at = pos + 1 + p;
    const box = rectOf(view.nodeDOM(at) as Element | null);
    if (box) out.push({ pos: at, node, box });
    return false;
  });
  return out;
}

function inGap(view: EditorView, gap: Element, y: number): Landing | null {
  const g = rectOf(gap);
  if (!g) return null;
  const doc = view.state.doc;
  // Where the gap stands in the document: between two blocks, or inside a
  // block that the page breaks. Found from the gap itself, not from a point
  // in the blank around it, which engines answer differently.
  let at: number;
  try {
    at = view.posAtDOM(gap, 0);
  } catch {
    return null;
  }
  const $at = doc.resolve(at);
  // The next sheet begins where a drawn sheet's top lies inside the gap.
  const sheets = Array.from(view.dom.querySelectorAll(".page-sheets > .page-sheet")).map((s) => rectOf(s)).filter((s): s is Box => !!s);
  const next = sheets.find((s) => s.top > g.top && s.top < g.bottom);
  if (next && y >= next.top) {
    if ($at.parent.isTextblock) return { kind: "caret", pos: at };
    const after = $at.nodeAfter;
    if (after && !after.isTextblock && after.isAtom) return paragraphBefore(doc, at);
    const found = Selection.findFrom($at, 1, true);
    return found ? { kind: "caret", pos: found.head } : null;
  }
  if ($at.parent.isTextblock) return { kind: "caret", pos: at };
  // The end of the text block just above the gap.
  const found = Selection.findFrom($at, -1, true);
  if (!found) return null;
  const end = endOfTextBlock(found.$head);
  return end === null ? null : { kind: "caret", pos: end };
}

function endOfTextBlock($pos: ResolvedPos): number | null {
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).isTextblock) return $pos.end(d);
  return null;
}

// Within 3 pixels of an inline formula's left or right edge, when another
// inline formula stands within 12 pixels on that side on the same line:
// the caret after the one that comes first, which is between the two.
function betweenInlineFormulas(view: EditorView, x: number, y: number): Landing | null {
  const drawn: Array<{ pos: number; size: number; box: Box }> = [];
  for (const el of Array.from(view.dom.querySelectorAll(".math-inline"))) {
    const r = rectOf(el);
    if (!r || y < r.top || y > r.bottom) continue;
    const pos = view.posAtDOM(el, 0);
    const node = view.state.doc.nodeAt(pos);
    if (node?.type.name === "math_inline") drawn.push({ pos, size: node.nodeSize, box: r });
  }
  for (const f of drawn) {
    const atLeft = Math.abs(x - f.box.left) <= 3;
    const atRight = Math.abs(x - f.box.right) <= 3;
    if (!atLeft && !atRight) continue;
    const other = drawn.find((g) => g !== f && (atRight ? g.box.left >= f.box.right - 1 && g.box.left - f.box.right <= 12 : g.box.right <= f.box.left + 1 && f.box.left - g.box.right <= 12));
    if (!other) continue;
    const first = f.pos < other.pos ? f : other;
    return { kind: "caret", pos: first.pos + first.size };
  }
  return null;
}

// An inline formula whose left or right edge the pointer is within 4
// pixels outside of, on its line: the caret before or after it, visually.
function inlineFormulaNear(view: EditorView, x: number, y: number): Landing | null {
  for (const el of Array.from(view.dom.querySelectorAll(".math-inline"))) {
    const r = rectOf(el);
    if (!r || y < r.top || y > r.bottom) continue;
    const leftOut = x < r.left && r.left - x <= 4;
    const rightOut = x > r.right && x - r.right <= 4;
    if (!leftOut && !rightOut) continue;
    const pos = view.posAtDOM(el, 0);
    const node = view.state.doc.nodeAt(pos);
    if (!node || node.type.name !== "math_inline") continue;
    const rtl = getComputedStyle(el.parentElement ?? view.dom).direction === "rtl";
    const after = leftOut === rtl;
    return { kind: "caret", pos: after ? pos + node.nodeSize : pos };
  }
  return null;
}

function paragraphAfter(doc: PMNode, at: number): Landing {
  const $at = doc.resolve(at);
  const next = $at.nodeAfter;
  if (next && isTextBlock(next)) return { kind: "caret", pos: at + 1 };
  return { kind: "paragraph", at };
}

function paragraphBefore(doc: PMNode, at: number): Landing {
  const $at = doc.resolve(at);
  const prev = $at.nodeBefore;
  if (prev && isTextBlock(prev)) return { kind: "caret", pos: at - 1 };
  return { kind: "paragraph", at };
}

/// The transaction that carries out a landing; a new paragraph takes the
/// layout of the text block before it.
export function landingTransaction(state: EditorState, landing: Landing, extend: boolean): Transaction | null {
  const tr = state.tr;
  switch (landing.kind) {
    case "nothing":
      return null;
    case "caret": {
      const $pos = state.doc.resolve(Math.max(0, Math.min(landing.pos, state.doc.content.size)));
      const sel = extend ? TextSelection.between(state.doc.resolve(state.selection.anchor), $pos) : Selection.near($pos);
      return tr.setSelection(sel);
    }
    case "range":
      // Past the block the selection's end looks onward for text, so that it covers the block whole.
      {
        const forward = landing.head >= landing.anchor;
        const beyond = Selection.findFrom(state.doc.resolve(landing.head), forward ? 1 : -1, true);
        return tr.setSelection(TextSelection.create(state.doc, landing.anchor, beyond?.head ?? landing.head));
      }
    case "paragraph": {
      const type = state.schema.nodes.paragraph;
      const before = textBlockBefore(state.doc, landing.at);
      const attrs = before && before.type === type ? { layout: before.attrs.layout, dir: before.attrs.dir, align: before.attrs.align, indent: before.attrs.indent } : null;
      const para = type.createAndFill(attrs);
      if (!para) return null;
      const $at = state.doc.resolve(landing.at);
      if (!$at.parent.canReplaceWith($at.index(), $at.index(), type)) return null;
      tr.insert(landing.at, para);
      return tr.setSelection(TextSelection.create(tr.doc, landing.at + 1));
    }
  }
}

function textBlockBefore(doc: PMNode, at: number): PMNode | null {
  let found: PMNode | null = null;
  doc.nodesBetween(0, at, (node, pos) => {
    if (pos + node.nodeSize > at && !node.isTextblock) return true;
    if (node.isTextblock && pos + node.nodeSize <= at) found = node;
    return !node.isTextblock;
  });
  return found;
}

