/// Small kindnesses of the interface, installed once at the page's start:
/// the full text of a clipped label as its tooltip, buttons marked "magnet"
/// leaning towards the pointer, and no browser autocompletion in the
/// page's text fields.
import { EDITOR_PARTS } from "./outsideEditor";

/// The data key marking a title this page set on a clipped label.
export const CLIPPED_MARK = "tessarelClipped";

/// The sizes and style that tell whether an element's text is clipped.
export interface ClipLook {
  readonly textOverflow: string;
  readonly overflowX: string;
  readonly overflowY: string;
  readonly lineClamp: string;
  readonly scrollWidth: number;
  readonly clientWidth: number;
  readonly scrollHeight: number;
  readonly clientHeight: number;
}

const hides = (overflow: string) => overflow === "hidden" || overflow === "clip";

/// Whether text with this look is cut: an ellipsis over a hidden width more
/// than 1 px too narrow, or a line clamp over a hidden height more than 1 px
/// too low.
export function isClipped(look: ClipLook): boolean {
  if (look.textOverflow === "ellipsis" && hides(look.overflowX) && look.scrollWidth > look.clientWidth + 1) return true;
  const clamped = look.lineClamp !== "" && look.lineClamp !== "none";
  return clamped && hides(look.overflowY) && look.scrollHeight > look.clientHeight + 1;
}

function lookOf(el: HTMLElement): ClipLook {
  const style = el.ownerDocument.defaultView!.getComputedStyle(el);
  const clamp = style.getPropertyValue("-webkit-line-clamp") || style.getPropertyValue("line-clamp");
  return {
    textOverflow: style.textOverflow,
    overflowX: style.overflowX,
    overflowY: style.overflowY,
    lineClamp: clamp.trim(),
    scrollWidth: el.scrollWidth,
    clientWidth: el.clientWidth,
    scrollHeight: el.scrollHeight,
    clientHeight: el.clientHeight,
  };
}

/// Looks at `target` and at most two of its ancestors: the first clipped
/// one gets its text as its title (unless someone else set one); a marked
/// one that is no longer clipped loses the title this set. `clipped` decides
/// the clipping (measured from the page when absent).
export function titleClipped(target: Element | null, clipped: (el: HTMLElement) => boolean = (el) => isClipped(lookOf(el))): void {
  let el: Element | null = target;
  for (let step = 0; el && step < 3; step++, el = el.parentElement) {
    if (el.closest(EDITOR_PARTS) || /^(INPUT|TEXTAREA|SELECT)$/.test(el.tagName)) return;
    const html = el as HTMLElement;
    const text = (html.textContent ?? "").trim();
    if (text === "" || !html.dataset) continue;
    const ours = html.dataset[CLIPPED_MARK] === "yes";
    if (clipped(html)) {
      if (!html.hasAttribute("title") || ours) {
        html.title = text;
        html.dataset[CLIPPED_MARK] = "yes";
      }
      return;
    }
    if (ours) {
      html.removeAttribute("title");
      delete html.dataset[CLIPPED_MARK];
    }
  }
}

/// The pull of a magnet button: the pointer's offset from its centre (its
/// current pull taken off), its reach (twice its larger side) and whether it
/// pulls already. Answers the pull in px, rounded to 0.1, and whether it is on.
export function magnetPull(
  dx: number,
  dy: number,
  reach: number,
  { inWindow, on }: { inWindow: boolean; on: boolean },
): { x: number; y: number; on: boolean } {
  const d = Math.hypot(dx, dy);
  const pulls = inWindow && (d < reach || (on && d < 1.5 * reach));
  if (!pulls || d === 0) return { x: 0, y: 0, on: pulls };
  const factor = Math.min(0.2, 5 / d);
  const round = (v: number) => Math.round(v * 10) / 10 || 0;
  return { x: round(dx * factor), y: round(dy * factor), on: true };
}

interface Pulled {
  x: number;
  y: number;
  on: boolean;
}

/// Starts the pull of "magnet" buttons on `doc`, unless the user prefers
/// reduced motion; answers the function that stops it.
export function startMagnets(doc: Document): () => void {
  const win = doc.defaultView;
  if (!win || win.matchMedia?.("(prefers-reduced-motion: reduce)").matches) return () => {};
  const pulls = new WeakMap<HTMLElement, Pulled>();
  let pointer: { x: number; y: number } | null = null;
  let frame = 0;
  const write = (el: HTMLElement, next: Pulled) => {
    const was = pulls.get(el) ?? { x: 0, y: 0, on: false };
    pulls.set(el, next);
    el.style.setProperty("--pull-x", `${next.x}px`);
    el.style.setProperty("--pull-y", `${next.y}px`);
    if (was.on && !next.on) el.classList.add("letting-go");
    else if (next.on) el.classList.remove("letting-go");
  };
  const update = () => {
    frame = 0;
    for (const el of Array.from(doc.querySelectorAll<HTMLElement>(".magnet"))) {
      const was = pulls.get(el) ?? { x: 0, y: 0, on: false };
      if (!pointer) {
        if (was.on || was.x || was.y) write(el, { x: 0, y: 0, on: false });
        continue;
      }
      const box = el.getBoundingClientRect();
      const cx = box.left + box.width / 2 - was.x;
      const cy = box.top + box.height / 2 - was.y;
      const reach = 2 * Math.max(box.width, box.height);
      const next = magnetPull(pointer.x - cx, pointer.y - cy, reach, { inWindow: true, on: was.on });
      if (next.x !== was.x || next.y !== was.y || next.on !== was.on) write(el, next);
    }
  };
  const schedule = () => {
    if (!frame) frame = win.requestAnimationFrame(update);
  };
  const onMove = (e: PointerEvent) => {
    if (e.pointerType && e.pointerType !== "mouse") return;
    pointer = { x: e.clientX, y: e.clientY };
    schedule();
  };
  const onLeave = (e: MouseEvent) => {
    if (e.relatedTarget) return;
    pointer = null;
    schedule();
  };
  doc.addEventListener("pointermove", onMove, { passive: true });
  doc.addEventListener("mouseout", onLeave);
  return () => {
    doc.removeEventListener("pointermove", onMove);
    doc.removeEventListener("mouseout", onLeave);
    if (frame) win.cancelAnimationFrame(frame);
  };
}

function offAutocomplete(root: ParentNode): void {
  const own = root as Element;
  if (own.nodeType === 1 && /^(INPUT|TEXTAREA)$/.test(own.tagName) && !own.hasAttribute("autocomplete")) own.setAttribute("autocomplete", "off");
  for (const el of Array.from(root.querySelectorAll?.("input:not([autocomplete]), textarea:not([autocomplete])") ?? [])) el.setAttribute("autocomplete", "off");
}

/// Turns the browser's autocompletion off in every input and text area
/// without an `autocomplete` of its own, now and whenever one is added;
/// answers the function that stops watching.
export function autocompleteOff(doc: Document): () => void {
  offAutocomplete(doc);
  const win = doc.defaultView;
  if (!win?.MutationObserver) return () => {};
  const watch = new win.MutationObserver((changes) => {
    for (const change of changes) for (const node of Array.from(change.addedNodes)) if (node.nodeType === 1) offAutocomplete(node as Element);
  });
  watch.observe(doc.documentElement, { childList: true, subtree: true });
  return () => watch.disconnect();
}

/// Installs all three on `doc`; answers the function that removes them.
export function startNiceties(doc: Document): () => void {
  const onOver = (e: Event) => titleClipped(e.target as Element | null);
  doc.addEventListener("pointerover", onOver, true);
  const stopMagnets = startMagnets(doc);
  const stopAutocomplete = autocompleteOff(doc);
  return () => {
    doc.removeEventListener("pointerover", onOver, true);
    stopMagnets();
    stopAutocomplete();
  };
}
