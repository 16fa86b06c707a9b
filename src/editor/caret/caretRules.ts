/// Where the drawn caret stands and how big it is: the pure rules, given
/// the rectangles the page measured. No DOM here.

/// What moved the caret last. Home and End may carry the place they meant
/// (the drawn line's start or end): where one position is drawn on two
/// lines (a wrapped line's end is the next line's start) or at two places
/// of a mixed-direction line, the side nearer that place is the one meant.
export type CaretHint =
  | { readonly kind: "pointer"; readonly x: number; readonly y: number }
  | { readonly kind: "home"; readonly x?: number; readonly y?: number }
  | { readonly kind: "end"; readonly x?: number; readonly y?: number }
  | { readonly kind: "none" };

/// A side of the caret's position: toward the character before it or after it.
export type CaretSide = "before" | "after";

/// A measured caret: its x and the line box it stands in (screen pixels).
export interface CaretBox {
  readonly x: number;
  readonly top: number;
  readonly height: number;
}

/// The caret's width in screen pixels at a zoom level: never thinner than
/// at actual size.
export function caretWidth(zoom: number): number {
  return 1.5 * Math.max(1, zoom);
}

/// The drawn height: a measured box within 0.6–1.4 times the font's height
/// is replaced by the font's height, centred on it (so the caret does not
/// grow with a line's leading or a formula's depth); a box outside that
/// band (a tall formula, a tiny script) stands as measured.
export function caretHeight(box: { top: number; height: number }, fontHeight: number): { top: number; height: number } {
  if (!(fontHeight > 0)) return box;
  const ratio = box.height / fontHeight;
  if (ratio < 0.6 || ratio > 1.4) return box;
  return { top: box.top + (box.height - fontHeight) / 2, height: fontHeight };
}

/// Which edge of a character the caret touches: its left edge when the side
/// is "before" and the character runs right to left, or the side is "after"
/// and it runs left to right; its right edge otherwise.
export function characterEdge(side: CaretSide, rtl: boolean, rect: { left: number; right: number }): number {
  return (side === "before") === rtl ? rect.left : rect.right;
}

/// What is known about the place when the two sides are to be chosen from.
export interface SideChoice {
  readonly before: CaretBox | null;
  readonly after: CaretBox | null;
  /// The caret stands at its text block's end, or its start (or just after a line break).
  readonly atEnd: boolean;
  readonly atStart: boolean;
  readonly hint: CaretHint;
  /// The x of the caret drawn last, when one was.
  readonly lastX: number | null;
}

/// The side the caret is drawn on: at a block's end the "before" side, at
/// its start the "after" side; two sides within 2 pixels are one place;
/// otherwise Home means "after" and End "before" (the side nearer the place
/// they meant, when they say one), a press the side nearer the pointer, and
/// anything else the side nearer the caret drawn last.
export function chooseSide(c: SideChoice): CaretBox | null {
  const { before, after } = c;
  if (!before) return after;
  if (!after) return before;
  if (c.atEnd) return before;
  if (c.atStart) return after;
  if (Math.abs(before.x - after.x) <= 2 && Math.abs(before.top - after.top) <= 2) return before;
  switch (c.hint.kind) {
    case "home":
    case "end":
      if (c.hint.x !== undefined && c.hint.y !== undefined) return nearer(before, after, c.hint.x, c.hint.y);
      return c.hint.kind === "home" ? after : before;
    case "pointer":
      return nearer(before, after, c.hint.x, c.hint.y);
    default:
      return c.lastX === null ? before : nearer(before, after, c.lastX, null);
  }
}

function nearer(a: CaretBox, b: CaretBox, x: number, y: number | null): CaretBox {
  const d = (box: CaretBox) => {
    const dy = y === null ? 0 : Math.max(0, box.top - y, y - (box.top + box.height));
    return Math.abs(box.x - x) + dy * 4;
  };
  return d(b) < d(a) ? b : a;
}

/// The visual end of a line from the rectangles of its text and formulas:
/// the rightmost edge in a left-to-right block, the leftmost in a
/// right-to-left one; null without rectangles.
export function visualLineEnd(rects: readonly { left: number; right: number }[], rtl: boolean): number | null {
  if (rects.length === 0) return null;
  return rtl ? Math.min(...rects.map((r) => r.left)) : Math.max(...rects.map((r) => r.right));
}

/// The rectangles of the last drawn line among `rects` (those whose middle
/// lies below the top of the lowest rectangle's line).
export function lastLineRects<R extends { top: number; bottom: number }>(rects: readonly R[]): R[] {
  const drawn = rects.filter((r) => r.bottom > r.top);
  if (drawn.length === 0) return [];
  const lowest = drawn.reduce((a, b) => (b.bottom > a.bottom ? b : a));
  return drawn.filter((r) => (r.top + r.bottom) / 2 > lowest.top);
}

/// Which of a block's drawn lines (top to bottom) is the one at height `y`:
/// the line whose box, 2 pixels more on either side, holds it (the nearest
/// middle when two do); null when none does (an empty line, which draws no
/// text).
export function lineAtHeight(lines: readonly { top: number; bottom: number }[], y: number): number | null {
  let best: number | null = null;
  let bestD = Infinity;
  lines.forEach((l, i) => {
    if (y < l.top - 2 || y > l.bottom + 2) return;
    const d = Math.abs((l.top + l.bottom) / 2 - y);
    if (d < bestD) {
      best = i;
      bestD = d;
    }
  });
  return best;
}

/// The x of a drawn line's visual start or end: its left edge for the start
/// of a left-to-right line and the end of a right-to-left one, its right
/// edge otherwise.
export function lineEdgeX(line: { left: number; right: number }, rtl: boolean, which: "start" | "end"): number {
  return (which === "start") !== rtl ? line.left : line.right;
}

/// Whether a block's own start or end, drawn at `drawnX`, is the line's
/// visual edge at `edgeX` (within 2 pixels, as two sides are one place).
export function preferLineBoundary(drawnX: number, edgeX: number): boolean {
  return Math.abs(drawnX - edgeX) <= 2;
}
