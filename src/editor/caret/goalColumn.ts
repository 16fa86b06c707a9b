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

interface Line {
  readonly top: number;
  readonly bottom: number;
}

/// The place nearest the goal column on the next drawn line of text below
/// (`dir` 1) or above (−1) the line `from`, looked for 4 to 90 pixels away
/// in steps of 3; null when none is found there (a block drawn by the page,
/// such as a figure, stands between).
function lineBeyond(view: EditorView, from: Line, dir: -1 | 1, goal: number): { pos: number } | null {
  for (let d = 4; d <= 90; d += 3) {
    const y = dir > 0 ? from.bottom + d : from.top - d;
    const hit = view.posAtCoords({ left: goal, top: y });
    if (!hit || !view.state.doc.resolve(hit.pos).parent.inlineContent) continue;
    // Either side of the place may be the one drawn on that line.
    for (const side of [-1, 1]) {
      const c = view.coordsAtPos(hit.pos, side);
      const mid = (c.top + c.bottom) / 2;
      const beyond = dir > 0 ? mid > from.bottom : mid < from.top;
      if (beyond && y >= c.top - 2 && y <= c.bottom + 2) return { pos: hit.pos };
    }
  }
  return null;
}

class GoalColumn {
  private goal: number | null = null;
  private pending: { at: number; extend: boolean; dir: -1 | 1; from: Line | null } | null = null;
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
    this.pending = this.goal === null || page ? null : { at: performance.now(), extend: e.shiftKey, dir: e.key === "ArrowUp" ? -1 : 1, from: this.caretLine() };
  }

  // The line the caret is drawn on (which of two lines, where one position
  // ends a wrapped line and starts the next), else the browser's box for it.
  private caretLine(): Line | null {
    const sel = this.view.state.selection;
    if (!(sel instanceof TextSelection)) return null;
    const drawn = sel.empty ? drawnCaretBox(this.view) : null;
    if (drawn) return { top: drawn.top, bottom: drawn.top + drawn.height };
    const c = this.view.coordsAtPos(sel.head);
    return { top: c.top, bottom: c.bottom };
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
    // The line the key was to reach: the browser steps from where its own
    // caret stands, which at a wrapped line's end is the next line, and so
    // skips the line after the one the caret was drawn on.
    const expected = pending.from ? lineBeyond(view, pending.from, pending.dir, goal) : null;
    const to = expected ? (expected.pos === sel.head ? null : expected.pos) : nearestOnLine(view, sel.head, goal);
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
