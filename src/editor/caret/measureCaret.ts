/// Measuring the caret's two sides on the page: the character before and
/// the one after the caret's position, each by its own direction, and the
/// visual end of a block's last line. Reads layout only.
import type { ResolvedPos } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { isRtlLetter, isStrongLetter } from "../language/letters";
import { characterEdge, lastLineRects, visualLineEnd, type CaretBox, type CaretSide } from "./caretRules";

/// The caret's measured place: both sides and what the place is.
export interface CaretMeasure {
  readonly before: CaretBox | null;
  readonly after: CaretBox | null;
  readonly atStart: boolean;
  readonly atEnd: boolean;
  /// The element whose font gives the caret's height.
  readonly fontElement: HTMLElement;
}

// One range for every measure: making ranges is costly.
let shared: Range | null = null;
function range(doc: Document): Range {
  if (!shared || shared.startContainer.ownerDocument !== doc) shared = doc.createRange();
  return shared;
}

function elementOf(node: Node): HTMLElement | null {
  return (node.nodeType === 1 ? node : node.parentElement) as HTMLElement | null;
}

/// The element drawing the text block that holds `$pos`.
export function blockElement(view: EditorView, $pos: ResolvedPos): HTMLElement | null {
  if ($pos.depth === 0) return null;
  const dom = view.nodeDOM($pos.before());
  if (dom instanceof HTMLElement) return dom;
  const at = elementOf(view.domAtPos($pos.start()).node);
  return at;
}

// The direction of a character that is no strong letter: that of the
// strong letters around it when they agree, else the block's.
function neutralDir(text: string, index: number, blockRtl: boolean): boolean {
  let prev: boolean | null = null;
  let next: boolean | null = null;
  for (let i = index - 1; i >= 0 && prev === null; i--) {
    const c = text.codePointAt(i)!;
    if (isStrongLetter(c)) prev = isRtlLetter(c);
  }
  for (let i = index + 1; i < text.length && next === null; i++) {
    const c = text.codePointAt(i)!;
    if (isStrongLetter(c)) next = isRtlLetter(c);
  }
  return prev !== null && prev === next ? prev : blockRtl;
}

/// The drawn rectangle of the document range [from, to] (one character or
/// one inline object): the narrowest drawn rectangle the range gives; null
/// when nothing of it is drawn. @internal
export function rangeRect(view: EditorView, from: number, to: number): DOMRect | null {
  const a = view.domAtPos(from, 1);
  const b = view.domAtPos(to, -1);
  const r = range(view.dom.ownerDocument);
  try {
    r.setStart(a.node, a.offset);
    r.setEnd(b.node, b.offset);
  } catch {
    return null;
  }
  let best: DOMRect | null = null;
  for (const rect of Array.from(r.getClientRects())) {
    if (rect.width <= 0 && rect.height <= 0) continue;
    if (!best || (rect.width > 0 && rect.width < best.width) || best.width <= 0) best = rect;
  }
  return best;
}

/// Measures the caret at `pos`, an empty selection in a text block; null
/// when the place is not drawn (outside a text block, or hidden).
export function measureCaret(view: EditorView, pos: number, typedRtl: boolean | null): CaretMeasure | null {
  const $pos = view.state.doc.resolve(pos);
  const parent = $pos.parent;
  if (!parent.inlineContent) return null;
  const blockEl = blockElement(view, $pos);
  if (!blockEl) return null;
  const style = getComputedStyle(blockEl);
  const blockRtl = style.direction === "rtl";
  const text = parent.textBetween(0, parent.content.size, undefined, "\ufffc");
  const offset = $pos.parentOffset;
  const before = $pos.nodeBefore;
  const afterBreak = before?.type.name === "hard_break";
  const atStart = offset === 0 || afterBreak;
  const atEnd = offset === parent.content.size;

  const side = (s: CaretSide): CaretBox | null => {
    const node = s === "before" ? $pos.nodeBefore : $pos.nodeAfter;
    if (!node || node.type.name === "hard_break") return null;
    // The character (or inline object) on this side.
    let from: number;
    let to: number;
    let rtl: boolean;
    if (node.isText) {
      const index = s === "before" ? textIndexBefore(text, parent, offset) : textIndexAt(text, parent, offset);
      const code = text.codePointAt(index) ?? 0;
      const len = code > 0xffff ? 2 : 1;
      from = s === "before" ? pos - len : pos;
      to = s === "before" ? pos : pos + len;
      rtl = isStrongLetter(code) ? isRtlLetter(code) : neutralDir(text, index, blockRtl);
    } else {
      from = s === "before" ? pos - node.nodeSize : pos;
      to = from + node.nodeSize;
      const index = s === "before" ? textIndexBefore(text, parent, offset) : textIndexAt(text, parent, offset);
      rtl = neutralDir(text, index, blockRtl);
    }
    const rect = node.isText ? rangeRect(view, from, to) : (view.nodeDOM(from) as HTMLElement | null)?.getBoundingClientRect?.() ?? null;
    if (!rect || rect.height <= 0) return null;
    return { x: characterEdge(s, rtl, rect), top: rect.top, height: rect.height };
  };

  let b = side("before");
  let a = side("after");
  let fontElement = blockEl;
  if (atEnd && parent.content.size > 0 && typedRtl !== (!blockRtl) && !afterBreak) {
    // At the very end: the visual end of the last line, whatever the last
    // character's direction (an English word ending a Hebrew line ends at
    // the line's left).
    const end = lastLineEnd(view, $pos, blockRtl);
    if (end !== null && b) b = { ...b, x: end };
  }
  if (afterBreak || parent.content.size === 0) {
    // The start of a line of its own: the block's padding edge on its
    // starting side, at the line's height. An empty inline node (a note's
    // words) is measured by the element that holds its content, not by the
    // node's own element, which begins with its marker.
    const holder = parent.content.size === 0 && parent.isInline ? elementOf(view.domAtPos($pos.start()).node) : null;
    const el = holder && holder !== blockEl && blockEl.contains(holder) ? holder : blockEl;
    const own = el === blockEl ? style : getComputedStyle(el);
    const elRtl = own.direction === "rtl";
    const box = el.getBoundingClientRect();
    const padStart = parseFloat(elRtl ? own.paddingRight : own.paddingLeft) || 0;
    const zoom = box.width > 0 && el.offsetWidth > 0 ? box.width / el.offsetWidth : blockEl.offsetWidth > 0 ? blockEl.getBoundingClientRect().width / blockEl.offsetWidth : 1;
    const x = elRtl ? box.right - padStart * zoom : box.left + padStart * zoom;
    let top: number;
    let height: number;
    if (a) {
      top = a.top;
      height = a.height;
    } else if (afterBreak) {
      const br = (view.nodeDOM(pos - 1) as HTMLElement | null)?.getBoundingClientRect();
      const line = lineHeightPx(style) * zoom;
      top = br ? br.bottom : box.top;
      height = line;
      if (br && br.height > 0) top = br.top + line;
    } else if (el !== blockEl) {
      // An inline holder: its own box is the line it stands on.
      top = box.top;
      height = box.height > 0 ? box.height : lineHeightPx(own) * zoom;
    } else {
      top = box.top + (parseFloat(style.paddingTop) || 0) * zoom;
      height = lineHeightPx(style) * zoom;
    }
    a = { x, top, height };
    b = null;
    fontElement = el;
  }
  return { before: b, after: a, atStart, atEnd, fontElement };
}

function lineHeightPx(style: CSSStyleDeclaration): number {
  const lh = parseFloat(style.lineHeight);
  return Number.isFinite(lh) && lh > 0 ? lh : (parseFloat(style.fontSize) || 16) * 1.2;
}

// The index in the block's text (as `textBetween` gives it, one character
// per inline object) of the character just before or at a block offset.
function textIndexBefore(text: string, parent: ResolvedPos["parent"], offset: number): number {
  const i = textIndexAt(text, parent, offset) - 1;
  if (i > 0 && /[\udc00-\udfff]/.test(text[i] ?? "")) return i - 1;
  return Math.max(0, i);
}
function textIndexAt(_text: string, parent: ResolvedPos["parent"], offset: number): number {
  let index = 0;
  let at = 0;
  parent.forEach((child) => {
    if (at >= offset) return;
    const size = child.nodeSize;
    if (child.isText) index += Math.min(size, offset - at);
    else index += child.isLeaf ? 1 : child.textContent.length;
    at += size;
  });
  return index;
}

// The visual end of the last drawn line of the block around `$pos`.
function lastLineEnd(view: EditorView, $pos: ResolvedPos, rtl: boolean): number | null {
  const from = view.domAtPos($pos.start(), 1);
  const to = view.domAtPos($pos.end(), -1);
  const r = range(view.dom.ownerDocument);
  try {
    r.setStart(from.node, from.offset);
    r.setEnd(to.node, to.offset);
  } catch {
    return null;
  }
  const rects = Array.from(r.getClientRects()).filter((x) => x.width > 0);
  // Rectangles of whole elements (the block's own box when the range spans
  // it) are no line: keep those no wider than the text block.
  return visualLineEnd(lastLineRects(rects), rtl);
}
