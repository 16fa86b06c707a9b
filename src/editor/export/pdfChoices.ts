/// The choices of a PDF export that outlive one export: printing in the
/// colours of the screen, kept for the window, and the pages kept for each
/// document, remembered while it is open.

/// The web storage key of "In the colors you see".
export const EXPORT_IN_COLOUR_KEY = "tessarel.exportInColour";

// The choice made in this run when it could not be stored.
let heldColour: boolean | null = null;

/// Whether exports print in the colours the screen shows: only a stored
/// "on" is on; off when storage cannot be read.
export function exportInColour(): boolean {
  if (heldColour !== null) return heldColour;
  try {
    return typeof localStorage !== "undefined" && localStorage.getItem(EXPORT_IN_COLOUR_KEY) === "on";
  } catch {
    return false;
  }
}

/// Sets whether exports print in the screen's colours; off removes the key.
/// A choice that cannot be stored holds for the rest of the run.
export function setExportInColour(on: boolean): void {
  try {
    if (typeof localStorage === "undefined") throw new Error("no storage");
    if (on) localStorage.setItem(EXPORT_IN_COLOUR_KEY, "on");
    else localStorage.removeItem(EXPORT_IN_COLOUR_KEY);
    heldColour = null;
  } catch {
    heldColour = on;
  }
}

// The pages kept, by the document's view; a view closed is forgotten with it.
const keptPages = new WeakMap<object, string>();

/// Remembers the pages to keep for a document ("" for all).
export function rememberPages(documentView: object, pages: string): void {
  const trimmed = pages.trim();
  if (trimmed === "") keptPages.delete(documentView);
  else keptPages.set(documentView, trimmed);
}

/// The pages remembered for a document, "" for all.
export function rememberedPages(documentView: object): string {
  return keptPages.get(documentView) ?? "";
}
