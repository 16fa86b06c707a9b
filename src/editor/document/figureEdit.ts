/// A picture's crop, turn and mirror as a figure keeps them, and the sums
/// that draw, edit and size a figure's picture. Pure: the figure's view and
/// the LaTeX export both work from these.
export interface FigureEdit {
  /// Quarter turns clockwise, 0..3.
  turn: number;
  mirror: boolean;
  /// The picture's own width ÷ height, positive.
  ratio: number;
  /// The kept part of the turned picture, as fractions of it.
  crop: Crop;
}

/// A part of a picture, as fractions of its width (`x`, `w`) and height (`y`, `h`).
export interface Crop {
  x: number;
  y: number;
  w: number;
  h: number;
}

/// The whole picture.
export const wholeCrop: Readonly<Crop> = Object.freeze({ x: 0, y: 0, w: 1, h: 1 });

const r4 = (n: number) => Math.round(n * 10000) / 10000;
const clamp = (n: number, lo: number, hi: number) => Math.max(lo, Math.min(hi, n));
const num = (v: unknown, fallback: number) => (typeof v === "number" && Number.isFinite(v) ? v : fallback);

/// Normalises an edit however it was stored: the turn rounded and taken
/// modulo 4, the crop clamped inside the picture and rounded to four
/// decimals. An edit that changes nothing (whole picture, unturned,
/// unmirrored) is null, as is anything that is not an object; a JSON text
/// is read first, and one that does not parse is no edit.
export function normaliseFigureEdit(v: unknown): FigureEdit | null {
  if (typeof v === "string") {
    try {
      v = JSON.parse(v);
    } catch {
      return null;
    }
  }
  if (!v || typeof v !== "object" || Array.isArray(v)) return null;
  const e = v as Record<string, unknown>;
  const turn = ((Math.round(num(e.turn, 0)) % 4) + 4) % 4;
  const mirror = e.mirror === true;
  const ratio = num(e.ratio, 1) > 0 ? num(e.ratio, 1) : 1;
  const c = (e.crop && typeof e.crop === "object" ? e.crop : {}) as Record<string, unknown>;
  const w = r4(clamp(num(c.w, 1), 0.01, 1));
  const h = r4(clamp(num(c.h, 1), 0.01, 1));
  const x = r4(clamp(num(c.x, 0), 0, 1 - w));
  const y = r4(clamp(num(c.y, 0), 0, 1 - h));
  if (turn === 0 && !mirror && x === 0 && y === 0 && w === 1 && h === 1) return null;
  return { turn, mirror, ratio, crop: { x, y, w, h } };
}

/// The picture's width ÷ height once turned: its own ratio for even turns,
/// the inverse for odd ones.
export function turnedAspect(edit: Pick<FigureEdit, "turn" | "ratio">): number {
  return edit.turn % 2 === 0 ? edit.ratio : 1 / edit.ratio;
}

/// The width ÷ height of what is drawn: the turned picture's, cut to the crop.
export function drawnAspect(edit: FigureEdit): number {
  return (turnedAspect(edit) * edit.crop.w) / edit.crop.h;
}

/// The edit after "Rotate left": a quarter turn back, the crop turned with it.
export function rotateLeft(edit: FigureEdit): FigureEdit {
  const { x, y, w, h } = edit.crop;
  return { ...edit, turn: (edit.turn + 3) % 4, crop: { x: y, y: 1 - x - w, w: h, h: w } };
}

/// The edit after "Rotate right": a quarter turn on, the crop turned with it.
export function rotateRight(edit: FigureEdit): FigureEdit {
  const { x, y, w, h } = edit.crop;
  return { ...edit, turn: (edit.turn + 1) % 4, crop: { x: 1 - y - h, y: x, w: h, h: w } };
}

/// The edit after "Mirror": left and right swapped as the reader sees them.
export function mirrorEdit(edit: FigureEdit): FigureEdit {
  const { x, w } = edit.crop;
  return { ...edit, turn: (4 - edit.turn) % 4, mirror: !edit.mirror, crop: { ...edit.crop, x: 1 - x - w } };
}

/// The edit after "Flip": top and bottom swapped as the reader sees them.
export function flipEdit(edit: FigureEdit): FigureEdit {
  const { y, h } = edit.crop;
  return { ...edit, turn: (6 - edit.turn) % 4, mirror: !edit.mirror, crop: { ...edit.crop, y: 1 - y - h } };
}

/// The largest crop whose drawn width ÷ height is `aspect`, centred on the
/// centre of `crop` and moved as little as it takes to lie inside the
/// picture; `turned` is the turned picture's width ÷ height.
export function shapedCrop(crop: Crop, aspect: number, turned: number): Crop {
  // In fractions of the picture a crop of this shape is `k` times as wide as high.
  const k = aspect / turned;
  const h = Math.min(1, 1 / k);
  const w = k * h;
  const cx = crop.x + crop.w / 2;
  const cy = crop.y + crop.h / 2;
  return { x: clamp(cx - w / 2, 0, 1 - w), y: clamp(cy - h / 2, 0, 1 - h), w, h };
}

/// The smallest side a crop may have, as a fraction of the picture.
export const leastCropSide = 0.05;

/// The crop moved by (dx, dy) fractions, kept inside the picture.
export function movedCrop(crop: Crop, dx: number, dy: number): Crop {
  return { ...crop, x: clamp(crop.x + dx, 0, 1 - crop.w), y: clamp(crop.y + dy, 0, 1 - crop.h) };
}

/// The grips of the crop frame, by the compass.
export type CropGrip = "nw" | "n" | "ne" | "e" | "se" | "s" | "sw" | "w";

/// The crop after its grip `grip` was dragged by (dx, dy) fractions: the
/// sides the grip holds follow, the others stay, no side gets shorter than
/// `leastCropSide` nor leaves the picture. With `k` (the chosen shape, as
/// width ÷ height in fractions of the picture) only the corners move the
/// crop, and it keeps that shape, anchored at the opposite corner.
export function resizedCrop(crop: Crop, grip: CropGrip, dx: number, dy: number, k?: number): Crop {
  const west = grip.includes("w");
  const east = grip.includes("e");
  const north = grip.startsWith("n");
  const south = grip.startsWith("s");
  if (k !== undefined) {
    if (!(west || east) || !(north || south)) return crop;
    // The anchor is the opposite corner; the width follows the larger pull.
    const ax = west ? crop.x + crop.w : crop.x;
    const ay = north ? crop.y + crop.h : crop.y;
    const roomW = west ? ax : 1 - ax;
    const roomH = north ? ay : 1 - ay;
    const pullW = crop.w + (west ? -dx : dx);
    const pullH = crop.h + (north ? -dy : dy);
    let w = Math.max(pullW, pullH * k);
    w = Math.min(w, roomW, roomH * k);
    w = Math.max(w, leastCropSide, leastCropSide * k);
    const h = w / k;
    return { x: west ? ax - w : ax, y: north ? ay - h : ay, w, h };
  }
  let { x, y, w, h } = crop;
  if (west) {
    const right = x + w;
    x = clamp(x + dx, 0, right - leastCropSide);
    w = right - x;
  } else if (east) w = clamp(w + dx, leastCropSide, 1 - x);
  if (north) {
    const bottom = y + h;
    y = clamp(y + dy, 0, bottom - leastCropSide);
    h = bottom - y;
  } else if (south) h = clamp(h + dy, leastCropSide, 1 - y);
  return { x, y, w, h };
}

/// How far an arrow key moves the crop: 0.005 of the picture, 0.05 with Shift.
export function arrowStep(shift: boolean): number {
  return shift ? 0.05 : 0.005;
}

/// The crop moved by an arrow key ("ArrowLeft" …); null for another key.
export function nudgedCrop(crop: Crop, key: string, shift: boolean): Crop | null {
  const step = arrowStep(shift);
  const by: Record<string, [number, number]> = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
  return Object.hasOwn(by, key) ? movedCrop(crop, by[key][0], by[key][1]) : null;
}

/// The crop mapped back onto the unturned picture, as a LaTeX trim reads it.
export function unturnedCrop(crop: Crop, turn: number): Crop {
  const { x, y, w, h } = crop;
  switch (((turn % 4) + 4) % 4) {
    case 1: return { x: y, y: 1 - x - w, w: h, h: w };
    case 2: return { x: 1 - x - w, y: 1 - y - h, w, h };
    case 3: return { x: 1 - y - h, y: x, w: h, h: w };
    default: return { x, y, w, h };
  }
}

/// The four trims LaTeX's `trim` takes for a crop of the turned picture, as
/// fractions of the unturned picture's width or height: left, bottom,
/// right and top; each rounded to four decimals and never negative.
export function trimOf(crop: Crop, turn: number): { left: number; bottom: number; right: number; top: number } {
  const c = unturnedCrop(crop, turn);
  const keep = (n: number) => Math.max(0, r4(n));
  return { left: keep(c.x), bottom: keep(1 - c.y - c.h), right: keep(1 - c.x - c.w), top: keep(c.y) };
}

/// What a figure's picture is drawn as, for sizing: a stretch (height ÷
/// width forced by the figure's `ratio`), an edited picture, or the
/// picture as it is (its natural height ÷ width, when it has loaded).
export type DrawnPicture =
  | { kind: "stretched"; stretch: number }
  | { kind: "edited"; edit: FigureEdit }
  | { kind: "plain"; natural: number | null };

/// The drawn height ÷ width; null while a plain picture's own size is unknown.
export function drawnShape(p: DrawnPicture): number | null {
  if (p.kind === "stretched") return p.stretch;
  if (p.kind === "edited") return 1 / drawnAspect(p.edit);
  return p.natural;
}

/// The widest, in pixels, a picture of this shape may be drawn so that it is
/// no taller than `highest` pixels; null when it may fill its width.
export function widestDrawn(highest: number, shape: number | null): number | null {
  return shape && shape > 0 ? highest / shape : null;
}

/// The largest share of the column, in percent, a picture of this shape may
/// take and still be no taller than `highest` (unzoomed pixels), on a column
/// `columnWidth` pixels wide at `zoom`.
export function fittingShare(highest: number, zoom: number, shape: number | null, columnWidth: number): number {
  if (!shape || shape <= 0 || columnWidth <= 0) return 100;
  return Math.min(100, (highest * zoom * 100) / (shape * columnWidth));
}

/// The width, in percent, a side-handle drag gives: `moved` pixels toward
/// the outside of the figure (right for the right handle, left for the
/// left), counted twice for a centred figure, which grows on both sides;
/// kept within 10 … `fitting` and rounded.
export function draggedWidth(start: number, moved: number, columnWidth: number, centred: boolean, fitting: number): number {
  const per = (100 / columnWidth) * (centred ? 2 : 1);
  return Math.round(clamp(start + moved * per, 10, Math.max(10, fitting)));
}

/// The stretch (drawn height ÷ width) a bottom-handle drag gives, from the
/// drawn height `startHeight` moved down by `moved` pixels on a picture
/// drawn `drawnWidth` wide: within 10 % … 1000 % of the picture's own
/// height ÷ width `own`, never taller than `highest` × `zoom`; null when it
/// changes the stretch `was` by less than 0.005. Rounded to 3 decimals.
export function draggedStretch(o: { startHeight: number; moved: number; drawnWidth: number; own: number; was: number; highest: number; zoom: number }): number | null {
  const wanted = (o.startHeight + o.moved) / o.drawnWidth;
  const top = Math.min(o.own * 10, (o.highest * o.zoom) / o.drawnWidth);
  const stretch = clamp(wanted, o.own * 0.1, Math.max(o.own * 0.1, top));
  if (Math.abs(stretch - o.was) < 0.005) return null;
  return Math.round(stretch * 1000) / 1000;
}

/// The width in percent a freshly compiled drawing takes: its own width
/// (in points) on a column `columnWidth` pixels wide, within 10 … 100.
export function drawingShare(widthPt: number, columnWidth: number): number {
  return Math.round(Math.min(100, Math.max(10, ((widthPt * 4) / 3 / columnWidth) * 100)));
}

/// The stretch a height in percent of the picture's own gives (100 is none).
export function stretchForPercent(own: number, percent: number): number | null {
  return percent === 100 ? null : Math.round(own * percent * 10) / 1000;
}
