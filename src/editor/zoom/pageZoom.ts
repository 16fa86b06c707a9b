/// Draws the zoom: each pane's pages are scaled as a whole by a transform
/// from their top-left corner, so that layout never sees the zoom, and each
/// page's frame is sized to hold the scaled page. The reading place is kept
/// (the point under the pointer for the wheel, else the pane's middle).
/// Also the wheel, the keys and the native gesture events that zoom.
import { clampFactor, fitPageLevel, fitWidthLevel, isZoomFactor, wheelFactor, anchoredScroll } from "./zoomLevels";
import { ZoomPanes, type ZoomCause, type ZoomChange, type ZoomStorage } from "./zoomPanes";
import { isDesktop } from "../native/bridge";
import { RAILS_CHANGED_EVENT } from "../notes/noteRailState";

/// The elements of one drawn pane: the scroller (`editor-wrap`), the page's
/// frame (`page-frame`) and the page (`page`) inside it.
export interface ZoomPaneElements {
  wrap: HTMLElement;
  frame: HTMLElement;
  page(): HTMLElement | null;
}

/// The note rails in use beside a page (its `data-rails`: "l", "r" or "lr")
/// and the room each takes on the screen (its `--rail-room`), set by the rails.
function railsOf(page: HTMLElement): { count: number; room: number } {
  const count = (page.dataset.rails ?? "").length;
  return { count, room: count ? parseFloat(page.style.getPropertyValue("--rail-room")) || 0 : 0 };
}

interface Drawn {
  pane: string;
  els: ZoomPaneElements;
  applied: number;
  resize: ResizeObserver | null;
}

const chromeDefaults = { top: 54, bottom: 28 };

function cssPx(el: Element, name: string, fallback: number): number {
  const v = parseFloat(getComputedStyle(el).getPropertyValue(name));
  return Number.isFinite(v) ? v : fallback;
}

/// The wheel is swallowed this long after a zooming wheel event, so the
/// end of a zooming flick does not scroll.
const swallowWheelMs = 320;
/// In the desktop application the page listens to the wheel only while Ctrl
/// or Meta is held and this long after, leaving scrolling to the web view.
const wheelAfterKeysMs = 440;

export class PageZoom {
  readonly panes: ZoomPanes;
  private readonly drawn = new Set<Drawn>();
  private pending: ZoomCause | null = null;
  private frameId: number | null = null;
  private lastZoomWheel = -Infinity;

  /// `desktop`: the web view scrolls by itself, so the wheel is listened to
  /// only around Ctrl or Meta.
  constructor(storage: ZoomStorage | null, private readonly desktop = false) {
    this.panes = new ZoomPanes(storage);
    this.panes.setMeasure((pane, fit) => this.measureFit(pane, fit));
    this.panes.subscribe((change) => this.changed(change));
  }

  /// Draws a pane's elements at its zoom from now on; returns the function
  /// that stops (the elements keep their last transform).
  attach(pane: string, els: ZoomPaneElements): () => void {
    const d: Drawn = { pane, els, applied: 1, resize: null };
    this.drawn.add(d);
    this.panes.addPane(pane);
    // A page attached to a pane that already fits (a new tab) is fitted at
    // once: the pane's size has not changed, and the size observer's first
    // report can come seconds late on a busy machine, the page drawn at the
    // other tab's level until then.
    this.panes.refitAll();
    // The frame follows the page's own height as the text grows or shrinks;
    // a transform does not change what the observer sees.
    if (typeof ResizeObserver !== "undefined") {
      d.resize = new ResizeObserver(() => this.sizeFrame(d));
      const page = els.page();
      if (page) d.resize.observe(page);
    }
    this.draw(d, this.panes.state(pane).level, null);
    // A fitted zoom follows the pane's size, at once and again a little later
    // (the pane may still be moving into place).
    let refit: ReturnType<typeof setTimeout> | null = null;
    const paneResize =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => {
            this.panes.refitAll();
            if (refit !== null) clearTimeout(refit);
            refit = setTimeout(() => this.panes.refitAll(), 260);
          });
    paneResize?.observe(els.wrap);
    const stopWheel = this.listenWheel(els.wrap, (e) => this.wheel(e, pane));
    const rails = () => this.railsChanged();
    els.wrap.addEventListener(RAILS_CHANGED_EVENT, rails);
    return () => {
      stopWheel();
      els.wrap.removeEventListener(RAILS_CHANGED_EVENT, rails);
      paneResize?.disconnect();
      if (refit !== null) clearTimeout(refit);
      d.resize?.disconnect();
      this.drawn.delete(d);
      if (![...this.drawn].some((x) => x.pane === pane)) this.panes.removePane(pane);
    };
  }

  /// The note rails beside a page changed: fitted zooms are fitted again and
  /// the frames sized to hold the rails.
  railsChanged(): void {
    this.panes.refitAll();
    for (const d of this.drawn) this.sizeFrame(d);
  }

  /// Watches the page's element again (the view made a new one).
  observePage(els: ZoomPaneElements): void {
    for (const d of this.drawn) {
      if (d.els !== els) continue;
      d.resize?.disconnect();
      const page = els.page();
      if (page) d.resize?.observe(page);
      this.draw(d, this.panes.state(d.pane).level, null);
    }
  }

  /// A zoom factor from the native side's pinch or gesture events.
  gesture(payload: unknown): void {
    if (!isZoomFactor(payload)) return;
    this.panes.zoomBy(clampFactor(payload), { gesture: true });
  }

  // A wheel listener that is not passive makes the engine wait on the page
  // before it scrolls; in the desktop application it is there only while
  // Ctrl or Meta is held and shortly after.
  private listenWheel(wrap: HTMLElement, onWheel: (e: WheelEvent) => void): () => void {
    const add = () => wrap.addEventListener("wheel", onWheel, { passive: false });
    const remove = () => wrap.removeEventListener("wheel", onWheel);
    if (!this.desktop) {
      add();
      return remove;
    }
    let later: ReturnType<typeof setTimeout> | null = null;
    const isModifier = (e: KeyboardEvent) => e.key === "Control" || e.key === "Meta";
    const down = (e: KeyboardEvent) => {
      if (!isModifier(e)) return;
      if (later !== null) clearTimeout(later);
      later = null;
      add();
    };
    const up = (e: KeyboardEvent) => {
      if (!isModifier(e)) return;
      if (later !== null) clearTimeout(later);
      later = setTimeout(() => {
        later = null;
        remove();
      }, wheelAfterKeysMs);
    };
    window.addEventListener("keydown", down, true);
    window.addEventListener("keyup", up, true);
    return () => {
      window.removeEventListener("keydown", down, true);
      window.removeEventListener("keyup", up, true);
      if (later !== null) clearTimeout(later);
      remove();
    };
  }

  private wheel(e: WheelEvent, pane: string): void {
    const target = e.target instanceof Element ? e.target : null;
    if (target?.closest("[data-wheel-own]")) return;
    if (e.ctrlKey || e.metaKey) {
      e.preventDefault();
      this.lastZoomWheel = performance.now();
      this.panes.activate(pane);
      this.panes.zoomBy(wheelFactor(e.deltaY, e.deltaMode), { wheel: { clientX: e.clientX, clientY: e.clientY } });
      return;
    }
    if (performance.now() - this.lastZoomWheel < swallowWheelMs) e.preventDefault();
  }

  private changed(change: ZoomChange): void {
    // Several changes in one frame are drawn once, with the latest cause.
    this.pending = change.cause.wheel || !this.pending ? change.cause : this.pending;
    if (this.frameId !== null) return;
    this.frameId = requestAnimationFrame(() => {
      this.frameId = null;
      const cause = this.pending;
      this.pending = null;
      for (const d of this.drawn) {
        const level = this.panes.state(d.pane).level;
        if (level !== d.applied) this.draw(d, level, cause);
      }
      const active = this.panes.active;
      const current = active === null ? 1 : this.panes.state(active).level;
      document.body.classList.toggle("zoomed", current > 1);
    });
  }

  private sizeFrame(d: Drawn): void {
    const page = d.els.page();
    if (!page) return;
    const rails = railsOf(page);
    const w = page.offsetWidth * d.applied + rails.count * rails.room;
    const h = page.offsetHeight * d.applied;
    d.els.frame.style.width = `${w}px`;
    d.els.frame.style.height = `${h}px`;
  }

  private draw(d: Drawn, level: number, cause: ZoomCause | null): void {
    const page = d.els.page();
    if (!page) return;
    const ratio = level / d.applied;
    const wrap = d.els.wrap;
    const shown = wrap.clientHeight > 0;
    // Where the frame starts in the scroller (its padding, or more while it is centred).
    const before = { top: wrap.scrollTop, left: wrap.scrollLeft, width: wrap.scrollWidth, frameTop: d.els.frame.offsetTop, frameLeft: d.els.frame.offsetLeft };
    d.applied = level;
    page.style.transformOrigin = "0 0";
    page.style.transform = level === 1 ? "" : `scale(${level})`;
    this.sizeFrame(d);
    if (!shown || cause === null || ratio === 1) return;

    const box = wrap.getBoundingClientRect();
    const wheel = cause.wheel;
    if (wheel || before.top > 0) {
      const anchor = wheel ? Math.min(wrap.clientHeight, Math.max(0, wheel.clientY - box.top)) : wrap.clientHeight / 2;
      // A frame that was centred and no longer is (or the reverse) moved by itself too.
      const moved = d.els.frame.offsetTop - before.frameTop;
      wrap.scrollTop = Math.max(0, anchoredScroll(before.top, anchor, before.frameTop, ratio) + moved);
    }
    // Horizontally: a frame that fits is centred, so the scroll returns to 0;
    // a wider one keeps the pointer's point (or the middle) where it was.
    if (wrap.scrollWidth <= wrap.clientWidth) {
      wrap.scrollLeft = 0;
      return;
    }
    const anchorX = wheel ? Math.min(wrap.clientWidth, Math.max(0, wheel.clientX - box.left)) : wrap.clientWidth / 2;
    const rtl = page.getAttribute("dir") === "rtl";
    if (rtl && !wheel) {
      // A right-to-left page keeps its distance from the right edge.
      const fromRight = before.width - wrap.clientWidth - before.left;
      wrap.scrollLeft = Math.max(0, wrap.scrollWidth - wrap.clientWidth - fromRight);
      return;
    }
    const frameLeft = d.els.frame.offsetLeft;
    wrap.scrollLeft = Math.max(0, frameLeft + (before.left + anchorX - before.frameLeft) * ratio - anchorX);
  }

  private measureFit(pane: string, fit: "width" | "page"): number | null {
    const d = [...this.drawn].find((x) => x.pane === pane && x.els.wrap.clientWidth > 0);
    const page = d?.els.page();
    if (!d || !page) return null;
    const wrap = d.els.wrap;
    const style = getComputedStyle(wrap);
    const inner = wrap.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
    const space = {
      paneWidth: inner,
      paneHeight: wrap.clientHeight,
      pageWidth: page.offsetWidth,
      pageHeight: cssPx(page, "--page-h", 1123),
      rails: railsOf(page).count,
      chromeTop: cssPx(wrap, "--chrome-top", chromeDefaults.top),
      chromeBottom: cssPx(wrap, "--chrome-bottom", chromeDefaults.bottom),
    };
    return fit === "width" ? fitWidthLevel(space) : fitPageLevel(space);
  }
}

function pageStorage(): ZoomStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

let shared: PageZoom | null = null;

/// The page's one zoom, kept in its web storage.
export function pageZoom(): PageZoom {
  shared ??= new PageZoom(pageStorage(), isDesktop);
  return shared;
}

/// Starts the page-wide zoom inputs (its keys are the window's, in the
/// global key handler): re-fitting when the window resizes (at once and again 260 ms later), and, given the native side's
/// listener, its gesture events.
/// Returns the function that stops them all.
export function startZoomInputs(
  zoom: PageZoom,
  listenNative: ((event: string, handler: (payload: unknown) => void) => () => void) | null,
): () => void {
  let refit: ReturnType<typeof setTimeout> | null = null;
  const onResize = () => {
    zoom.panes.refitAll();
    if (refit !== null) clearTimeout(refit);
    refit = setTimeout(() => zoom.panes.refitAll(), 260);
  };
  window.addEventListener("resize", onResize);
  // Only the desktop shell sends gestures; a browser zooms by the wheel and keys.
  const stops = listenNative
    ? [
        listenNative("tessarel://zoom-pinch", (p) => zoom.gesture(p)),
        listenNative("tessarel://zoom-gesture", (p) => zoom.gesture(p)),
      ]
    : [];
  return () => {
    window.removeEventListener("resize", onResize);
    if (refit !== null) clearTimeout(refit);
    for (const s of stops) s();
    zoom.panes.flush();
  };
}
