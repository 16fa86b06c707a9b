// One behaviour for every modal card: it joins the stack while active,
// traps the focus, takes Escape while on top, gives the first focus once
// its element is mounted and gives the focus back when it closes.
import { useEffect, useRef } from "react";
import { endKeyHold, focusedBefore, isTopCard, nextTitleId, pushCard, removeCard, topCard, type CardRef } from "./cardStack";
import { cycleFocus, focusableIn, isRendered } from "./focusable";

/** Options of `useCard`. */
export interface CardOptions {
  /** Whether the card keeps the focus inside itself (default true). */
  trap?: boolean;
}

const MOUNT_FRAMES = 6;
const EDITABLE = '[contenteditable="true"], input, textarea';
// Floating things that may take the focus from a trapping card without
// being pulled back: menus, lists, alerts and other dialogs.
const FLOATING = '[role="listbox"], [role="menu"], [role="dialog"], [role="alertdialog"], [role="status"], [role="alert"]';

const elementOf = (t: EventTarget | null): Element | null => (t instanceof Element ? t : null);
const inside = (el: Element | null, card: Element | null) => !!el && !!card && card.contains(el);

/** Clears a text selection that lies outside `card` inside something editable. */
function clearStraySelection(card: HTMLElement) {
  const sel = document.getSelection();
  if (!sel || sel.rangeCount === 0) return;
  const node = sel.anchorNode;
  const el = node instanceof Element ? node : node?.parentElement ?? null;
  if (!el || card.contains(el) || !el.closest(EDITABLE)) return;
  sel.removeAllRanges();
}

function focusWithoutScroll(el: HTMLElement | null | undefined): boolean {
  if (!el) return false;
  el.focus({ preventScroll: true });
  return true;
}

/** The field row of the settings that `el` belongs to, if any. */
const settingsFieldOf = (el: Element | null) => el?.closest("[data-setting], .settings-field") ?? null;

const enabledControl = (el: Element) =>
  (el instanceof HTMLButtonElement || el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) && !el.disabled;

/** Where the focus goes when a card closes; see `useCard`. */
function returnFocus(closing: HTMLElement | null, returnTo: Element | null, field: Element | null) {
  const focused = document.activeElement;
  const lost = !focused || focused === document.body || !focused.isConnected || inside(focused, closing);
  if (!lost) return;
  const remaining = topCard()?.current ?? null;
  if (
    returnTo instanceof HTMLElement &&
    returnTo.isConnected &&
    returnTo !== document.body &&
    !inside(returnTo, closing) &&
    (remaining ? remaining.contains(returnTo) : !returnTo.closest(".modal-card"))
  ) {
    focusWithoutScroll(returnTo);
    return;
  }
  if (field && field.isConnected && (remaining ? remaining.contains(field) : true)) {
    const control = Array.from(field.querySelectorAll("button, input, textarea")).find(
      (el): el is HTMLElement => el instanceof HTMLElement && isRendered(el) && (enabledControl(el) || !(el instanceof HTMLButtonElement)),
    );
    if (focusWithoutScroll(control)) return;
  }
  if (remaining) {
    const first = Array.from(remaining.querySelectorAll("[data-autofocus], button, input, textarea")).find(
      (el): el is HTMLElement =>
        el instanceof HTMLElement && (el.hasAttribute("data-autofocus") ? !(el as HTMLButtonElement).disabled : enabledControl(el)),
    );
    focusWithoutScroll(first ?? remaining);
    return;
  }
  const editor = Array.from(document.querySelectorAll(".ProseMirror")).find(
    (el): el is HTMLElement => el instanceof HTMLElement && isRendered(el) && !el.closest(".modal-card, .palette, .command-demo"),
  );
  focusWithoutScroll(editor);
}

/**
 * Registers the card drawn in `ref` with the card stack while `active`
 * (pass true while the card is open and present). While active: the card
 * is on the stack; a trapping card (`trap`, the default) keeps the focus
 * inside itself, cycles Tab over its controls while on top, and swallows
 * typing aimed at the document until its element is mounted; Escape calls
 * `onEscape` while the card is on top (nothing when absent). Once the
 * element is there (tried on each of the next 6 frames) the card's opening
 * animation restarts from its first painted frame, its title labels it and
 * the focus moves in. When the card closes the focus goes back where it was
 * before, else somewhere sensible in the card below, else to the document.
 */
export function useCard(active: boolean, ref: CardRef, onEscape?: (() => void) | null, { trap = true }: CardOptions = {}): void {
  const escape = useRef(onEscape);
  escape.current = onEscape;

  useEffect(() => {
    if (!active) return;
    pushCard(ref, trap);
    const focused = document.activeElement;
    const returnTo = inside(focused, ref.current) ? focusedBefore() : focused;
    const field = settingsFieldOf(returnTo);

    let card: HTMLElement | null = null;
    let lastInside: HTMLElement | null = null;
    let frame = 0;
    const frames = new Set<number>();
    const later = (fn: () => void) => {
      const id = requestAnimationFrame(() => {
        frames.delete(id);
        fn();
      });
      frames.add(id);
    };
    const paused: Animation[] = [];

    const pullBack = () => {
      later(() => {
        if (!card || !card.isConnected || !isTopCard(ref)) return;
        const now = document.activeElement;
        if (inside(now, card)) return;
        if (now && now !== document.body && now.closest(FLOATING)) return;
        if (lastInside && card.contains(lastInside) && focusWithoutScroll(lastInside)) return;
        focusWithoutScroll(focusableIn(card)[0]);
      });
    };

    // Until the card is mounted nothing typed may land in the document.
    const swallowEarly = (e: KeyboardEvent) => {
      if (card || e.ctrlKey || e.metaKey || e.altKey) return;
      const target = elementOf(e.target);
      if (!target || inside(target, ref.current) || !target.closest(EDITABLE)) return;
      e.preventDefault();
      e.stopPropagation();
    };
    const onFocusIn = (e: FocusEvent) => {
      const target = elementOf(e.target);
      if (target instanceof HTMLElement && card?.contains(target)) lastInside = target;
    };
    if (trap) {
      document.addEventListener("focusin", pullBack, true);
      window.addEventListener("keydown", swallowEarly, true);
    }

    const mount = (el: HTMLElement) => {
      if (trap) {
        card = el;
        el.addEventListener("focusin", onFocusIn);
        el.addEventListener("focusout", pullBack);
        window.removeEventListener("keydown", swallowEarly, true);
      }
      if (el.classList.contains("modal-card")) {
        // The opening animation plays whole from the card's first painted frame.
        for (const target of [el, el.parentElement]) {
          for (const a of target?.getAnimations?.() ?? []) {
            if (typeof CSSAnimation !== "undefined" && !(a instanceof CSSAnimation)) continue;
            a.pause();
            a.currentTime = 0;
            paused.push(a);
          }
        }
        if (paused.length > 0) later(() => paused.splice(0).forEach((a) => a.play()));
      }
      const title = el.querySelector(".modal-title");
      if (title && !el.hasAttribute("aria-labelledby")) {
        if (!title.id) title.id = nextTitleId();
        el.setAttribute("aria-labelledby", title.id);
      }
      if (trap) clearStraySelection(el);
      if (el.contains(document.activeElement)) return;
      const items = focusableIn(el);
      const chosen =
        el.querySelector<HTMLElement>("[data-autofocus]") ??
        items.find((c) => !c.classList.contains("danger") && !c.classList.contains("primary")) ??
        items[0];
      if (focusWithoutScroll(chosen)) endKeyHold();
    };
    const tryMount = () => {
      frame += 1;
      const el = ref.current;
      if (el) mount(el);
      else if (frame < MOUNT_FRAMES) later(tryMount);
    };
    later(tryMount);

    const onKey = (e: KeyboardEvent) => {
      const target = elementOf(e.target);
      if (target?.closest(".math-ask")) return;
      if (e.key === "Escape") {
        if (target?.closest("[data-own-escape]")) return;
        if (escape.current && isTopCard(ref)) {
          e.preventDefault();
          e.stopPropagation();
          escape.current();
          return;
        }
      }
      const el = ref.current;
      if (el && el.contains(document.activeElement)) clearStraySelection(el);
      if (trap && el && isTopCard(ref)) cycleFocus(e, () => focusableIn(el));
    };
    window.addEventListener("keydown", onKey, true);

    return () => {
      for (const id of frames) cancelAnimationFrame(id);
      for (const a of paused.splice(0)) a.play();
      document.removeEventListener("focusin", pullBack, true);
      window.removeEventListener("keydown", swallowEarly, true);
      window.removeEventListener("keydown", onKey, true);
      card?.removeEventListener("focusin", onFocusIn);
      card?.removeEventListener("focusout", pullBack);
      const closing = card ?? ref.current;
      removeCard(ref, trap);
      returnFocus(closing, returnTo, field);
    };
  }, [active, ref, trap]);
}

/**
 * Only the trap: the card in `ref` is on the stack while `active` and Tab
 * cycles inside it while it is on top; no Escape, no first focus, no
 * return of the focus (the command palette does those itself).
 */
export function useFocusTrap(active: boolean, ref: CardRef): void {
  useEffect(() => {
    if (!active) return;
    pushCard(ref, false);
    const onKey = (e: KeyboardEvent) => {
      const el = ref.current;
      if (el && isTopCard(ref)) cycleFocus(e, () => focusableIn(el));
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      removeCard(ref, false);
    };
  }, [active, ref]);
}
