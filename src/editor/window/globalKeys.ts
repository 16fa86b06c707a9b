/// The window's own keys, after the key maps and the editor have had theirs:
/// fullscreen and the focus between panes, then, with the primary modifier
/// (Command on a Mac, Ctrl elsewhere), the document tabs, undo and redo from
/// the page's body, zoom, the palette and settings, and the file keys. A key
/// that types a Latin letter counts as that letter; on another layout the
/// key counts as the Latin letter of its position.
import type { KeyPress } from "../commands/keyEvents";
import { blockedForBrowser } from "../pageInput/browserKeys";
import { zoomKeyCommand } from "../zoom/zoomCommands";

/// What a key asks of the window.
export type GlobalKeyAction =
  | { readonly do: "notices" }
  | { readonly do: "pane"; readonly by: 1 | -1 }
  | { readonly do: "fullscreen" }
  | { readonly do: "undo" }
  | { readonly do: "redo" }
  | { readonly do: "copyLatex" }
  | { readonly do: "new" }
  | { readonly do: "close" }
  | { readonly do: "tab"; readonly by: 1 | -1 }
  | { readonly do: "tabAt"; readonly index: number }
  | { readonly do: "moveTab"; readonly by: 1 | -1 }
  | { readonly do: "palette" }
  | { readonly do: "settings" }
  | { readonly do: "zoom"; readonly id: string }
  | { readonly do: "open" }
  | { readonly do: "save" }
  | { readonly do: "saveAs" }
  | { readonly do: "exportPdf" }
  | { readonly do: "find" }
  | { readonly do: "goToPage" };

/// What the decision needs to know of the window.
export interface GlobalKeyContext {
  /// Whether Command, not Ctrl, is the primary modifier.
  readonly mac: boolean;
  /// The number of open documents.
  readonly documents: number;
  /// Whether a document is active.
  readonly hasActive: boolean;
  /// Whether the focus is on nothing (the page's body).
  readonly focusOnBody: boolean;
  /// Whether a notice is showing.
  readonly noticesShowing: boolean;
  /// Whether the key begins one of the user's own bindings.
  readonly startsUserBinding: boolean;
}

function letter(e: KeyPress): string {
  if (/^[a-z]$/i.test(e.key)) return e.key.toLowerCase();
  return /^Key[A-Z]$/.test(e.code) ? e.code.slice(3).toLowerCase() : "";
}

function digit(e: KeyPress): number | null {
  const m = /^Digit([0-9])$/.exec(e.code) ?? /^([0-9])$/.exec(e.key);
  return m ? Number(m[1]) : null;
}

/// The action a key press asks of the window, or null.
export function globalKeyAction(e: KeyPress, ctx: GlobalKeyContext): GlobalKeyAction | null {
  if (ctx.startsUserBinding) return null;
  if (e.key === "F6" && !e.ctrlKey && !e.altKey && !e.metaKey) {
    if (e.shiftKey) return { do: "pane", by: -1 };
    return ctx.noticesShowing ? { do: "notices" } : { do: "pane", by: 1 };
  }
  if (e.key === "F11" && !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey) return { do: "fullscreen" };
  const primary = ctx.mac ? e.metaKey : e.ctrlKey;
  // Alt with the primary modifier is how some layouts type their letters
  // (AltGr reads as Ctrl+Alt), so those presses are left to the typing.
  if (!primary || e.altKey) return null;
  const l = letter(e);
  const shift = e.shiftKey;
  if (ctx.focusOnBody && (l === "z" || l === "y")) return l === "z" && !shift ? { do: "undo" } : { do: "redo" };
  if (l === "c" && shift) return { do: "copyLatex" };
  if (l === "t") return { do: "new" };
  if (l === "w") return { do: "close" };
  if (e.key === "Tab" && ctx.documents >= 2) return { do: "tab", by: shift ? -1 : 1 };
  const d = digit(e);
  if (d !== null && d >= 1 && !shift) return { do: "tabAt", index: d === 9 ? Number.POSITIVE_INFINITY : d - 1 };
  if (l === "k" && !shift) return { do: "palette" };
  if ((e.key === "," || e.code === "Comma") && !shift) return { do: "settings" };
  const zoom = zoomKeyCommand(e);
  if (zoom) return { do: "zoom", id: zoom.id };
  if ((e.key === "PageUp" || e.key === "PageDown") && ctx.documents >= 2) {
    const by = e.key === "PageUp" ? -1 : 1;
    return shift ? { do: "moveTab", by } : { do: "tab", by };
  }
  if (l === "n") return { do: "new" };
  if (l === "o") return { do: "open" };
  if (!ctx.hasActive) return null;
  if (l === "s") return shift ? { do: "saveAs" } : { do: "save" };
  if (l === "p") return { do: "exportPdf" };
  if (l === "f") return { do: "find" };
  if (l === "g") return { do: "goToPage" };
  return null;
}

/// What the installed handler asks of the window.
export interface GlobalKeyHost {
  /// The window's state for the decision (the key's own parts aside).
  context(e: KeyboardEvent): GlobalKeyContext;
  /// Carries out an action; answers whether it acted (a key that does
  /// nothing here is left to the browser).
  act(action: GlobalKeyAction): boolean;
}

/// Installs the window's key handler (bubbling, after everything else had
/// the key); answers the function that removes it.
export function installGlobalKeys(win: Window, host: GlobalKeyHost): () => void {
  const onKey = (e: KeyboardEvent) => {
    // A key prevented only to keep the browser from it is still the window's.
    if (e.defaultPrevented && !blockedForBrowser(e)) return;
    const action = globalKeyAction(e, host.context(e));
    if (action && host.act(action)) e.preventDefault();
  };
  win.addEventListener("keydown", onKey);
  return () => win.removeEventListener("keydown", onKey);
}
