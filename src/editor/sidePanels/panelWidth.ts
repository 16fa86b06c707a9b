/// The side panel's width: kept in web storage, clamped to what the window
/// allows, and shown through the root's style variable `--side-panel-w`.

/// The web storage key of the width, in pixels.
export const PANEL_WIDTH_KEY = "tessarel.panel.width";
/// The usual width, in pixels; it is not stored.
export const USUAL_PANEL_WIDTH = 232;

/// The widest the panel may be in a window `windowWidth` pixels wide:
/// 40 % of the window, at most 560 and never under the usual width.
export function widestPanel(windowWidth: number): number {
  return Math.max(USUAL_PANEL_WIDTH, Math.min(560, Math.round(windowWidth * 0.4)));
}

/// A width clamped to the usual width .. the widest, and rounded.
export function clampPanelWidth(width: number, windowWidth: number): number {
  if (!Number.isFinite(width)) return USUAL_PANEL_WIDTH;
  return Math.round(Math.min(widestPanel(windowWidth), Math.max(USUAL_PANEL_WIDTH, width)));
}

type WidthStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/// The stored width clamped for the window; the usual one when none (or
/// no readable one) is stored.
export function storedPanelWidth(storage: WidthStorage | undefined, windowWidth: number): number {
  let text: string | null = null;
  try {
    text = storage?.getItem(PANEL_WIDTH_KEY) ?? null;
  } catch {
    text = null;
  }
  const value = text === null ? NaN : Number(text);
  return clampPanelWidth(Number.isFinite(value) ? value : USUAL_PANEL_WIDTH, windowWidth);
}

/// Stores a width the user chose, clamped; the usual width removes the key.
/// Answers the width kept. A storage that refuses keeps what it had.
export function storePanelWidth(storage: WidthStorage | undefined, width: number, windowWidth: number): number {
  const kept = clampPanelWidth(width, windowWidth);
  try {
    if (kept === USUAL_PANEL_WIDTH) storage?.removeItem(PANEL_WIDTH_KEY);
    else storage?.setItem(PANEL_WIDTH_KEY, String(kept));
  } catch {
    // The width still applies for this page.
  }
  return kept;
}
