/// The window event a panel sends to open a file in a tab; its detail is {path}.
export const OPEN_PATH_EVENT = "tessarel-open-path";

/// Asks the window to open `path` in a tab (the one showing it, if any).
export function askToOpen(path: string): void {
  window.dispatchEvent(new CustomEvent(OPEN_PATH_EVENT, { detail: { path } }));
}
