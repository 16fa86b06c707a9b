/// The drawn caret: one element (`doc-caret`) in the page frame, placed
/// from the line box and the direction of the characters at the caret,
/// since the browser's own caret stands wrong in mixed-direction lines,
/// between pages and around formulas. While it is shown the editor carries
/// `drawn-caret`, which hides the browser's caret.
import { Plugin, PluginKey, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { pageTypingDirection, typedDirectionMs } from "../editing/typingDirection";
import { zoomOf } from "../mathcore/surface/measure";
import { caretHeight, caretWidth, chooseSide, type CaretBox, type CaretHint } from "./caretRules";
import { measureCaret } from "./measureCaret";
import "./caret.css";

/// The drawn caret's plugin key.
export const drawnCaretKey = new PluginKey("tessarel-drawn-caret");

/// Sent on the window by whatever moves the text under the caret without
/// the editor knowing (an overlay laid over the page); the caret follows.
export const CARET_MOVED_EVENT = "tessarel-caret-moved";

// A caret hidden less than this long ago reappears without gliding.
const reappearMs = 400;

/// The view's caret state: what moved it last and where it was drawn.
interface Tracker {
  hint: CaretHint;
  lastX: number | null;
  last: CaretBox | null;
  /// The position the caret was drawn for last.
  lastHead: number | null;
  /// Where the page frame stood on the screen when the caret was drawn:
  /// the caret scrolls with it, and is read where it stands now.
  frameAt: { left: number; top: number } | null;
  hiddenAt: number;
}
const trackers = new WeakMap<EditorView, Tracker>();

function tracker(view: EditorView): Tracker {
  let t = trackers.get(view);
  if (!t) trackers.set(view, (t = { hint: { kind: "none" }, lastX: null, last: null, lastHead: null, frameAt: null, hiddenAt: -Infinity }));
  return t;
}

/// Notes what moved the caret last (a press, Home, End or nothing), for
/// choosing its side where the two sides of a position stand apart.
export function noteCaretHint(view: EditorView, hint: CaretHint): void {
  tracker(view).hint = hint;
}

/// The caret as drawn last (screen pixels), or null while it is hidden.
/// @internal Also read by the vertical moves, which keep its x.
export function drawnCaretBox(view: EditorView): CaretBox | null {
  return shownBox(view, tracker(view));
}

// The caret drawn last, where it stands on the screen now (the pane may
// have scrolled since, and the caret with the page).
function shownBox(view: EditorView, t: Tracker): CaretBox | null {
  const box = t.last;
  const frame = view.dom.parentElement;
  if (!box || !t.frameAt || !frame) return box;
  const r = frame.getBoundingClientRect();
  return { x: box.x + r.left - t.frameAt.left, top: box.top + r.top - t.frameAt.top, height: box.height };
}

/// The caret as drawn last and the position it was drawn for, or null
/// while it is hidden. @internal Read by Home and End for the drawn line.
export function drawnCaretAt(view: EditorView): { box: CaretBox; head: number } | null {
  const t = tracker(view);
  const box = shownBox(view, t);
  return box && t.lastHead !== null ? { box, head: t.lastHead } : null;
}

// The height of "Hg" in an element's font (the box the browser gives that
// text), at zoom 1; cached by font. Measured in a probe beside the page,
// not inside the editor, whose content only the editor may change.
const fontHeights = new Map<string, number>();
function fontHeight(el: HTMLElement, host: HTMLElement): number {
  const style = getComputedStyle(el);
  const font = `${style.fontStyle}|${style.fontWeight}|${style.fontSize}|${style.fontFamily}`;
  let h = fontHeights.get(font);
  if (h === undefined) {
    const probe = host.ownerDocument.createElement("span");
    probe.textContent = "Hg";
    probe.setAttribute("aria-hidden", "true");
    Object.assign(probe.style, {
      position: "absolute", visibility: "hidden", whiteSpace: "pre", lineHeight: "normal", left: "0", top: "0",
      fontStyle: style.fontStyle, fontWeight: style.fontWeight, fontSize: style.fontSize, fontFamily: style.fontFamily,
    });
    host.appendChild(probe);
    h = probe.getBoundingClientRect().height || parseFloat(style.fontSize) || 16;
    probe.remove();
    // A face still loading measures by its fallback: measured again later.
    if (host.ownerDocument.fonts?.status !== "loading") fontHeights.set(font, h);
  }
  return h;
}

/// The caret a formula's own field shows inside the editor, when one has
/// the keys and shows it (a range selected in the formula shows none).
function formulaCaret(view: EditorView): HTMLElement | null {
  const doc = view.dom.ownerDocument;
  const active = doc.activeElement;
  if (!(active instanceof HTMLElement) || active === view.dom || !view.dom.contains(active) || !doc.hasFocus() || !view.editable) return null;
  if (!active.classList.contains("math-core-input")) return null;
  const caret = active.parentElement?.querySelector(":scope > .math-core-caret");
  return caret instanceof HTMLElement && !caret.hidden ? caret : null;
}

/// Whether the drawn caret is to be shown for the view now.
function wanted(view: EditorView): boolean {
  const sel = view.state.selection;
  const doc = view.dom.ownerDocument;
  return (
    sel instanceof TextSelection && sel.empty && !view.composing && view.editable && doc.hasFocus() && doc.activeElement === view.dom
  );
}

class DrawnCaretView {
  private readonly el: HTMLElement;
  private frame = 0;
  private expiry: ReturnType<typeof setTimeout> | undefined;
  private readonly stops: Array<() => void> = [];
  /// The blinking now running, once found: asking the element for its
  /// animations brings the whole page's style up to date first, which
  /// every key would pay for. Forgotten when it ends or is cancelled.
  private blink: Animation | null = null;

  constructor(private readonly view: EditorView) {
    const doc = view.dom.ownerDocument;
    this.el = doc.createElement("div");
    this.el.className = "doc-caret";
    this.el.setAttribute("aria-hidden", "true");
    this.el.hidden = true;
    const win = doc.defaultView!;
    const soon = () => this.schedule();
    const on = (target: EventTarget, name: string, capture = false) => {
      target.addEventListener(name, soon, capture);
      this.stops.push(() => target.removeEventListener(name, soon, capture));
    };
    on(win, "focus");
    on(win, "blur");
    on(win, "resize");
    on(win, CARET_MOVED_EVENT);
    const forget = () => {
      this.blink = null;
    };
    for (const name of ["animationend", "animationcancel"]) {
      this.el.addEventListener(name, forget);
      this.stops.push(() => this.el.removeEventListener(name, forget));
    }
    // What moved the caret: a press, seen before any node view takes it.
    const press = (e: MouseEvent) => noteCaretHint(view, { kind: "pointer", x: e.clientX, y: e.clientY });
    view.dom.addEventListener("pointerdown", press, true);
    this.stops.push(() => view.dom.removeEventListener("pointerdown", press, true));
    on(view.dom, "focus");
    on(view.dom, "blur");
    on(view.dom, "compositionstart");
    on(view.dom, "compositionend");
    // A formula's field taking or giving up the keys, and its caret moving.
    on(view.dom, "focusin");
    on(view.dom, "focusout");
    on(view.dom, "math-core-caret-moved");
    // A range selected in a formula hides its caret without a word. The
    // editor's own keys change its state, which places the caret: placing
    // it again on their release would lay the page out once more a key.
    const released = () => {
      if (doc.activeElement !== view.dom) this.schedule();
    };
    view.dom.addEventListener("keyup", released);
    this.stops.push(() => view.dom.removeEventListener("keyup", released));
    // Pictures loading move the text after them.
    on(view.dom, "load", true);
    on(doc, "selectionchange");
    if (doc.fonts) on(doc.fonts, "loadingdone");
    if (typeof ResizeObserver !== "undefined") {
      const ro = new ResizeObserver(soon);
      ro.observe(view.dom);
      if (view.dom.parentElement) ro.observe(view.dom.parentElement);
      this.stops.push(() => ro.disconnect());
    }
    this.schedule();
  }

  update(): void {
    this.schedule();
  }

  private schedule(): void {
    if (this.frame) return;
    const win = this.view.dom.ownerDocument.defaultView;
    if (!win) return;
    this.frame = win.requestAnimationFrame(() => {
      this.frame = 0;
      this.place();
    });
  }

  /// Places (or hides) the caret now.
  place(): void {
    const view = this.view;
    const t = tracker(view);
    const frame = view.dom.parentElement;
    if (frame && this.el.parentElement !== frame) {
      frame.appendChild(this.el);
      this.blink = null;
    }
    const inFormula = frame ? formulaCaret(view) : null;
    const box = !frame ? null : inFormula ? followed(inFormula) : wanted(view) ? this.measure(t) : null;
    if (!box || !frame) {
      this.hide(t);
      return;
    }
    // Over a formula the caret blinks by another animation.
    if (view.dom.classList.contains("drawn-formula-caret") !== (inFormula !== null)) this.blink = null;
    view.dom.classList.toggle("drawn-formula-caret", inFormula !== null);
    // Inside a program the caret takes the program's text colour, which
    // its highlighting and its fill are chosen against.
    this.el.style.background = inFormula ? "" : programColour(view);
    const zoom = zoomOf(view.dom);
    const width = caretWidth(zoom);
    const fr = frame.getBoundingClientRect();
    const left = box.x - fr.left - width / 2;
    const top = box.top - fr.top;
    const wasShown = !this.el.hidden;
    const old = t.last;
    const win = view.dom.ownerDocument.defaultView!;
    const oldOnScreen = old !== null && old.top + old.height > 0 && old.top < win.innerHeight;
    const glide = wasShown && oldOnScreen && performance.now() - t.hiddenAt >= reappearMs;
    this.el.classList.toggle("gliding", glide);
    this.el.style.transform = `translate(${left}px, ${top}px)`;
    this.el.style.width = `${width}px`;
    this.el.style.height = `${box.height}px`;
    const moved = !old || old.x !== box.x || old.top !== box.top || !wasShown;
    this.el.hidden = false;
    view.dom.classList.add("drawn-caret");
    // Every move starts the blinking again, fully visible.
    if (moved) this.restartBlinking();
    t.last = box;
    t.lastX = box.x;
    t.lastHead = view.state.selection.head;
    t.frameAt = { left: fr.left, top: fr.top };
  }

  private measure(t: Tracker): CaretBox | null {
    const view = this.view;
    const typed = pageTypingDirection.current(Date.now());
    // A typed direction counts for a while only: the caret is placed again
    // once it no longer does (at a block's end it may move to the line's end).
    if (typed !== null) {
      clearTimeout(this.expiry);
      this.expiry = setTimeout(() => this.schedule(), typedDirectionMs + 20);
    }
    const m = measureCaret(view, view.state.selection.head, typed === null ? null : typed === "rtl");
    if (!m) return null;
    const chosen = chooseSide({ ...m, hint: t.hint, lastX: t.lastX });
    if (!chosen) return null;
    const host = view.dom.parentElement ?? view.dom.ownerDocument.body;
    const h = caretHeight(chosen, fontHeight(m.fontElement, host) * zoomOf(view.dom));
    return { x: chosen.x, top: h.top, height: h.height };
  }

  private hide(t: Tracker): void {
    if (!this.el.hidden) t.hiddenAt = performance.now();
    this.el.hidden = true;
    this.el.classList.remove("gliding", "blinking");
    this.blink = null;
    this.view.dom.classList.remove("drawn-caret", "drawn-formula-caret");
    t.last = null;
    t.lastHead = null;
  }

  /// Starts the caret's blinking again from its start. A blinking still
  /// running is wound back to its start, which costs no layout; taking the
  /// class away and putting it back starts it only across a layout of the
  /// page in between, which on a long page costs the engine tens of
  /// milliseconds at every key. That is left for a caret whose blinking has
  /// ended (it stood still through every cycle) or an engine that cannot
  /// tell its animations.
  private restartBlinking(): void {
    const el = this.el;
    if (!this.blink && el.classList.contains("blinking") && typeof el.getAnimations === "function") {
      this.blink = el.getAnimations().find((a) => "animationName" in a) ?? null;
    }
    if (this.blink) {
      this.blink.currentTime = 0;
      return;
    }
    el.classList.remove("blinking");
    void el.offsetWidth;
    el.classList.add("blinking");
    // Only the caret's own style is out of date now: finding the new
    // blinking costs next to nothing.
    if (typeof el.getAnimations === "function") this.blink = el.getAnimations().find((a) => "animationName" in a) ?? null;
  }

  destroy(): void {
    if (this.frame) this.view.dom.ownerDocument.defaultView?.cancelAnimationFrame(this.frame);
    clearTimeout(this.expiry);
    for (const stop of this.stops) stop();
    this.el.remove();
    this.view.dom.classList.remove("drawn-caret", "drawn-formula-caret");
  }
}

// The text colour of the program the caret stands in, or "" outside one.
function programColour(view: EditorView): string {
  const $head = view.state.selection.$head;
  if ($head.depth === 0 || $head.parent.type.name !== "code_block") return "";
  const pre = view.nodeDOM($head.before());
  if (!(pre instanceof HTMLElement)) return "";
  return getComputedStyle(pre.querySelector("code") ?? pre).color;
}

// The drawn caret over a formula field's own caret: its place and height,
// which follow the formula's nesting (a smaller caret in a script).
function followed(caret: HTMLElement): CaretBox | null {
  const r = caret.getBoundingClientRect();
  if (r.height <= 0) return null;
  return { x: (r.left + r.right) / 2, top: r.top, height: r.height };
}

const modifierKeys = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);

/// The drawn caret's plugin: notes what moved the caret (Home, End, a
/// press) and keeps the `doc-caret` element placed.
export function drawnCaretPlugin(): Plugin {
  return new Plugin({
    key: drawnCaretKey,
    view: (view) => new DrawnCaretView(view),
    props: {
      handleKeyDown(view, e) {
        if (modifierKeys.has(e.key)) return false;
        noteCaretHint(view, e.key === "Home" ? { kind: "home" } : e.key === "End" ? { kind: "end" } : { kind: "none" });
        return false;
      },
    },
  });
}
