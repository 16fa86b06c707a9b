/// The goal column of Up and Down: the first press remembers where the caret
/// stands across the line; while Up and Down follow in a row, each landing
/// is moved to the place of its line nearest that column. Page Up and Page
/// Down belong to the row: they land at the goal column too, and keep it. The browser keeps
/// a column of its own only while nothing else sets the selection: a
/// displayed formula's field, a figure's caption or the editor's own
/// vertical step loses it, and the caret would come out at a line's start.
import { Plugin, PluginKey, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { pageStep } from "../editing/baseKeys";
import { drawnCaretBox } from "./drawnCaret";
import { scrollIntoViewOnceSettled } from "./keepInView";

/// The goal column plugin's key.
export const goalColumnKey = new PluginKey("tessarel-goal-column");

const modifierKeys = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);

// A landing later than this after its key is no landing of that key (the
// caret moved by something else meanwhile).
const landingMs = 600;

/// Where on the line at `lineMid` the caret stands nearest `goal`, or null
/// when no text place is drawn on that line. Ties go to the place found
/// directly, `head`.
function nearestOnLine(view: EditorView, head: number, goal: number): number | null {
  const here = view.coordsAtPos(head);
  const mid = (here.top + here.bottom) / 2;
  const half = Math.max(4, (here.bottom - here.top) / 2);
  const hit = view.posAtCoords({ left: goal, top: mid });
  if (!hit || hit.pos === head) return null;
  const $pos = view.state.doc.resolve(hit.pos);
  if (!$pos.parent.inlineContent) return null;
  const there = view.coordsAtPos(hit.pos);
  // Only a place on the same drawn line counts.
  if (Math.abs((there.top + there.bottom) / 2 - mid) > half) return null;
  return Math.abs(there.left - goal) + 0.5 < Math.abs(here.left - goal) ? hit.pos : null;
}

class GoalColumn {
  private goal: number | null = null;
  private pending: { at: number; extend: boolean } | null = null;
  private frame = 0;
  private readonly stops: Array<() => void> = [];

  constructor(private readonly view: EditorView) {
    // Seen before the editor and the formula fields inside it take the key.
    const key = (e: KeyboardEvent) => this.key(e);
    const press = () => this.forget();
    view.dom.addEventListener("keydown", key, true);
    view.dom.addEventListener("pointerdown", press, true);
    this.stops.push(() => view.dom.removeEventListener("keydown", key, true));
    this.stops.push(() => view.dom.removeEventListener("pointerdown", press, true));
  }

  private key(e: KeyboardEvent): void {
    if (modifierKeys.has(e.key)) return;
    const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    const vertical = (e.key === "ArrowUp" || e.key === "ArrowDown") && plain;
    const page = (e.key === "PageUp" || e.key === "PageDown") && plain;
    if (!vertical && !page) {
      this.forget();
      return;
    }
    if (this.goal === null) this.goal = this.caretX();
    // A page key lands at the column itself.
    this.pending = this.goal === null || page ? null : { at: performance.now(), extend: e.shiftKey };
  }

  /// The goal column of the row of vertical moves under way, if any.
  column(): number | null {
    return this.goal;
  }

  // The caret's drawn x, or where the browser puts the selection's head.
  // None while a formula or a node is selected: a formula's field keeps its
  // own column, and the drawn caret may not yet be hidden from the text
  // selection before it.
  private caretX(): number | null {
    const sel = this.view.state.selection;
    if (!(sel instanceof TextSelection)) return null;
    const drawn = sel.empty ? drawnCaretBox(this.view) : null;
    if (drawn) return drawn.x;
    return this.view.coordsAtPos(sel.head).left;
  }

  private forget(): void {
    this.goal = null;
    this.pending = null;
  }

  update(prevSelectionEq: boolean): void {
    if (prevSelectionEq || !this.pending || this.frame) return;
    const win = this.view.dom.ownerDocument.defaultView;
    if (!win) return;
    // Measured once the new selection is drawn.
    this.frame = win.requestAnimationFrame(() => {
      this.frame = 0;
      this.settle();
    });
  }

  private settle(): void {
    const pending = this.pending;
    const goal = this.goal;
    if (!pending || goal === null || performance.now() - pending.at > landingMs) return;
    const view = this.view;
    const sel = view.state.selection;
    if (!(sel instanceof TextSelection) || view.composing) return;
    if (!pending.extend && !sel.empty) return;
    const to = nearestOnLine(view, sel.head, goal);
    if (to === null) return;
    const anchor = pending.extend ? sel.anchor : to;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, anchor, to)).scrollIntoView());
  }

  destroy(): void {
    if (this.frame) this.view.dom.ownerDocument.defaultView?.cancelAnimationFrame(this.frame);
    for (const stop of this.stops) stop();
  }
}

const columns = new WeakMap<EditorView, GoalColumn>();

/// The goal column's plugin, with Page Up and Page Down (with Shift,
/// extending) at that column; the caret is brought into view again once
/// the pages have settled after them.
export function goalColumnPlugin(): Plugin {
  return new Plugin({
    key: goalColumnKey,
    props: {
      handleKeyDown(view, e) {
        if ((e.key !== "PageUp" && e.key !== "PageDown") || e.ctrlKey || e.altKey || e.metaKey) return false;
        const step = pageStep(e.key === "PageUp" ? -1 : 1, e.shiftKey, { x: columns.get(view)?.column() });
        if (!step(view.state, view.dispatch, view)) return false;
        scrollIntoViewOnceSettled(view);
        return true;
      },
    },
    view: (view) => {
      const g = new GoalColumn(view);
      columns.set(view, g);
      return {
        update: (v, prev) => g.update(v.state.selection.eq(prev.selection)),
        destroy: () => {
          columns.delete(view);
          g.destroy();
        },
      };
    },
  });
}
