/// The shadow of a sheet of paper, drawn once per face as a picture (a box
/// shadow on every sheet would cost every keystroke's frame): two shadows,
/// a close one and a soft wide one, 64 px around a rectangle with 3 px
/// corners. The picture is a small one, cut in nine (`shadowSlice` from each
/// side): each sheet's frame of shadow takes its corners as they are and
/// stretches its edges along the sheet's sides. Along a side, away from the
/// corners, a shadow is the same at every point, so the stretched picture
/// is the one a whole sheet would cast, at a small part of the cost of
/// drawing (and encoding) a picture as large as the sheet.

/// How far the picture reaches beyond the sheet on every side.
export const shadowReach = 64;

/// How far each corner piece reaches inside the sheet's side: beyond it the
/// shadow along a side no longer changes (the wide shadow's blur and offset
/// fall well within it).
const cornerInside = 64;

/// The picture's slice, from each of its sides, that stands at a corner as
/// drawn.
export const shadowSlice = shadowReach + cornerInside;

/// The run of each side between the corner pieces, stretched along the sheet.
const sideRun = 8;

export type PaperFace = "light" | "dark";

// The two shadows of each face: offset down, blur and colour.
const shadows: Record<PaperFace, readonly { y: number; blur: number; color: string }[]> = {
  light: [
    { y: 1, blur: 3, color: "rgba(28, 32, 36, 0.10)" },
    { y: 8, blur: 28, color: "rgba(28, 32, 36, 0.08)" },
  ],
  dark: [
    { y: 1, blur: 3, color: "rgba(0, 0, 0, 0.45)" },
    { y: 8, blur: 28, color: "rgba(0, 0, 0, 0.35)" },
  ],
};

const drawn = new Map<string, string>();

/// The picture (a data address) of a sheet's shadow, or null where the page
/// cannot draw (no canvas).
export function paperShadow(face: PaperFace, doc: Document = document): string | null {
  const known = drawn.get(face);
  if (known) return known;
  const canvas = doc.createElement("canvas");
  const side = 2 * shadowSlice + sideRun;
  canvas.width = side;
  canvas.height = side;
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (!ctx) return null;
  const sheet = side - 2 * shadowReach;
  for (const s of shadows[face]) {
    ctx.save();
    ctx.shadowColor = s.color;
    ctx.shadowBlur = s.blur;
    ctx.shadowOffsetY = s.y;
    ctx.fillStyle = "#000";
    ctx.beginPath();
    ctx.roundRect(shadowReach, shadowReach, sheet, sheet, 3);
    ctx.fill();
    ctx.restore();
  }
  // Only the shadow stays: the sheet itself is drawn by the sheet.
  ctx.globalCompositeOperation = "destination-out";
  ctx.beginPath();
  ctx.roundRect(shadowReach, shadowReach, sheet, sheet, 3);
  ctx.fill();
  const url = canvas.toDataURL("image/png");
  drawn.set(face, url);
  return url;
}
