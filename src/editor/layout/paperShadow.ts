/// The shadow of a sheet of paper, drawn once per paper size and face as a
/// picture (a box shadow on every sheet would cost every keystroke's frame):
/// two shadows, a close one and a soft wide one, 64 px around a rectangle
/// with 3 px corners. The sheet layer stretches it behind each sheet.

/// How far the picture reaches beyond the sheet on every side.
export const shadowReach = 64;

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
export function paperShadow(width: number, height: number, face: PaperFace, doc: Document = document): string | null {
  const key = `${Math.round(width)}x${Math.round(height)}:${face}`;
  const known = drawn.get(key);
  if (known) return known;
  const canvas = doc.createElement("canvas");
  canvas.width = Math.round(width) + 2 * shadowReach;
  canvas.height = Math.round(height) + 2 * shadowReach;
  let ctx: CanvasRenderingContext2D | null = null;
  try {
    ctx = canvas.getContext("2d");
  } catch {
    ctx = null;
  }
  if (!ctx) return null;
  for (const s of shadows[face]) {
    ctx.save();
    ctx.shadowColor = s.color;
    ctx.shadowBlur = s.blur;
    ctx.shadowOffsetY = s.y;
    ctx.fillStyle = "#000";
    ctx.beginPath();
    ctx.roundRect(shadowReach, shadowReach, Math.round(width), Math.round(height), 3);
    ctx.fill();
    ctx.restore();
  }
  // Only the shadow stays: the sheet itself is drawn by the sheet.
  ctx.globalCompositeOperation = "destination-out";
  ctx.beginPath();
  ctx.roundRect(shadowReach, shadowReach, Math.round(width), Math.round(height), 3);
  ctx.fill();
  const url = canvas.toDataURL("image/png");
  drawn.set(key, url);
  return url;
}
