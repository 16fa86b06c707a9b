/// Scrolling the pane for the editor: the selection kept inside the pane's
/// scroll margins (clear of the chrome over the pane's top and foot, and a
/// quarter of the pane above its foot, so the lines typed next are seen),
/// with a smooth scroll; and the reading place kept when the document
/// changes from outside without asking for the selection to be shown.
import { NodeSelection, Plugin, PluginKey, type EditorState, type Selection, type Transaction } from "prosemirror-state";
import type { Mapping } from "prosemirror-transform";
import type { EditorView } from "prosemirror-view";
import { whenPagesSettle } from "../layout/pagination";
import { overflowScroll, scrollMargins, smoothScrollMs } from "./scrollRules";

/// The plugin's key.
export const keepInViewKey = new PluginKey("tessarel-keep-in-view");

// The horizontal margins, and how far inside a caret brought back across
// the width is put.
const sideMargin = 24;
// How many frames an anchored block is held in place while the pages settle.
const holdFrames = 40;

/// The element that scrolls the editor: the page's pane, else its nearest
/// scrolling ancestor, else the document's scroller.
export function paneOf(view: EditorView): HTMLElement {
  const wrap = view.dom.closest(".editor-wrap");
  if (wrap instanceof HTMLElement) return wrap;
  const doc = view.dom.ownerDocument;
  for (let el: HTMLElement | null = view.dom.parentElement; el; el = el.parentElement) {
    const overflow = getComputedStyle(el).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && el.scrollHeight > el.clientHeight) return el;
  }
  return (doc.scrollingElement as HTMLElement | null) ?? doc.documentElement;
}

/// The pane's visible box in client pixels (the window's, for the document's scroller).
export function paneBox(pane: HTMLElement): { top: number; left: number; height: number; width: number } {
  if (pane === pane.ownerDocument.scrollingElement) {
    const win = pane.ownerDocument.defaultView!;
    return { top: 0, left: 0, height: win.innerHeight, width: win.innerWidth };
  }
  const r = pane.getBoundingClientRect();
  return { top: r.top + pane.clientTop, left: r.left + pane.clientLeft, height: pane.clientHeight, width: pane.clientWidth };
}

function cssPixels(el: Element, name: string): number {
  const v = parseFloat(getComputedStyle(el).getPropertyValue(name));
  return Number.isFinite(v) ? v : 0;
}

/// The box of what is selected: the selected node's element, else the caret.
function selectionBox(view: EditorView): { top: number; bottom: number; left: number; right: number } | null {
  const sel = view.state.selection;
  if (sel instanceof NodeSelection) {
    const dom = view.nodeDOM(sel.from);
    if (dom instanceof HTMLElement) return dom.getBoundingClientRect();
  }
  // An empty line's caret spans the whole line, taller than the browser's
  // box for the place: the line's own box is kept in view.
  const $head = sel.$head;
  if ($head.parent.isTextblock && $head.parent.content.size === 0 && $head.depth > 0) {
    const dom = view.nodeDOM($head.before());
    if (dom instanceof HTMLElement) return dom.getBoundingClientRect();
  }
  try {
    return view.coordsAtPos(sel.head, 1);
  } catch {
    return null;
  }
}

// One smooth scroll per pane; a new request moves its target on.
interface Glide {
  frame: number;
  fromTop: number;
  fromLeft: number;
  toTop: number;
  toLeft: number;
  start: number;
  ms: number;
  /// Where the glide left the pane: where it began, then its last frame.
  at: { top: number; left: number };
}
const glides = new WeakMap<HTMLElement, Glide>();

/// The pane's running smooth scroll, unless something else has scrolled
/// the pane since the glide's last frame (the user, a jump to a page, a
/// script): that scroll wins, and the glide ends before its next frame
/// would take it back, and before anything asks where it is going.
function runningGlide(pane: HTMLElement): Glide | undefined {
  const g = glides.get(pane);
  if (!g) return undefined;
  if (Math.abs(pane.scrollTop - g.at.top) <= 1 && Math.abs(pane.scrollLeft - g.at.left) <= 1) return g;
  pane.ownerDocument.defaultView?.cancelAnimationFrame(g.frame);
  glides.delete(pane);
  return undefined;
}

function reducedMotion(pane: HTMLElement): boolean {
  return pane.ownerDocument.defaultView?.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}

/// Scrolls `pane` by (dx, dy) more than where it is going, smoothly over
/// min(420, 160 + 0.12 × distance) ms (at once when motion is reduced).
function glideBy(pane: HTMLElement, dx: number, dy: number): void {
  const win = pane.ownerDocument.defaultView;
  const running = runningGlide(pane);
  const toTop = (running ? running.toTop : pane.scrollTop) + dy;
  const toLeft = (running ? running.toLeft : pane.scrollLeft) + dx;
  if (running) win?.cancelAnimationFrame(running.frame);
  const distance = Math.hypot(toTop - pane.scrollTop, toLeft - pane.scrollLeft);
  if (!win || reducedMotion(pane) || distance < 1) {
    glides.delete(pane);
    pane.scrollTop = toTop;
    pane.scrollLeft = toLeft;
    return;
  }
  const g: Glide = {
    frame: 0,
    fromTop: pane.scrollTop,
    fromLeft: pane.scrollLeft,
    toTop,
    toLeft,
    start: performance.now(),
    ms: smoothScrollMs(distance),
    at: { top: pane.scrollTop, left: pane.scrollLeft },
  };
  const step = () => {
    if (runningGlide(pane) !== g) return;
    const t = Math.min(1, (performance.now() - g.start) / g.ms);
    // Eased out: quick at first, settling gently.
    const k = 1 - (1 - t) ** 3;
    pane.scrollTop = g.fromTop + (g.toTop - g.fromTop) * k;
    pane.scrollLeft = g.fromLeft + (g.toLeft - g.fromLeft) * k;
    g.at = { top: pane.scrollTop, left: pane.scrollLeft };
    if (t < 1) g.frame = win.requestAnimationFrame(step);
    else glides.delete(pane);
  };
  glides.set(pane, g);
  g.frame = win.requestAnimationFrame(step);
}

/// Where the pane's scroll is going: the end of its running smooth scroll,
/// else where it stands.
function scrollTarget(pane: HTMLElement): { top: number; left: number } {
  const g = runningGlide(pane);
  return g ? { top: g.toTop, left: g.toLeft } : { top: pane.scrollTop, left: pane.scrollLeft };
}

/// How far the pane still has to go with its running smooth scroll.
function pendingScroll(pane: HTMLElement): { top: number; left: number } {
  const g = runningGlide(pane);
  return g ? { top: g.toTop - pane.scrollTop, left: g.toLeft - pane.scrollLeft } : { top: 0, left: 0 };
}

/// Brings the selection inside the pane's scroll margins. Answers false
/// when there is nothing to measure (the editor's default then runs).
export function keepSelectionInView(view: EditorView): boolean {
  const box = selectionBox(view);
  if (!box) return false;
  const pane = paneOf(view);
  const p = paneBox(pane);
  const m = scrollMargins(p.height, cssPixels(pane, "--chrome-top"), cssPixels(pane, "--chrome-bottom"));
  // Measured where the pane is going, not where it is mid-way.
  const ahead = pendingScroll(pane);
  const top = box.top - ahead.top;
  const bottom = box.bottom - ahead.top;
  const dy = overflowScroll(top, bottom, p.top + m.top, p.top + p.height - m.bottom);
  const left = box.left - ahead.left;
  const right = box.right - ahead.left;
  let dx = 0;
  if (left < p.left + sideMargin) dx = left - (p.left + p.width / 3);
  else if (right > p.left + p.width - sideMargin) dx = right - (p.left + (2 * p.width) / 3);
  if (dx !== 0 && pane.scrollWidth <= pane.clientWidth) dx = 0;
  if (dy !== 0 || dx !== 0) glideBy(pane, dx, dy);
  return true;
}

/// The first top-level block whose bottom is below the pane's top: its
/// start and where its top stands on the screen.
export function firstVisibleBlock(view: EditorView, pane: HTMLElement): { pos: number; top: number } | null {
  const paneTop = paneBox(pane).top;
  const doc = view.state.doc;
  let found: { pos: number; top: number } | null = null;
  // Blocks lie in order down the page: halve the range.
  const starts: number[] = [];
  doc.forEach((_n, offset) => starts.push(offset));
  let lo = 0;
  let hi = starts.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const el = view.nodeDOM(starts[mid]);
    if (!(el instanceof HTMLElement)) return null;
    const r = el.getBoundingClientRect();
    if (r.bottom > paneTop) {
      found = { pos: starts[mid], top: r.top };
      hi = mid - 1;
    } else lo = mid + 1;
  }
  return found;
}

const navKeys = new Set(["PageUp", "PageDown", "Home", "End", "ArrowUp", "ArrowDown"]);

/// Calls `user` whenever the user scrolls `view`'s pane themselves: a wheel
/// turn, a touch drag, a press on the pane's scroll bar, or a key that
/// scrolls while no text field has the focus. Answers the function that
/// stops listening.
export function watchUserScroll(view: EditorView, user: () => void): () => void {
  // The pane is found at each event: the editor may be put into its pane
  // after this starts listening, and a listener on the pane found then
  // would never hear the user.
  const inPane = (t: EventTarget | null) => t instanceof Node && paneOf(view).contains(t);
  const key = (e: KeyboardEvent) => {
    const t = e.target;
    if (navKeys.has(e.key) && !(t instanceof Element && t.closest("[contenteditable='true'], input, textarea, select"))) user();
  };
  const turn = (e: Event) => {
    if (inPane(e.target)) user();
  };
  const press = (e: PointerEvent) => {
    if (e.target === paneOf(view)) user();
  };
  const win = view.dom.ownerDocument.defaultView;
  win?.addEventListener("wheel", turn, { passive: true, capture: true });
  win?.addEventListener("touchmove", turn, { passive: true, capture: true });
  win?.addEventListener("pointerdown", press, true);
  win?.addEventListener("keydown", key, true);
  return () => {
    win?.removeEventListener("wheel", turn, true);
    win?.removeEventListener("touchmove", turn, true);
    win?.removeEventListener("pointerdown", press, true);
    win?.removeEventListener("keydown", key, true);
  };
}

// What a change needs for the reading place: the block read before it, and
// the mapping it went through since.
interface Anchor {
  pos: number;
  top: number;
  mapping: Mapping | null;
}

class KeepInView {
  anchor: Anchor | null = null;
  /// Whether the last transaction was a selection made by the pointer.
  pointer = false;
  /// Whether a transaction since the last drawing asked to show the selection.
  asked = false;
  private lastUserScroll = -Infinity;
  private hold = 0;
  // When the caret was last asked to be shown again once the pages settle,
  // and whether that wait is under way.
  private againAt = -Infinity;
  private againWaiting = false;
  private againTop = 0;
  private againSelection: Selection | null = null;
  private readonly stops: Array<() => void> = [];

  constructor(readonly view: EditorView) {
    this.stops.push(watchUserScroll(view, () => (this.lastUserScroll = performance.now())));
  }

  /// The selection is shown again once the pages have settled (at most
  /// 600 ms from now): a page laid out anew meanwhile (a formula drawn, a
  /// face loaded, the far pages set) can move it out of view. Not when the
  /// user scrolled since. Requests while one waits move its time on.
  again(): void {
    this.againAt = performance.now();
    this.againSelection = this.view.state.selection;
    // Where the pane is going once this change is drawn and scrolled to
    // (the editor scrolls to the selection after its plugins' views are
    // told of the change): a scroll from anywhere else before the pages
    // settle (a jump to a page, a match shown, a reading place brought
    // back) is not taken back either.
    queueMicrotask(() => {
      if (!this.view.isDestroyed) this.againTop = scrollTarget(paneOf(this.view)).top;
    });
    if (this.againWaiting) return;
    this.againWaiting = true;
    whenPagesSettle(this.view, () => {
      this.againWaiting = false;
      if (this.view.isDestroyed || this.lastUserScroll > this.againAt) return;
      if (Math.abs(scrollTarget(paneOf(this.view)).top - this.againTop) >= 1) return;
      // A selection made since without asking to be shown (a jump that
      // scrolls by its own animation, a press) is not scrolled to.
      if (this.againSelection && !this.view.state.selection.eq(this.againSelection)) return;
      keepSelectionInView(this.view);
    });
  }

  /// Reads the block at the pane's top before a change is drawn. A pane
  /// at its very top has nothing above the view to keep in place: nothing
  /// is read there, which spares such changes the reading of blocks' places.
  read(): void {
    const pane = paneOf(this.view);
    if (pane.scrollTop < 0.5) {
      this.anchor = null;
      return;
    }
    const at = firstVisibleBlock(this.view, pane);
    this.anchor = at ? { ...at, mapping: null } : null;
  }

  /// After the change is drawn: the block read before stands where it stood.
  restore(): void {
    const anchor = this.anchor;
    this.anchor = null;
    if (!anchor || !anchor.mapping) return;
    const doc = this.view.state.doc;
    const result = anchor.mapping.mapResult(anchor.pos, 1);
    let pos = Math.min(result.pos, doc.content.size);
    // The block's start, or the next block's when it was deleted.
    const $pos = doc.resolve(pos);
    pos = $pos.depth > 0 ? $pos.before(1) : pos;
    if (pos >= doc.content.size) return;
    const since = performance.now();
    const win = this.view.dom.ownerDocument.defaultView;
    if (win) win.cancelAnimationFrame(this.hold);
    let frames = 0;
    // Where the hold left the pane: a scroll from anywhere else since (a
    // find's match shown, a jump to a heading, a script) ends the hold
    // rather than being taken back.
    let left: number | null = null;
    const keep = () => {
      if (this.lastUserScroll > since || this.view.isDestroyed) return;
      const pane = paneOf(this.view);
      if (left !== null && Math.abs(pane.scrollTop - left) >= 0.5) return;
      const el = pos < this.view.state.doc.content.size ? this.view.nodeDOM(pos) : null;
      if (!(el instanceof HTMLElement)) return;
      const moved = el.getBoundingClientRect().top - anchor.top;
      if (Math.abs(moved) >= 0.5) pane.scrollTop += moved;
      left = pane.scrollTop;
      // Held while the pages settle after the change.
      if (++frames < holdFrames && win) this.hold = win.requestAnimationFrame(keep);
    };
    keep();
  }

  destroy(): void {
    const win = this.view.dom.ownerDocument.defaultView;
    if (win) win.cancelAnimationFrame(this.hold);
    for (const stop of this.stops) stop();
  }
}

// A change that keeps the reading place: it changes the document, does
// not ask to show the selection, and is no follow-up of a change that did.
function keepsReadingPlace(tr: Transaction): boolean {
  return tr.docChanged && !tr.scrolledIntoView && tr.getMeta("appendedTransaction") === undefined;
}

/// Brings the selection of `view` into view again once its pages have
/// settled, unless the user scrolls before (after keys that move the caret
/// by scrolling, such as Page Down).
export function scrollIntoViewOnceSettled(view: EditorView): void {
  for (const k of liveViews) if (k.view === view) k.again();
}

const liveViews = new Set<KeepInView>();

/// The plugin: keeps the selection inside the scroll margins (again once
/// the pages have settled) and the reading place over changes from outside.
export function keepInViewPlugin(): Plugin {
  const live = new Set<KeepInView>();
  return new Plugin({
    key: keepInViewKey,
    // Seen before the change is drawn: the block at the pane's top is read
    // from the page as it still stands.
    filterTransaction(tr: Transaction, state: EditorState) {
      for (const k of live) {
        if (k.view.state !== state) continue;
        k.pointer = tr.getMeta("pointer") === true && !tr.docChanged;
        if (tr.scrolledIntoView && !k.pointer) k.asked = true;
      }
      if (!keepsReadingPlace(tr)) {
        if (tr.docChanged) for (const k of live) if (k.view.state === state && k.anchor) k.anchor.mapping?.appendMapping(tr.mapping);
        return true;
      }
      for (const k of live) {
        if (k.view.state !== state) continue;
        if (!k.anchor) k.read();
        if (k.anchor) {
          if (!k.anchor.mapping) k.anchor.mapping = tr.mapping.slice(0);
          else k.anchor.mapping.appendMapping(tr.mapping);
        }
      }
      return true;
    },
    props: {
      // A selection the pointer made lies under the pointer, in view: the
      // scroll margins would slide the page away beneath a press near the
      // pane's foot (the editor asks to scroll on every press and drag).
      handleScrollToSelection: (view) => [...live].some((k) => k.view === view && k.pointer) || keepSelectionInView(view),
    },
    view: (view) => {
      const k = new KeepInView(view);
      live.add(k);
      liveViews.add(k);
      return {
        update: () => {
          k.restore();
          if (k.asked) {
            k.asked = false;
            k.again();
          }
        },
        destroy: () => {
          live.delete(k);
          liveViews.delete(k);
          k.destroy();
        },
      };
    },
  });
}
