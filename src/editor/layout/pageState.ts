/// The page state the status bar shows, {page, pages} (both from 1), as
/// the shown pane publishes it, and the arithmetic of which page a height
/// falls on.

/// {page, pages}, both from 1.
export interface PageState {
  page: number;
  pages: number;
}

/// The page at drawn height `y` (client pixels) of a page element whose top
/// is at `pageTop`, its pages `step` apart at zoom 1, drawn at `zoom`.
export function pageAt(y: number, pageTop: number, step: number, zoom: number, pages: number): number {
  if (!(step > 0) || !(zoom > 0)) return 1;
  return Math.min(pages, Math.max(1, Math.floor((y - pageTop) / (step * zoom)) + 1));
}

let current: PageState = { page: 1, pages: 1 };
const listeners = new Set<(s: PageState) => void>();

/// Publishes the shown pane's page state; listeners hear only real changes.
export function publishPageState(next: PageState): void {
  if (next.page === current.page && next.pages === current.pages) return;
  current = { ...next };
  for (const l of listeners) l(current);
}

/// The page state now.
export function pageState(): PageState {
  return current;
}

/// Listens to the page state; the listener is called at once. Returns the
/// function that stops listening.
export function subscribePageState(listener: (s: PageState) => void): () => void {
  listeners.add(listener);
  listener(current);
  return () => listeners.delete(listener);
}
