/// Shortcuts that work whatever the keyboard's layout: a shortcut typed on
/// a layout of another script (Ctrl with the key that types ב) is sent
/// again as the Latin character of the key's position (Ctrl+C), before any
/// other listener sees it. Every key press also teaches the page whether
/// the keyboard types Latin.
import { pageLayout, positionCharacterOf, type LayoutTracking } from "./keyEvents";
import { sendingFormulaKey } from "../formulas/formulaTarget";

const PRINTABLE_ASCII = /^[\x20-\x7E]$/;

/// Installs the listener on `win`; answers the function that removes it.
export function layoutIndependentShortcuts(win: Window = window, layout: LayoutTracking = pageLayout): () => void {
  const resent = new WeakSet<Event>();
  const onKey = (e: KeyboardEvent) => {
    // A key the command table sends to a formula tells nothing of the keyboard.
    if (resent.has(e) || sendingFormulaKey()) return;
    layout.note(e);
    if (!(e.ctrlKey || e.metaKey || e.altKey)) return;
    const latin = positionCharacterOf(e.code);
    if (latin === null || e.key.toLowerCase() === latin.toLowerCase() || PRINTABLE_ASCII.test(e.key)) return;
    const again = new KeyboardEvent("keydown", {
      key: latin,
      code: e.code,
      ctrlKey: e.ctrlKey,
      altKey: e.altKey,
      shiftKey: e.shiftKey,
      metaKey: e.metaKey,
      repeat: e.repeat,
      location: e.location,
      bubbles: true,
      cancelable: true,
      composed: true,
    });
    resent.add(again);
    e.stopImmediatePropagation();
    layout.latin = false;
    const target = e.target instanceof EventTarget ? e.target : win;
    if (!target.dispatchEvent(again)) e.preventDefault();
  };
  win.addEventListener("keydown", onKey, true);
  return () => win.removeEventListener("keydown", onKey, true);
}
