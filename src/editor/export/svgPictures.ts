/// SVG pictures for a LaTeX compilation: XeLaTeX cannot include an SVG,
/// so the page draws each one on a canvas and ships it as the PNG the
/// source names (the writer gives an SVG picture a ".png" file name).

/// One file of a compilation (the shape `compile_tex_pdf` takes).
interface TexFile {
  name: string;
  text?: string;
  data_url?: string;
}

export const isSvgDataUrl = (url: string) => /^data:image\/svg\+xml[;,]/i.test(url);

/// The text of an SVG data URL, base64 or percent-encoded; null when it
/// cannot be decoded.
export function svgText(dataUrl: string): string | null {
  const comma = dataUrl.indexOf(",");
  if (comma < 0) return null;
  const head = dataUrl.slice(0, comma);
  const body = dataUrl.slice(comma + 1);
  try {
    if (/;base64$/i.test(head)) return new TextDecoder().decode(Uint8Array.from(atob(body.replace(/\s+/g, "")), (c) => c.charCodeAt(0)));
    return decodeURIComponent(body);
  } catch {
    return null;
  }
}

/// The picture's height over its width, read from its own root element:
/// its `viewBox`, else its `width` and `height` when both are plain
/// numbers (or in px); null when it says neither.
export function svgProportion(text: string): number | null {
  const root = /<svg\b[^>]*>/i.exec(text)?.[0];
  if (!root) return null;
  const attr = (name: string) => new RegExp(`\\s${name}\\s*=\\s*(["'])(.*?)\\1`, "i").exec(root)?.[2] ?? null;
  const box = attr("viewBox")?.trim().split(/[\s,]+/).map(Number);
  if (box && box.length === 4 && box.every(Number.isFinite) && box[2] > 0 && box[3] > 0) return box[3] / box[2];
  const length = (v: string | null) => (v && /^\s*\d+(\.\d+)?\s*(px)?\s*$/.test(v) ? parseFloat(v) : NaN);
  const w = length(attr("width"));
  const h = length(attr("height"));
  return w > 0 && h > 0 ? h / w : null;
}

/// The size a picture is drawn at: its natural width (1000 when it
/// reports none) and height (its natural height, else the width times its
/// own proportion, else times 0.75), on a canvas scaled by min(4, 4000 ÷
/// width) so that it stays sharp when LaTeX enlarges it.
export function rasterSize(natural: { width: number; height: number }, proportion: number | null): { width: number; height: number; scale: number } {
  const width = natural.width > 0 ? natural.width : 1000;
  const height = natural.height > 0 ? natural.height : width * (proportion ?? 0.75);
  return { width, height, scale: Math.min(4, 4000 / width) };
}

/// Draws an SVG data URL on a canvas and gives the PNG data URL.
export async function svgToPng(dataUrl: string): Promise<string> {
  const image = new Image();
  await new Promise<void>((resolve, reject) => {
    image.onload = () => resolve();
    image.onerror = () => reject(new Error("the picture does not load"));
    image.src = dataUrl;
  });
  const text = svgText(dataUrl);
  const { width, height, scale } = rasterSize({ width: image.naturalWidth, height: image.naturalHeight }, text ? svgProportion(text) : null);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no canvas to draw on");
  context.scale(scale, scale);
  context.drawImage(image, 0, 0, width, height);
  return canvas.toDataURL("image/png");
}

/// The files with every SVG picture drawn to PNG, in their order; `draw`
/// is the canvas drawing, or a stand-in under test. Fails naming the
/// first picture that cannot be drawn.
export async function drawnPictures(files: readonly TexFile[], draw: (dataUrl: string) => Promise<string> = svgToPng): Promise<TexFile[]> {
  const out: TexFile[] = [];
  for (const f of files) {
    if (f.data_url === undefined || f.text !== undefined || !isSvgDataUrl(f.data_url)) {
      out.push(f);
      continue;
    }
    let png: string;
    try {
      png = await draw(f.data_url);
    } catch (e) {
      throw new PictureNotDrawn(f.name, e);
    }
    if (!/^data:image\/png;base64,./.test(png)) throw new PictureNotDrawn(f.name, new Error("no picture came of it"));
    out.push({ name: f.name, data_url: png });
  }
  return out;
}

/// An SVG picture the page could not draw; `name` is its file name.
export class PictureNotDrawn extends Error {
  constructor(readonly picture: string, readonly reason: unknown) {
    super(`The picture ${picture} could not be drawn: ${reason instanceof Error ? reason.message : String(reason)}`);
  }
}
