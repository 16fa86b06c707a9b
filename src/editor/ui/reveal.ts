// The light that follows the pointer over the window's bars, menus and
// panels. One document-wide listener finds the chrome part the pointer is
// in, lights it (data-reveal) and writes the pointer's place at most once a
// frame; the style sheet draws the light from those coordinates. Leaving a
// part lets its light fade before its coordinates are taken away.
import { useSyncExternalStore } from "react";

export type RevealSetting = "on" | "off";

export const REVEAL_KEY = "tessarel.reveal";
/** How long a part keeps its coordinates after the pointer left it, ms. */
export const REVEAL_FADE_MS = 560;
/** Lists longer than this only light the items near the pointer. */
const LONG_LIST = 12;
/** How near (px, on both axes) an item of a long list must be to be lit. */
const NEAR_PX = 200;

const HOSTS = [
  "toolbar", "ui-menu", "tb-dropdown-menu", "picker-menu", "zoom-menu", "page-menu", "more-menu", "context-menu",
  "side-panel", "activity-bar", "statusbar", "settings-panel", "modal-card", "sidebar", "command-palette", "find-bar",
  "setup", "toast", "writing-card", "symbol-palette", "whatsnew-panel", "came-back", "shared-bar", "start-panel",
  "figure-code", "graph-controls", "page-note-end", "link-bar", "math-ask", "note-rail", "add-page", "tab-bar",
  "pair-chooser", "pair-divider", "pane-out-at", "note-card",
];
const HOST_SELECTOR = HOSTS.map((c) => `.${c}`).join(",");
const PAGE_CONTROLS = "button, .color-chip, .ui-field";
const LIST_ITEMS = ".outline-item:not([data-far]), .proofing-list > :not([data-far])";
const LIST_CONTROLS = "button, .ui-field, input, .ui-chip";
const FRAMES = "[data-reveal-frame]";

let setting: RevealSetting = "on";
const subscribers = new Set<() => void>();
let lit: HTMLElement | null = null;
let pointer = { x: 0, y: 0 };
let frame = 0;
const fading = new Map<HTMLElement, ReturnType<typeof setTimeout>>();
let stopListening: (() => void) | null = null;

function readSetting(): RevealSetting {
  try {
    return localStorage.getItem(REVEAL_KEY) === "off" ? "off" : "on";
  } catch {
    return "on";
  }
}

const setXY = (el: HTMLElement, x: number, y: number) => {
  el.style.setProperty("--rv-x", `${x}px`);
  el.style.setProperty("--rv-y", `${y}px`);
};
const clearXY = (el: Element) => {
  if (!(el instanceof HTMLElement)) return;
  el.style.removeProperty("--rv-x");
  el.style.removeProperty("--rv-y");
};

/** Takes the light's coordinates away from a part and everything in it. */
function clearHost(host: HTMLElement) {
  clearXY(host);
  host.querySelectorAll<HTMLElement>('[style*="--rv-x"]').forEach(clearXY);
}

/** Scale of an element's drawing against its layout, per axis. */
function scaleOf(el: HTMLElement): { sx: number; sy: number } {
  const box = el.getBoundingClientRect();
  const sx = el.offsetWidth ? box.width / el.offsetWidth : 1;
  const sy = el.offsetHeight ? box.height / el.offsetHeight : 1;
  return { sx: sx || 1, sy: sy || 1 };
}

function place() {
  frame = 0;
  const host = lit;
  if (!host || !host.isConnected) return;
  const { x, y } = pointer;
  const page = host.closest<HTMLElement>(".page");
  if (page) {
    // Inside a zoomed page a fixed attachment is ambiguous: each control
    // gets the pointer relative to its own box, undone by the page's scale.
    const { sx } = scaleOf(page);
    host.querySelectorAll<HTMLElement>(PAGE_CONTROLS).forEach((c) => {
      const b = c.getBoundingClientRect();
      setXY(c, (x - b.left) / sx, (y - b.top) / sx);
    });
  } else {
    const items = host.querySelectorAll<HTMLElement>(LIST_ITEMS);
    if (items.length > LONG_LIST) {
      // A long list: only what is near the pointer is touched.
      clearXY(host);
      const near = (el: HTMLElement) => {
        const b = el.getBoundingClientRect();
        return x >= b.left - NEAR_PX && x <= b.right + NEAR_PX && y >= b.top - NEAR_PX && y <= b.bottom + NEAR_PX;
      };
      const list = items[0].parentElement;
      const others = [...host.querySelectorAll<HTMLElement>(LIST_CONTROLS)].filter((c) => !list?.contains(c));
      for (const el of [...items, ...others]) {
        if (near(el)) setXY(el, x, y);
        else clearXY(el);
      }
      return;
    }
    setXY(host, x, y);
  }
  host.querySelectorAll<HTMLElement>(FRAMES).forEach((f) => {
    const b = f.getBoundingClientRect();
    const { sx, sy } = scaleOf(f);
    setXY(f, (x - b.left) / sx, (y - b.top) / sy);
  });
}

function fade(host: HTMLElement) {
  host.removeAttribute("data-reveal");
  host.setAttribute("data-reveal-fading", "");
  const old = fading.get(host);
  if (old) clearTimeout(old);
  fading.set(
    host,
    setTimeout(() => {
      fading.delete(host);
      host.removeAttribute("data-reveal-fading");
      if (lit !== host) clearHost(host);
    }, REVEAL_FADE_MS),
  );
}

function light(host: HTMLElement | null) {
  if (host === lit) return;
  if (lit) fade(lit);
  lit = host;
  if (host) {
    const old = fading.get(host);
    if (old) clearTimeout(old);
    fading.delete(host);
    host.removeAttribute("data-reveal-fading");
    host.setAttribute("data-reveal", "");
  }
}

/** Puts the light out: fading, or at once. */
function lightsOut(atOnce: boolean) {
  if (frame) cancelAnimationFrame(frame);
  frame = 0;
  if (!atOnce) {
    light(null);
    return;
  }
  const hosts = new Set<HTMLElement>(fading.keys());
  if (lit) hosts.add(lit);
  lit = null;
  for (const h of hosts) {
    const t = fading.get(h);
    if (t) clearTimeout(t);
    h.removeAttribute("data-reveal");
    h.removeAttribute("data-reveal-fading");
    clearHost(h);
  }
  fading.clear();
}

function apply(value: RevealSetting) {
  setting = value;
  if (value === "off") {
    document.body.setAttribute("data-reveal-off", "");
    lightsOut(true);
  } else document.body.removeAttribute("data-reveal-off");
}

function onMove(e: PointerEvent) {
  if (document.body.hasAttribute("data-reveal-off")) return;
  const target = e.target instanceof Element ? e.target : null;
  light(target?.closest<HTMLElement>(HOST_SELECTOR) ?? null);
  pointer = { x: e.clientX, y: e.clientY };
  if (lit && !frame) frame = requestAnimationFrame(place);
}

/** Starts the light once, at boot: the stored setting and the listeners. */
export function startReveal(): () => void {
  if (stopListening) return stopListening;
  apply(readSetting());
  const out = () => lightsOut(false);
  const outOfWindow = (e: PointerEvent) => {
    if (!e.relatedTarget) out();
  };
  document.addEventListener("pointermove", onMove, { passive: true });
  document.documentElement.addEventListener("pointerleave", out);
  document.addEventListener("pointerout", outOfWindow);
  window.addEventListener("blur", out);
  stopListening = () => {
    document.removeEventListener("pointermove", onMove);
    document.documentElement.removeEventListener("pointerleave", out);
    document.removeEventListener("pointerout", outOfWindow);
    window.removeEventListener("blur", out);
    lightsOut(true);
    stopListening = null;
  };
  return stopListening;
}

export const revealOn = () => setting !== "off";

/** Switches the light and keeps the choice (for this run when it cannot be stored). */
export function setReveal(value: RevealSetting): void {
  try {
    localStorage.setItem(REVEAL_KEY, value);
  } catch {
    // Not stored: the choice holds until the program ends.
  }
  apply(value);
  subscribers.forEach((s) => s());
}

export function onRevealChange(fn: () => void): () => void {
  subscribers.add(fn);
  return () => void subscribers.delete(fn);
}

/** The light's current setting, for the appearance pane. */
export function useReveal(): RevealSetting {
  return useSyncExternalStore(onRevealChange, () => setting, () => setting);
}
