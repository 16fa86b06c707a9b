/// The arithmetic of zooming, without any DOM: the steps, the limits, the
/// stored form, the fits and the scroll place that keeps the reading place.
/// The pages are drawn at their true size and scaled as a whole, so nothing
/// here ever changes a length the layout sees.

/// The fixed zoom levels that stepping in and out goes through.
export const zoomSteps: readonly number[] = Object.freeze([0.5, 0.67, 0.75, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3]);

/// How the level was chosen: set by the user, or fitted to the pane.
export type ZoomFit = "none" | "width" | "page";

/// A pane's zoom: its level and whether it follows a fit.
export interface ZoomState {
  level: number;
  fit: ZoomFit;
}

/// The limits of a set level and of a fitted one.
export const setRange = Object.freeze({ min: 0.5, max: 3 });
export const fitRange = Object.freeze({ min: 0.25, max: 3 });

const clamp = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

/// Keeps a level within its limits: 0.5 to 3 for a set level, 0.25 to 3 for
/// a fitted one; a level that is not a finite positive number reads as 1.
export function clampLevel(level: number, fit: ZoomFit): number {
  if (!Number.isFinite(level) || level <= 0) return 1;
  const r = fit === "none" ? setRange : fitRange;
  return clamp(level, r.min, r.max);
}

const tolerance = 0.001;

/// The next step above `level`, or `level` itself at the top.
export function stepIn(level: number): number {
  return zoomSteps.find((s) => s > level + tolerance) ?? level;
}

/// The next step below `level`, or `level` itself at the bottom.
export function stepOut(level: number): number {
  for (let i = zoomSteps.length - 1; i >= 0; i--) if (zoomSteps[i] < level - tolerance) return zoomSteps[i];
  return level;
}

const fits: readonly ZoomFit[] = ["none", "width", "page"];

/// Reads the default fit as stored; anything else is "width".
export function readDefaultFit(raw: string | null | undefined): ZoomFit {
  return fits.includes(raw as ZoomFit) ? (raw as ZoomFit) : "width";
}

/// Reads the stored zoom: JSON {level, fit}, or a bare number stored by
/// earlier versions (that level, no fit). Nothing stored, or something
/// unreadable, gives level 1 with the default fit.
export function readStoredZoom(raw: string | null | undefined, defaultFit: ZoomFit): ZoomState {
  const none = { level: 1, fit: defaultFit };
  if (raw == null || raw.trim() === "") return none;
  let v: unknown;
  try {
    v = JSON.parse(raw);
  } catch {
    return none;
  }
  if (typeof v === "number") return Number.isFinite(v) && v > 0 ? { level: clampLevel(v, "none"), fit: "none" } : none;
  if (!v || typeof v !== "object") return none;
  const { level, fit } = v as { level?: unknown; fit?: unknown };
  const f: ZoomFit = fits.includes(fit as ZoomFit) ? (fit as ZoomFit) : "none";
  if (typeof level !== "number" || !Number.isFinite(level) || level <= 0) return f === "none" ? none : { level: 1, fit: f };
  return { level: clampLevel(level, f), fit: f };
}

/// The stored form of a zoom state.
export function storedZoom(state: ZoomState): string {
  return JSON.stringify({ level: state.level, fit: state.fit });
}

/// What a fit is computed from, in CSS pixels at zoom 1.
export interface FitSpace {
  /// The pane's inner width and height.
  paneWidth: number;
  paneHeight: number;
  /// The page's width and height.
  pageWidth: number;
  pageHeight: number;
  /// How many note rails are in use beside the page (0 to 2).
  rails: number;
  /// The heights of the chrome lying over the pane above and below.
  chromeTop: number;
  chromeBottom: number;
}

// The width fit before its own cap: the rails get their full room while the
// page stays readable, a narrow room when that still leaves half size, and
// none below that.
function widthRatio(s: FitSpace): number {
  const full = (s.paneWidth - s.rails * 308) / s.pageWidth;
  if (full >= 0.75) return full;
  const narrow = (s.paneWidth - s.rails * 228) / s.pageWidth;
  if (narrow >= 0.5) return narrow;
  return s.paneWidth / s.pageWidth;
}

/// The level that fits the page's width into the pane, at most 1.5.
export function fitWidthLevel(s: FitSpace): number {
  return clampLevel(Math.min(widthRatio(s), 1.5), "width");
}

/// The level that fits a whole page into the pane (below the chrome).
export function fitPageLevel(s: FitSpace): number {
  const tall = (s.paneHeight - s.chromeTop - s.chromeBottom - 32) / s.pageHeight;
  return clampLevel(Math.min(widthRatio(s), tall), "page");
}

/// The level a fit gives (a set level is its own).
export function fittedLevel(state: ZoomState, space: FitSpace): number {
  if (state.fit === "width") return fitWidthLevel(space);
  if (state.fit === "page") return fitPageLevel(space);
  return state.level;
}

/// The scroll offset after the level changed by `ratio`, keeping the point
/// `anchor` pixels below the pane's top where it was; `topPad` is the
/// scroller's padding above the frame.
export function anchoredScroll(scroll: number, anchor: number, topPad: number, ratio: number): number {
  return Math.max(0, topPad + (scroll + anchor - topPad) * ratio - anchor);
}

/// The factor one Ctrl+wheel event zooms by: `exp(−delta ÷ 400)` with the
/// delta in pixels (a line counts 16, a page 100), within 1 ± 0.04.
export function wheelFactor(deltaY: number, deltaMode: number): number {
  const px = deltaMode === 1 ? deltaY * 16 : deltaMode === 2 ? deltaY * 100 : deltaY;
  return clampFactor(Math.exp(-px / 400));
}

/// A zoom factor from a wheel or a gesture, within 1 ± 0.04.
export function clampFactor(f: number): number {
  return clamp(f, 0.96, 1.04);
}

/// Whether a factor from the native side zooms at all: positive, finite and not 1.
export function isZoomFactor(f: unknown): f is number {
  return typeof f === "number" && Number.isFinite(f) && f > 0 && f !== 1;
}

/// The slider's position (0 to 1) for a level, over its logarithm between 0.5 and 3.
export function sliderPosition(level: number): number {
  return clamp((Math.log(level) - Math.log(0.5)) / (Math.log(3) - Math.log(0.5)), 0, 1);
}

/// The level at a slider position.
export function sliderLevel(position: number): number {
  return Math.exp(Math.log(0.5) + clamp(position, 0, 1) * (Math.log(3) - Math.log(0.5)));
}
