/// The window's own drag events on the desktop: the native side tells the
/// page when files are carried over the window and when they are dropped,
/// with their paths and the place in CSS pixels of the page. While files
/// are over the window the body wears "file-over".
import type { Native } from "../native/bridge";

/// The event the native side sends for each drag over the window.
export const WINDOW_DRAG_EVENT = "tessarel://window-drag";

/// The event's payload: the drag's stage, and on a drop the paths and place.
export interface WindowDrag {
  readonly kind: "enter" | "over" | "leave" | "drop";
  readonly paths?: readonly string[];
  readonly position?: { readonly x: number; readonly y: number };
}

/// The class the body wears while files are over the window.
export const FILE_OVER = "file-over";

/// Watches the window's drags: `handler` gets the paths and place of each
/// drop with at least one path. Answers the function that stops watching;
/// does nothing in a browser.
export function watchWindowDrops(
  native: Pick<Native, "isDesktop" | "listenNative">,
  body: HTMLElement,
  handler: (paths: string[], position: { x: number; y: number }) => void,
): () => void {
  if (!native.isDesktop) return () => {};
  const stop = native.listenNative<WindowDrag>(WINDOW_DRAG_EVENT, (drag) => {
    const kind = drag?.kind;
    if (kind === "enter" || kind === "over") {
      body.classList.add(FILE_OVER);
      return;
    }
    body.classList.remove(FILE_OVER);
    if (kind !== "drop") return;
    const paths = Array.isArray(drag.paths) ? drag.paths.filter((p): p is string => typeof p === "string" && p !== "") : [];
    if (paths.length === 0) return;
    // The native side measures in the widget's logical pixels, which are
    // the page's CSS pixels already.
    const x = Number(drag.position?.x ?? 0);
    const y = Number(drag.position?.y ?? 0);
    handler(paths, { x: Number.isFinite(x) ? x : 0, y: Number.isFinite(y) ? y : 0 });
  });
  return () => {
    stop();
    body.classList.remove(FILE_OVER);
  };
}
