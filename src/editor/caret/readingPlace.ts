/// Where each file was being read: the first visible block and how far its
/// top stood from the pane's top, with the horizontal scroll. Remembered
/// while the user scrolls, kept in web storage under `tessarel.readingPlaces`
/// (newest first, one entry per path), and brought back when the file is
/// opened again, held there while its pages settle.
import type { EditorView } from "prosemirror-view";
import { samePath } from "../files/fileOps";
import { pagesBusy } from "../layout/pagination";
import { pageZoom } from "../zoom/pageZoom";
import { firstVisibleBlock, paneBox, paneOf, watchUserScroll } from "./keepInView";

/** A reading place in a document. */
export interface ReadingPlace {
  /// The start of the first top-level block whose bottom is below the pane's top.
  pos: number;
  /// Its top's distance below the pane's top, in the page's own pixels (zoom 1).
  offset: number;
  /// The pane's horizontal scroll.
  left: number;
}

/** One remembered file's place. */
export interface RememberedPlace extends ReadingPlace {
  path: string;
  /// When it was remembered, in milliseconds.
  at: number;
}

/// The web storage key of the places.
export const READING_PLACES_KEY = "tessarel.readingPlaces";
/// The most files whose places are remembered.
export const READING_PLACES_LIMIT = 50;

/// How long at most a place brought back is held, and how long once the
/// pages have settled with no zoom running.
export const holdMs = 3000;
export const settledHoldMs = 800;

/// How long the pane must rest before its place is written.
const rememberDelayMs = 250;

/** Where the places are kept: web storage, or a stand-in. */
export type PlaceStorage = Pick<Storage, "getItem" | "setItem">;

function pageStorage(): PlaceStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    // A page whose storage is switched off remembers nothing.
    return null;
  }
}

const isCount = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

function isEntry(e: unknown): e is RememberedPlace {
  const r = e as RememberedPlace;
  return typeof e === "object" && e !== null && typeof r.path === "string" && r.path !== "" &&
    isCount(r.pos) && r.pos >= 0 && isCount(r.offset) && isCount(r.left) && isCount(r.at);
}

/// The stored places; anything that is not an array reads as none, and
/// entries that are not whole places are passed over.
export function readPlaces(storage: PlaceStorage | null = pageStorage()): RememberedPlace[] {
  let value: unknown;
  try {
    value = JSON.parse(storage?.getItem(READING_PLACES_KEY) ?? "null");
  } catch {
    return [];
  }
  return Array.isArray(value) ? value.filter(isEntry) : [];
}

/// The places with `path`'s put first at time `at`, cut to the limit.
export function withPlace(list: readonly RememberedPlace[], path: string, place: ReadingPlace, at: number): RememberedPlace[] {
  const rest = list.filter((e) => !samePath(e.path, path));
  return [{ path, pos: place.pos, offset: place.offset, left: place.left, at }, ...rest].slice(0, READING_PLACES_LIMIT);
}

/// The place remembered for `path`, or null.
export function placeFor(list: readonly RememberedPlace[], path: string): ReadingPlace | null {
  const e = list.find((p) => samePath(p.path, path));
  return e ? { pos: e.pos, offset: e.offset, left: e.left } : null;
}

/// Writes `path`'s place (a storage failure is ignored: the place is lost).
export function rememberPlace(path: string, place: ReadingPlace, storage: PlaceStorage | null = pageStorage(), at = Date.now()): void {
  try {
    storage?.setItem(READING_PLACES_KEY, JSON.stringify(withPlace(readPlaces(storage), path, place, at)));
  } catch {
    // Full or switched off.
  }
}

/// The place remembered for `path`, or null.
export function recallPlace(path: string, storage: PlaceStorage | null = pageStorage()): ReadingPlace | null {
  return placeFor(readPlaces(storage), path);
}

function zoomOf(view: EditorView): number {
  const page = view.dom as HTMLElement;
  return page.offsetWidth > 0 ? page.getBoundingClientRect().width / page.offsetWidth : 1;
}

/// Where `view` is being read now, or null when nothing of it is drawn.
export function readingPlaceOf(view: EditorView): ReadingPlace | null {
  const pane = paneOf(view);
  const at = firstVisibleBlock(view, pane);
  if (!at) return null;
  return { pos: at.pos, offset: (at.top - paneBox(pane).top) / zoomOf(view), left: pane.scrollLeft };
}

/// Remembers `view`'s reading place under the path `pathNow` gives (none
/// while it gives null) whenever the pane has rested after a scroll, and
/// when the page is hidden or left. Answers the function that stops it.
export function rememberReadingPlaces(view: EditorView, pathNow: () => string | null): { stop(): void; drop(): void } {
  const pane = paneOf(view);
  const win = view.dom.ownerDocument.defaultView;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const write = (leaving = false) => {
    timer = null;
    const path = pathNow();
    if (!path || view.isDestroyed) return;
    // Blocks drawn again near the view move it with no scroll: the place is
    // the one the reader sees once the pages have settled.
    if (pagesBusy(view) && !leaving) {
      timer = setTimeout(write, rememberDelayMs);
      return;
    }
    const place = readingPlaceOf(view);
    if (place) rememberPlace(path, place);
  };
  const scrolled = () => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(write, rememberDelayMs);
  };
  const leaving = () => {
    if (timer === null) return;
    clearTimeout(timer);
    write(true);
  };
  const hidden = () => {
    if (view.dom.ownerDocument.visibilityState === "hidden") leaving();
  };
  pane.addEventListener("scroll", scrolled, { passive: true });
  win?.addEventListener("pagehide", leaving);
  view.dom.ownerDocument.addEventListener("visibilitychange", hidden);
  const drop = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    // A scroll still waiting belongs to the document shown before: the
    // pane's scroll after a new document is put in is not its place.
    drop,
    stop() {
      leaving();
      pane.removeEventListener("scroll", scrolled);
      win?.removeEventListener("pagehide", leaving);
      view.dom.ownerDocument.removeEventListener("visibilitychange", hidden);
    },
  };
}

/// Brings `view` back to `place` and holds it there while the pages settle:
/// at most 3 s, and 800 ms once the pages have settled with no zoom
/// running; the user's own scroll, a scroll from anywhere else or a change
/// of the document ends it. Answers the hold: whether it still holds, and
/// how to end it early.
export function holdReadingPlace(
  view: EditorView,
  place: ReadingPlace,
  limits: { ms: number; settledMs: number } = { ms: holdMs, settledMs: settledHoldMs },
): { readonly held: boolean; end(): void } {
  const win = view.dom.ownerDocument.defaultView;
  if (!win) return { held: false, end() {} };
  const pane = paneOf(view);
  const doc = view.state.doc;
  const started = performance.now();
  let settledSince: number | null = null;
  let left: number | null = null;
  let zoomed = zoomOf(view);
  let frame = 0;
  let ended = false;
  const stopWatch = watchUserScroll(view, () => end());
  // A zoom drawn or pages laid out resize the page or its frame: the place
  // is set again before that frame is painted, not a frame later (a page
  // of many sheets drawn at a new scale can take half a second to draw,
  // shown all that time at the zoom's own anchor, the pane's middle).
  const resized = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(() => anchor());
  // Pages drawn anew (a pass of the pagination, the editor's own update)
  // change the page's elements: the place is set again as soon as they
  // have changed, before anything else reads the page or it is painted.
  const redrawn = typeof MutationObserver === "undefined" ? null : new MutationObserver(() => anchor());
  function end() {
    if (ended) return;
    ended = true;
    win!.cancelAnimationFrame(frame);
    resized?.disconnect();
    redrawn?.disconnect();
    stopWatch();
  }
  // The remembered block's element: its start's, or the last block's when
  // the file grew shorter.
  const block = (): Element | null => {
    const size = doc.content.size;
    let pos = Math.min(place.pos, size);
    const $pos = doc.resolve(pos);
    pos = $pos.depth > 0 ? $pos.before(1) : pos;
    if (pos >= size && doc.childCount > 0) pos = size - doc.lastChild!.nodeSize;
    const el = view.nodeDOM(pos);
    return el instanceof HTMLElement ? el : null;
  };
  // Puts the block back at its place; answers whether the hold goes on.
  function anchor(): boolean {
    if (ended) return false;
    if (view.isDestroyed || view.state.doc !== doc) {
      end();
      return false;
    }
    const el = block();
    if (!el) return true;
    const zoom = zoomOf(view);
    const moved = el.getBoundingClientRect().top - (paneBox(pane).top + place.offset * zoom);
    // Where the hold left the pane: another scroll since wins, but for the
    // zoom's own (it keeps its own anchor as the pages take their scale; a
    // document opened in a new tab is scaled a moment later) and for one
    // that made up for the text moving (the editor keeps a line of its own
    // choosing in place on the screen as pages are drawn anew above it): a
    // scroll from elsewhere moves the block by as much as it scrolled, one
    // that follows the text leaves it near its place.
    const scrolled = left === null ? 0 : pane.scrollTop - left;
    if (zoom === zoomed && Math.abs(scrolled) >= 0.5 && Math.abs(moved) > Math.max(2, Math.abs(scrolled) / 2)) {
      end();
      return false;
    }
    // A new zoom is waited for to settle like the pages.
    if (zoom !== zoomed) settledSince = null;
    zoomed = zoom;
    if (Math.abs(moved) >= 0.5) pane.scrollTop += moved;
    if (Math.abs(pane.scrollLeft - place.left) >= 0.5) pane.scrollLeft = place.left;
    left = pane.scrollTop;
    return true;
  }
  const keep = () => {
    if (ended) return;
    const now = performance.now();
    if (now - started >= limits.ms) return end();
    if (!anchor()) return;
    if (!pagesBusy(view) && !pageZoom().panes.inProgress) {
      settledSince ??= now;
      if (now - settledSince >= limits.settledMs) return end();
    } else settledSince = null;
    frame = win.requestAnimationFrame(keep);
  };
  keep();
  if (!ended && resized) {
    resized.observe(view.dom);
    if (view.dom.parentElement) resized.observe(view.dom.parentElement);
  }
  if (!ended) redrawn?.observe(view.dom, { childList: true, subtree: true, attributes: true, attributeFilter: ["style", "class"] });
  return {
    get held() {
      return !ended;
    },
    end,
  };
}
