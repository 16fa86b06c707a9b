/// A picture's own shape (height ÷ width) read from the first bytes of its
/// data URL, without drawing it: the wrap decision runs where nothing is
/// drawn (the export) and must give the page the same answer. A picture
/// whose header is not there (cut short, another format) has no shape;
/// reading never throws.

/// Bytes of a picture read at most: enough for a JPEG's frame header behind
/// its tables and a camera's metadata.
const headBytes = 128 * 1024;
/// Characters of an SVG read at most.
const svgChars = 8192;

const known = new Map<string, number | null>();
const knownLimit = 512;

/// The height ÷ width of the picture in `src`, or null when unknown.
export function pictureAspect(src: string): number | null {
  if (!src.startsWith("data:")) return null;
  const hit = known.get(src);
  if (hit !== undefined) return hit;
  let aspect: number | null = null;
  try {
    aspect = readAspect(src);
  } catch {
    aspect = null;
  }
  if (aspect !== null && !(Number.isFinite(aspect) && aspect > 0)) aspect = null;
  if (known.size >= knownLimit) known.clear();
  known.set(src, aspect);
  return aspect;
}

function readAspect(src: string): number | null {
  const comma = src.indexOf(",");
  if (comma < 0) return null;
  const head = src.slice(5, comma).toLowerCase();
  const body = src.slice(comma + 1);
  const base64 = head.split(";").includes("base64");
  if (head.startsWith("image/svg")) {
    const text = base64 ? bytesToText(decodeBase64(body, svgChars * 4)) : safeDecodeURI(body.slice(0, svgChars * 3));
    return svgAspect(text.slice(0, svgChars));
  }
  if (!base64) return null;
  return bitmapAspect(decodeBase64(body, headBytes));
}

function safeDecodeURI(s: string): string {
  try {
    return decodeURIComponent(s);
  } catch {
    // A cut in the middle of an escape: decode up to the last whole one.
    const cut = s.lastIndexOf("%");
    try {
      return decodeURIComponent(s.slice(0, cut));
    } catch {
      return s;
    }
  }
}

function bytesToText(b: Uint8Array): string {
  return new TextDecoder("utf-8", { fatal: false }).decode(b);
}

/// Decodes at most `limit` bytes of a base64 text (blanks ignored).
function decodeBase64(text: string, limit: number): Uint8Array {
  const chars = Math.ceil(limit / 3) * 4;
  let s = text.slice(0, chars + 64).replace(/[^A-Za-z0-9+/]/g, "").slice(0, chars);
  s = s.slice(0, s.length - (s.length % 4));
  const bin = atob(s);
  const out = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
  return out;
}

const ascii = (b: Uint8Array, at: number, n: number) => String.fromCharCode(...b.subarray(at, at + n));
const be16 = (b: Uint8Array, at: number) => (b[at] << 8) | b[at + 1];
const le16 = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8);
const le24 = (b: Uint8Array, at: number) => b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);

function shape(width: number, height: number): number | null {
  return width > 0 && height > 0 ? height / width : null;
}

/// PNG, GIF, WebP or JPEG; null for anything else or a header cut short.
export function bitmapAspect(b: Uint8Array): number | null {
  if (b.length >= 24 && b[0] === 0x89 && ascii(b, 1, 3) === "PNG" && ascii(b, 12, 4) === "IHDR") {
    const w = ((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]) >>> 0;
    const h = ((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]) >>> 0;
    return shape(w, h);
  }
  if (b.length >= 10 && (ascii(b, 0, 6) === "GIF87a" || ascii(b, 0, 6) === "GIF89a")) return shape(le16(b, 6), le16(b, 8));
  if (b.length >= 16 && ascii(b, 0, 4) === "RIFF" && ascii(b, 8, 4) === "WEBP") return webpAspect(b);
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) return jpegAspect(b);
  return null;
}

function webpAspect(b: Uint8Array): number | null {
  const chunk = ascii(b, 12, 4);
  if (chunk === "VP8 " && b.length >= 30) {
    // The key frame's start code, then 14-bit width and height.
    if (b[23] !== 0x9d || b[24] !== 0x01 || b[25] !== 0x2a) return null;
    return shape(le16(b, 26) & 0x3fff, le16(b, 28) & 0x3fff);
  }
  if (chunk === "VP8L" && b.length >= 25) {
    if (b[20] !== 0x2f) return null;
    const bits = (b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24)) >>> 0;
    return shape((bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1);
  }
  if (chunk === "VP8X" && b.length >= 30) return shape(le24(b, 24) + 1, le24(b, 27) + 1);
  return null;
}

/// The first start-of-frame marker (0xC0–0xCF less the Huffman table 0xC4,
/// the reserved 0xC8 and the arithmetic table 0xCC) gives the size; every
/// other segment is skipped by its length.
function jpegAspect(b: Uint8Array): number | null {
  let at = 2;
  while (at + 4 <= b.length) {
    if (b[at] !== 0xff) return null;
    let marker = b[at + 1];
    while (marker === 0xff && at + 2 < b.length) {
      at++;
      marker = b[at + 1];
    }
    if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    if (marker === 0xd9 || marker === 0xda) return null;
    if (at + 4 > b.length) return null;
    const length = be16(b, at + 2);
    if (length < 2) return null;
    if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      if (at + 9 > b.length) return null;
      return shape(be16(b, at + 7), be16(b, at + 5));
    }
    at += 2 + length;
  }
  return null;
}

/// The `viewBox` size of the outermost `<svg>`, else its `width` and
/// `height` (numbers with or without a unit; percentages say nothing).
export function svgAspect(text: string): number | null {
  const open = /<svg\b([^>]*)>/i.exec(text);
  if (!open) return null;
  const attrs = open[1];
  const read = (name: string): string | null => {
    const m = new RegExp(`(?:^|\\s)${name}\\s*=\\s*(?:"([^"]*)"|'([^']*)')`, "i").exec(attrs);
    return m ? (m[1] ?? m[2]) : null;
  };
  const box = read("viewBox");
  if (box !== null) {
    const n = box.trim().split(/[\s,]+/).map(Number);
    if (n.length === 4 && n.every(Number.isFinite)) {
      const a = shape(n[2], n[3]);
      if (a !== null) return a;
    }
  }
  const length = (v: string | null): number => {
    if (v === null || /%\s*$/.test(v)) return NaN;
    const m = /^\s*([0-9]*\.?[0-9]+(?:e[+-]?\d+)?)\s*(px|pt|pc|mm|cm|in|em|ex)?\s*$/i.exec(v);
    if (!m) return NaN;
    const per: Record<string, number> = { px: 1, pt: 4 / 3, pc: 16, mm: 96 / 25.4, cm: 96 / 2.54, in: 96, em: 16, ex: 8 };
    return Number(m[1]) * (per[(m[2] ?? "px").toLowerCase()] ?? 1);
  };
  const w = length(read("width"));
  const h = length(read("height"));
  return Number.isFinite(w) && Number.isFinite(h) ? shape(w, h) : null;
}
