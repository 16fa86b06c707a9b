// Measuring a drawing: where each marker was drawn, and where ink fell.
import type { MarkedFormula } from "../markers";
import type { Drawn, Rect } from "./drawnGeometry";

const union = (a: Rect | null, b: Rect | null): Rect | null =>
  !a ? b : !b ? a : { left: Math.min(a.left, b.left), top: Math.min(a.top, b.top), right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) };

// Elements that draw ink of their own without text: rules and lines.
const inkClasses = ["frac-line", "rule", "overline-line", "underline-line", "hline", "hdashline"];

/// Measures a drawing made from `marked` inside `drawing`, relative to
/// `origin`'s top left corner and divided by `zoom`.
export function measureDrawing(drawing: HTMLElement, origin: HTMLElement, marked: MarkedFormula, zoom: number): Drawn {
  const o = origin.getBoundingClientRect();
  const rel = (r: DOMRect): Rect => ({ left: (r.left - o.left) / zoom, top: (r.top - o.top) / zoom, right: (r.right - o.left) / zoom, bottom: (r.bottom - o.top) / zoom });
  const d: Drawn = { ids: marked.ids, cells: marked.cells, boxes: new Map(), holes: new Map(), ink: new Map(), frame: null };
  const range = document.createRange();

  // One walk gives every element's ink: the text it holds, its rules, a
  // vector graphic taken whole.
  const walk = (el: Element): Rect | null => {
    let ink: Rect | null = null;
    if (el instanceof SVGElement || el.tagName === "IMG" || inkClasses.some((c) => el.classList.contains(c))) {
      const r = el.getBoundingClientRect();
      if (r.width > 0 || r.height > 0) ink = rel(r);
      if (el instanceof SVGElement) return ink;
    }
    for (const n of el.childNodes) {
      if (n.nodeType === Node.TEXT_NODE) {
        if (!n.textContent?.trim()) continue;
        range.selectNodeContents(n);
        const r = range.getBoundingClientRect();
        if (r.width > 0 && r.height > 0) ink = union(ink, rel(r));
      } else if (n.nodeType === Node.ELEMENT_NODE) ink = union(ink, walk(n as Element));
    }
    const a = (el as HTMLElement).dataset?.a;
    if (a !== undefined) {
      const atom = marked.ids.get(Number(a));
      if (atom) {
        d.boxes.set(atom, rel(el.getBoundingClientRect()));
        if (ink) d.ink.set(atom, ink);
      }
    }
    const hole = (el as HTMLElement).dataset?.hole;
    if (hole !== undefined) {
      const cell = marked.cells.get(Number(hole));
      if (cell) {
        const r = rel(el.getBoundingClientRect());
        d.holes.set(cell, r);
        // A hole is drawn as a box, so it counts as ink.
        ink = union(ink, r);
      }
    }
    return ink;
  };
  d.frame = walk(drawing);
  return d;
}

/// The page's zoom as it scales `el`: its drawn width over its laid-out width.
export function zoomOf(el: HTMLElement): number {
  const w = el.offsetWidth;
  const z = w > 0 ? el.getBoundingClientRect().width / w : 1;
  return z > 0 && Number.isFinite(z) ? z : 1;
}

/// Measures `drawing` as it would be drawn at the natural size, without
/// laying the drawing itself out again: a hidden copy without its font
/// size is laid out beside it in `origin`, with the room the drawing has
/// (`origin`'s content box: a drawing wider than that, or a failed one
/// shown as its text, is laid out as it would be there), and measured as
/// `measureDrawing` would measure the drawing (relative to `origin`,
/// divided by `zoom`). The boxes stand where the drawing's own would, all
/// moved sideways by one distance, so the distances between them are the same.
export function measureAtNaturalSize(drawing: HTMLElement, origin: HTMLElement, marked: MarkedFormula, zoom: number): Drawn {
  const copy = drawing.cloneNode(true) as HTMLElement;
  const cs = getComputedStyle(origin);
  Object.assign(copy.style, {
    fontSize: "", position: "absolute", top: "0", left: cs.paddingLeft, right: cs.paddingRight, width: "fit-content",
    visibility: "hidden", pointerEvents: "none",
  });
  // Beside the drawing, in the shadow root that holds it where it has one.
  (origin.shadowRoot ?? origin).append(copy);
  try {
    return measureDrawing(copy, origin, marked, zoom);
  } finally {
    copy.remove();
  }
}
