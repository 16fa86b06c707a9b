/// Dragging a selection with the pointer. Past the pane's visible band (the
/// pane less what covers its top and foot) the pane scrolls, faster the
/// farther the pointer is beyond it, and the selection follows the pointer
/// as if it were held at the band's edge: the browser scrolls a pane only
/// while the pointer moves, and not at all where the chrome covers it.
/// After a double or triple click the drag extends by whole words or whole
/// text blocks, which the browser does not do for a selection the editor
/// made itself.
import { Selection, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { paneBox, paneOf } from "./keepInView";
import { textPositionAt } from "./pointText";
import { SelectionAutoScroll } from "./scrollRules";

/// What a drag extends the selection by.
/// ("text": by characters, made by the editor from the text drawn under the
/// pointer, where the page moves pieces of its flow.)
export type DragUnit = "char" | "text" | "word" | "block";

/// How far in from the pane's top and foot the band is looked for, and the
/// step of the probe.
const probeStep = 4;
const probeReach = 120;

/// The pane's visible band in client pixels: from its top and its foot,
/// probed inward in steps of 4 pixels (at most 120) until the point is
/// the pane's own rather than something laid over it. @internal
export function visibleBand(pane: HTMLElement): { top: number; bottom: number } {
  const box = paneBox(pane);
  const doc = pane.ownerDocument;
  const x = box.left + box.width / 2;
  const own = (y: number) => {
    const el = doc.elementFromPoint(x, y);
    return el !== null && (el === pane || pane.contains(el));
  };
  let top = box.top;
  while (top - box.top < probeReach && !own(top + 0.5)) top += probeStep;
  let bottom = box.top + box.height;
  while (box.top + box.height - bottom < probeReach && !own(bottom - 0.5)) bottom -= probeStep;
  return bottom > top ? { top, bottom } : { top: box.top, bottom: box.top + box.height };
}

/// A height just inside the band's `edge` ("top" or "bottom") that lies on
/// a line drawn inside the band, for the selection held at that edge. Just
/// inside the edge the point can fall in the space between two paragraphs,
/// where the nearest position lies on the line beyond the edge, out of
/// sight; the probe then steps inward (by 4 pixels, at most 120) until the
/// line it finds begins (at the foot) or ends (at the top) inside the band.
/// @internal
export function heldEdgePoint(view: EditorView, x: number, edge: "top" | "bottom", band: { top: number; bottom: number }): number {
  const first = edge === "bottom" ? band.bottom - 1 : band.top + 1;
  const inward = edge === "bottom" ? -probeStep : probeStep;
  for (let y = first, moved = 0; moved < probeReach && y > band.top && y < band.bottom; y += inward, moved += probeStep) {
    const hit = view.posAtCoords({ left: x, top: y });
    if (!hit) return y;
    const line = view.coordsAtPos(hit.pos);
    if (edge === "bottom" ? line.top < band.bottom - 1 : line.bottom > band.top + 1) return y;
  }
  return first;
}

// The word or text block around a position, for a drag by that unit.
type SpanAt = (view: EditorView, pos: number, clicks: number) => { from: number; to: number } | null;

class SelectionDrag {
  private unit: DragUnit = "char";
  // The word or block the double or triple click selected.
  private origin: { from: number; to: number } | null = null;
  private pointer: { x: number; y: number } | null = null;
  private frame = 0;
  private readonly auto = new SelectionAutoScroll();
  private active = false;
  private readonly win: Window;

  constructor(
    private readonly view: EditorView,
    private readonly spanAt: SpanAt,
  ) {
    this.win = view.dom.ownerDocument.defaultView!;
    view.dom.addEventListener("mousedown", this.press, true);
  }

  // A plain press on the text starts a drag by characters; a press a
  // double or triple click took has started one by words or blocks already.
  private readonly press = (e: MouseEvent) => {
    if (e.button !== 0 || e.ctrlKey || e.metaKey || e.altKey || this.active) return;
    if (e.defaultPrevented) return;
    const target = e.target instanceof Element ? e.target : null;
    if (target?.closest("input, textarea, select, button")) return;
    // Inside a block the page draws itself (a formula, a picture) its own handling holds.
    if (target?.closest("[contenteditable]")?.getAttribute("contenteditable") === "false") return;
    this.begin("char", null, e);
  };

  /// Starts a drag by `unit` from the press `e`; `origin` is what a double
  /// or triple click selected.
  begin(unit: DragUnit, origin: { from: number; to: number } | null, e: MouseEvent): void {
    this.end();
    this.unit = unit;
    this.origin = origin;
    this.pointer = { x: e.clientX, y: e.clientY };
    this.active = true;
    this.auto.reset();
    this.win.addEventListener("mousemove", this.move, true);
    this.win.addEventListener("mouseup", this.release, true);
    this.win.addEventListener("dragstart", this.release, true);
    this.win.addEventListener("blur", this.release);
    this.frame = this.win.requestAnimationFrame(this.tick);
  }

  private readonly move = (e: MouseEvent) => {
    if ((e.buttons & 1) === 0) {
      this.end();
      return;
    }
    this.pointer = { x: e.clientX, y: e.clientY };
    // By words or blocks the editor makes the selection itself; by
    // characters the browser does while the pointer is inside the band.
    if (this.unit !== "char") {
      const band = visibleBand(paneOf(this.view));
      const { x, y } = this.pointer;
      this.follow(x, y >= band.bottom - 1 ? heldEdgePoint(this.view, x, "bottom", band) : y <= band.top + 1 ? heldEdgePoint(this.view, x, "top", band) : y);
    }
  };

  private readonly release = () => this.end();

  private readonly tick = (now: number) => {
    this.frame = 0;
    if (!this.active || this.view.isDestroyed || !this.pointer) return;
    const pane = paneOf(this.view);
    const y = this.pointer.y;
    const box = paneBox(pane);
    // Well inside the pane the band needs no probing: nothing covers that far in.
    const deep = y > box.top + probeReach && y < box.top + box.height - probeReach;
    const band = deep ? null : visibleBand(pane);
    const overshoot = !band ? 0 : y < band.top ? y - band.top : y > band.bottom ? y - band.bottom : 0;
    const dy = this.auto.step(now, overshoot);
    if (band && overshoot !== 0) {
      if (dy !== 0) pane.scrollTop += dy;
      // The selection follows the pointer as held inside the band.
      this.follow(this.pointer.x, heldEdgePoint(this.view, this.pointer.x, overshoot < 0 ? "top" : "bottom", band));
    }
    this.frame = this.win.requestAnimationFrame(this.tick);
  };

  // Extends the selection to the point (x, y), by the drag's unit.
  private follow(x: number, y: number): void {
    const view = this.view;
    const at = this.unit === "text" ? textPositionAt(view, x, y) : null;
    const hit = at !== null ? { pos: at } : view.posAtCoords({ left: x, top: y });
    if (!hit) return;
    const state = view.state;
    const sel = state.selection;
    if (!(sel instanceof TextSelection)) return;
    let anchor = sel.anchor;
    let head = hit.pos;
    const origin = this.origin;
    if (this.unit !== "char" && this.unit !== "text" && origin) {
      const span = this.spanAt(view, hit.pos, this.unit === "word" ? 2 : 3) ?? { from: hit.pos, to: hit.pos };
      if (hit.pos < origin.from) [anchor, head] = [origin.to, Math.min(span.from, hit.pos)];
      else if (hit.pos > origin.to) [anchor, head] = [origin.from, Math.max(span.to, hit.pos)];
      else [anchor, head] = [origin.from, origin.to];
    }
    const next = TextSelection.between(state.doc.resolve(anchor), state.doc.resolve(head));
    if (next.eq(sel)) return;
    view.dispatch(state.tr.setSelection(next).setMeta("pointer", true));
    if (this.unit === "char" || this.unit === "text") this.showInPage(next);
  }

  // The browser's own selection is set to the editor's at once: while a
  // press drags, the editor leaves it as the browser made it until the
  // pointer comes up, and the selection scrolled into view would not show.
  private showInPage(sel: Selection): void {
    const view = this.view;
    const domSel = view.dom.ownerDocument.getSelection();
    if (!domSel) return;
    try {
      const a = view.domAtPos(sel.anchor);
      const h = view.domAtPos(sel.head);
      domSel.setBaseAndExtent(a.node, a.offset, h.node, h.offset);
    } catch {
      // A place the page does not draw as text: the editor's own sync at the press's end puts it right.
    }
  }

  end(): void {
    if (!this.active) return;
    this.active = false;
    this.pointer = null;
    this.origin = null;
    this.auto.reset();
    if (this.frame) this.win.cancelAnimationFrame(this.frame);
    this.frame = 0;
    this.win.removeEventListener("mousemove", this.move, true);
    this.win.removeEventListener("mouseup", this.release, true);
    this.win.removeEventListener("dragstart", this.release, true);
    this.win.removeEventListener("blur", this.release);
  }

  destroy(): void {
    this.end();
    this.view.dom.removeEventListener("mousedown", this.press, true);
  }
}

const drags = new WeakMap<EditorView, SelectionDrag>();

/// Starts a drag by words or blocks from the double or triple click `e`
/// that selected `origin`. @internal Called by the clicks.
export function beginUnitDrag(view: EditorView, unit: "text" | "word" | "block", origin: { from: number; to: number }, e: MouseEvent): void {
  drags.get(view)?.begin(unit, origin, e);
}

/// Sets up the selection drag on `view`; answers the function that ends it.
export function watchSelectionDrag(view: EditorView, spanAt: SpanAt): () => void {
  const drag = new SelectionDrag(view, spanAt);
  drags.set(view, drag);
  return () => {
    drags.delete(view);
    drag.destroy();
  };
}
