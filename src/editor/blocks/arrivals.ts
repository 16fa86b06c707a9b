/// A figure, table, table float or program put in by a command is shown
/// arriving: `block-arrives` for 900 ms from the next frame, set and taken
/// off by transactions that are kept out of the history.
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { arrivalMs, arrivalOf } from "./carryRules";

export interface ArrivalsState {
  /// The block waiting for its frame.
  pending: number | null;
  /// The block shown arriving.
  shown: number | null;
}

export const arrivalsKey = new PluginKey<ArrivalsState>("tessarel-arrivals");

type Meta = { show: number } | { clear: true };

const mapped = (pos: number | null, tr: Transaction): number | null => {
  if (pos === null) return null;
  const r = tr.mapping.mapResult(pos, 1);
  return r.deleted ? null : r.pos;
};

/// The clock the view waits on; a test gives its own.
export interface ArrivalClock {
  frame(run: () => void): number;
  cancelFrame(id: number): void;
  after(ms: number, run: () => void): number;
  cancel(id: number): void;
}

const windowClock = (win: Window): ArrivalClock => ({
  frame: (run) => win.requestAnimationFrame(run),
  cancelFrame: (id) => win.cancelAnimationFrame(id),
  after: (ms, run) => win.setTimeout(run, ms),
  cancel: (id) => win.clearTimeout(id),
});

/// The view's side: `view` needs only its state and `dispatch`.
export class ArrivalsView {
  private frame = 0;
  private timer = 0;
  private waiting: number | null = null;

  constructor(private view: Pick<EditorView, "state" | "dispatch">, private readonly clock: ArrivalClock) {
    this.update(view);
  }

  update(view: Pick<EditorView, "state" | "dispatch">): void {
    this.view = view;
    const s = arrivalsKey.getState(view.state);
    if (!s || s.pending === null || s.pending === this.waiting) return;
    this.waiting = s.pending;
    this.clock.cancelFrame(this.frame);
    this.frame = this.clock.frame(() => {
      this.waiting = null;
      const now = arrivalsKey.getState(this.view.state);
      if (!now || now.pending === null) return;
      this.view.dispatch(this.view.state.tr.setMeta(arrivalsKey, { show: now.pending } satisfies Meta).setMeta("addToHistory", false));
      this.clock.cancel(this.timer);
      this.timer = this.clock.after(arrivalMs, () => {
        if (arrivalsKey.getState(this.view.state)?.shown == null) return;
        this.view.dispatch(this.view.state.tr.setMeta(arrivalsKey, { clear: true } satisfies Meta).setMeta("addToHistory", false));
      });
    });
  }

  destroy(): void {
    this.clock.cancelFrame(this.frame);
    this.clock.cancel(this.timer);
  }
}

export function arrivalsPlugin(clock?: ArrivalClock): Plugin<ArrivalsState> {
  return new Plugin<ArrivalsState>({
    key: arrivalsKey,
    state: {
      init: () => ({ pending: null, shown: null }),
      apply(tr, old): ArrivalsState {
        const meta = tr.getMeta(arrivalsKey) as Meta | undefined;
        if (meta && "show" in meta) return { pending: null, shown: meta.show };
        if (meta && "clear" in meta) return { pending: mapped(old.pending, tr), shown: null };
        const arriving = arrivalOf(tr);
        if (arriving !== null) return { pending: arriving, shown: mapped(old.shown, tr) };
        if (!tr.docChanged) return old;
        return { pending: mapped(old.pending, tr), shown: mapped(old.shown, tr) };
      },
    },
    props: {
      decorations(state: EditorState) {
        const s = arrivalsKey.getState(state);
        const node = s?.shown == null ? null : state.doc.nodeAt(s.shown);
        if (!s || s.shown === null || !node) return DecorationSet.empty;
        return DecorationSet.create(state.doc, [Decoration.node(s.shown, s.shown + node.nodeSize, { class: "block-arrives" })]);
      },
    },
    view: (view) => new ArrivalsView(view, clock ?? windowClock(view.dom.ownerDocument.defaultView!)),
  });
}
