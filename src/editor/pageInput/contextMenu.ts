/// The one context menu of the page: what it is about, where it stands and
/// its groups of items. Whoever draws it listens here; showing a menu
/// replaces the one shown.

/// One item of a menu.
export interface MenuItem {
  readonly label: string;
  /// The keys that do the same, in the platform's notation.
  readonly keys?: string;
  readonly disabled?: boolean;
  /// Why a disabled item cannot run, shown as its tooltip.
  readonly why?: string;
  /// A check item: whether it is on.
  readonly on?: boolean;
  /// An item that removes something.
  readonly danger?: boolean;
  run(): void;
}

/// A menu at a place of the page (CSS pixels of the window).
export interface ContextMenu {
  readonly x: number;
  readonly y: number;
  /// What it is about ("field" for a text field's menu).
  readonly about: string;
  readonly groups: readonly (readonly (MenuItem | null | undefined)[])[];
  /// Opened from the keyboard (Shift+F10, the menu key) rather than by a press.
  readonly byKeys?: boolean;
}

let shown: ContextMenu | null = null;

// A menu the keys open stands at the caret, wherever the pointer is: a left
// click that comes a moment after (the hand was on the mouse, or the system
// clicks with the key) is no choice of an item and no press away from it.
const keysQuietMs = 600;
let keysOpenedAt = -Infinity;
const listeners = new Set<(menu: ContextMenu | null) => void>();

function tell(): void {
  for (const l of listeners) l(shown);
}

/// Shows `menu` in place of the current one. Missing items and empty
/// groups are left out; a menu left without groups hides the current one.
export function showContextMenu(menu: ContextMenu): void {
  const groups = menu.groups
    .map((g) => g.filter((item): item is MenuItem => item !== null && item !== undefined))
    .filter((g) => g.length > 0);
  shown = groups.length === 0 ? null : { ...menu, groups };
  keysOpenedAt = shown?.byKeys ? performance.now() : -Infinity;
  tell();
}

/// Whether the shown menu leaves `e` alone: a real left click (a press of
/// the pointer's main button, or a click the pointer made, not one a script
/// or a key did) within 600 ms after the keys opened it.
export function menuIgnoresClick(e: MouseEvent): boolean {
  if (shown === null || e.button !== 0 || (e.type === "click" && e.detail === 0)) return false;
  return performance.now() - keysOpenedAt < keysQuietMs;
}

/// Hides the shown menu, if any.
export function hideContextMenu(): void {
  if (shown === null) return;
  shown = null;
  tell();
}

/// The menu shown now, or null.
export function currentContextMenu(): ContextMenu | null {
  return shown;
}

/// Listens to the menu shown; answers the function that stops listening.
export function onContextMenu(listener: (menu: ContextMenu | null) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
