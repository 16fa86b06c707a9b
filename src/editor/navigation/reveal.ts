/// Bringing a position into view smoothly (`revealPosition`): used by every
/// jump of the caret; and bringing a node to the pane's top (`scrollToPos`). The scroll eases out over a time that grows with the
/// distance, and stops at once when the user turns the wheel, presses the
/// pointer or touches the area.
import { NodeSelection, Selection, TextSelection } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { rememberJumpStart } from "./bookmarks";

/// The room kept clear below the area's top, beyond its header.
export const revealTopRoom = 16;
/// The room kept clear above the area's bottom.
export const revealBottomRoom = 48;
/// Where the position lands: this share of the visible height below the top margin.
export const revealShare = 0.3;

/// How long a scroll of `distance` pixels takes, in ms.
export const revealDuration = (distance: number): number => Math.min(820, 300 + 0.22 * distance);

/// The easing of the scroll.
export const revealEasing = (t: number): number => 1 - (1 - t) ** 4;

/// The element that scrolls the editor: its nearest scrolling ancestor.
export function scrollerOf(view: EditorView): HTMLElement {
  const doc = view.dom.ownerDocument;
  for (let el: HTMLElement | null = view.dom as HTMLElement; el; el = el.parentElement) {
    const overflow = doc.defaultView?.getComputedStyle(el).overflowY ?? "";
    if ((overflow === "auto" || overflow === "scroll") && el.scrollHeight > el.clientHeight) return el;
  }
  return (doc.scrollingElement as HTMLElement | null) ?? doc.documentElement;
}

// The header the reveal keeps clear: the height the area names in its
// `--reveal-header` property (the window's layout sets it), else none.
function headerHeight(scroller: HTMLElement): number {
  const value = scroller.ownerDocument.defaultView?.getComputedStyle(scroller).getPropertyValue("--reveal-header") ?? "";
  const n = parseFloat(value);
  return Number.isFinite(n) && n > 0 ? n : 0;
}

const running = new WeakMap<HTMLElement, () => void>();

const prefersReducedMotion = (win: Window | null): boolean =>
  !!win?.matchMedia?.("(prefers-reduced-motion: reduce)").matches;

/// The scroll target that puts a box at its place in the area, or null when
/// the box is in view already or the move would be under 2 px.
export function revealTarget(
  box: { top: number; bottom: number },
  area: { top: number; height: number; scrollTop: number; scrollHeight: number },
  header: number,
): number | null {
  const margin = header + revealTopRoom;
  if (box.top >= area.top + margin && box.bottom <= area.top + area.height - revealBottomRoom) return null;
  const visible = Math.max(0, area.height - margin);
  const wanted = area.scrollTop + (box.top - (area.top + margin + revealShare * visible));
  const target = Math.max(0, Math.min(area.scrollHeight - area.height, wanted));
  return Math.abs(target - area.scrollTop) < 2 ? null : target;
}

/// Reveals `pos`: slot 0 takes the last caret place; with `scrollTop` the
/// area is first set to it; a position in view stays; else the area scrolls
/// (animated, or at once when the user prefers reduced motion) to put it
/// 30 % of the visible height below the top margin.
export function revealPosition(view: EditorView, pos: number, scrollTop?: number): void {
  rememberJumpStart(view);
  const scroller = scrollerOf(view);
  const win = scroller.ownerDocument.defaultView;
  running.get(scroller)?.();
  if (scrollTop !== undefined) scroller.scrollTop = scrollTop;
  const at = Math.max(0, Math.min(view.state.doc.content.size, pos));
  const box = view.coordsAtPos(at);
  const whole = scroller === scroller.ownerDocument.scrollingElement || scroller === scroller.ownerDocument.documentElement;
  const rect = whole ? { top: 0, height: win?.innerHeight ?? scroller.clientHeight } : { top: scroller.getBoundingClientRect().top, height: scroller.clientHeight };
  const start = scroller.scrollTop;
  const target = revealTarget(box, { ...rect, scrollTop: start, scrollHeight: scroller.scrollHeight }, headerHeight(scroller));
  if (target === null) return;
  if (prefersReducedMotion(win) || !win) {
    scroller.scrollTop = target;
    return;
  }
  easeScroll(scroller, win, () => target);
}

// Scrolls `scroller` from where it stands to `target()`, read again on every
// frame, easing out over the time the distance gives; a wheel turn, a press
// or a touch stops it, as does the next scroll asked of the same pane.
function easeScroll(scroller: HTMLElement, win: Window, target: () => number): void {
  const start = scroller.scrollTop;
  const duration = revealDuration(Math.abs(target() - start));
  let began: number | null = null;
  let frame = 0;
  const stop = () => {
    win.cancelAnimationFrame(frame);
    for (const type of ["wheel", "pointerdown", "touchstart"]) scroller.removeEventListener(type, stop);
    if (running.get(scroller) === stop) running.delete(scroller);
  };
  const step = (now: number) => {
    began ??= now;
    const t = Math.min(1, (now - began) / duration);
    scroller.scrollTop = start + (target() - start) * revealEasing(t);
    if (t < 1) frame = win.requestAnimationFrame(step);
    else stop();
  };
  for (const type of ["wheel", "pointerdown", "touchstart"]) scroller.addEventListener(type, stop, { passive: true });
  running.set(scroller, stop);
  frame = win.requestAnimationFrame(step);
}

/// The room kept above a node `scrollToPos` brings to the top, below the status strip.
export const scrollToTopRoom = 28;

// The height of the window's chrome lying over the pane's top (its
// `--chrome-top` property), kept clear like the status strip.
function chromeOver(scroller: HTMLElement): number {
  const n = parseFloat(scroller.ownerDocument.defaultView?.getComputedStyle(scroller).getPropertyValue("--chrome-top") ?? "");
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/// Scrolls the editor's pane smoothly so that the node at `pos` stands at
/// its top, less the chrome over the pane, the height of the status strip
/// and `scrollToTopRoom` (never above 0), or centres the position when the
/// node has no element of its own; then, when `select` is left on, selects
/// it: the caret at the start of a text block, the node itself when it can
/// be selected, else the nearest place. A position outside the document is
/// clamped. The target is read again on every frame, since the pages above
/// may still be laid out while it scrolls (a panel just opened narrows
/// them), and a target read once would leave the node far from the top.
export function scrollToPos(view: EditorView, pos: number, select = true): void {
  const doc = view.state.doc;
  const at = Math.max(0, Math.min(doc.content.size, pos));
  const scroller = scrollerOf(view);
  const win = scroller.ownerDocument.defaultView;
  const whole = scroller === scroller.ownerDocument.scrollingElement || scroller === scroller.ownerDocument.documentElement;
  const target = (): number => {
    const paneTop = whole ? 0 : scroller.getBoundingClientRect().top;
    const el = view.nodeDOM(at);
    let top: number;
    if (el instanceof HTMLElement && el.isConnected) {
      const strip = scroller.querySelector<HTMLElement>(".status-strip")?.offsetHeight ?? 0;
      top = el.getBoundingClientRect().top - paneTop + scroller.scrollTop - chromeOver(scroller) - strip - scrollToTopRoom;
    } else {
      const box = view.coordsAtPos(Math.min(at, view.state.doc.content.size));
      top = box.top - paneTop + scroller.scrollTop - scroller.clientHeight / 2;
    }
    return Math.round(Math.max(0, Math.min(scroller.scrollHeight - scroller.clientHeight, top)));
  };
  rememberJumpStart(view);
  running.get(scroller)?.();
  if (prefersReducedMotion(win) || !win) scroller.scrollTop = target();
  else easeScroll(scroller, win, target);
  if (!select) return;
  const node = doc.nodeAt(at);
  let selection: Selection;
  if (node?.isTextblock) selection = TextSelection.create(doc, at + 1);
  else if (node && NodeSelection.isSelectable(node)) selection = NodeSelection.create(doc, at);
  else selection = Selection.near(doc.resolve(at));
  view.dispatch(view.state.tr.setSelection(selection));
}
