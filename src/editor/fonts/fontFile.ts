/// Reads a font file the user adds or the program downloads for what the
/// font code needs of it: family, weight and slope, the scripts it covers,
/// whether it can place Hebrew points, whether it is variable; and packs it
/// as a data URL. TrueType and OpenType (also Apple's "true") and WOFF 1.0
/// are read; WOFF2 is taken on its name alone. Only the table directory,
/// `name`, `cmap`, `OS/2`, `GPOS` and the presence of `fvar` are touched,
/// and nothing in the file is ever run or changed.
import type { FontFile } from "./catalogue";

export interface FontFacts {
  family: string;
  weight: number;
  italic: boolean;
  latin: boolean;
  hebrew: boolean;
  arabic: boolean;
  vowels: boolean;
  variable: boolean;
}

export interface ParsedFont {
  facts: FontFacts;
  file: FontFile;
}

/// Unpacks one zlib stream; refuses (throws) when the output would exceed
/// `limit` bytes or the stream is broken.
export type Inflate = (bytes: Uint8Array, limit: number) => Promise<Uint8Array>;

/// A file larger than this is not read: one chosen file must not fill the
/// page's memory.
export const MAX_FONT_BYTES = 64 * 1024 * 1024;

const TYPES: Readonly<Record<string, string>> = { ttf: "font/ttf", otf: "font/otf", woff: "font/woff", woff2: "font/woff2" };

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

const LATIN = [...range(0x41, 0x5a), ...range(0x61, 0x7a)];
const HEBREW_LETTERS = range(0x5d0, 0x5ea);
const HEBREW_POINTS = [...range(0x5b0, 0x5bc), 0x5c1, 0x5c2, 0x5c7];
const ARABIC = [...range(0x627, 0x63a), ...range(0x641, 0x64a)];
const TEST_SETS = [LATIN, HEBREW_LETTERS, HEBREW_POINTS, ARABIC];

class FontReadError extends Error {}

const tagAt = (view: DataView, at: number) =>
  String.fromCharCode(view.getUint8(at), view.getUint8(at + 1), view.getUint8(at + 2), view.getUint8(at + 3));

interface TableEntry {
  offset: number;
  length: number;
}

/// The tables of a plain font file by tag; a later record with a repeated
/// tag replaces the earlier one. A table reaching past the file's end makes
/// the file unreadable.
export function tableDirectory(view: DataView): Map<string, TableEntry> {
  const count = view.getUint16(4);
  const tables = new Map<string, TableEntry>();
  for (let i = 0; i < count; i++) {
    const at = 12 + 16 * i;
    const offset = view.getUint32(at + 8);
    const length = view.getUint32(at + 12);
    if (offset + length > view.byteLength) throw new FontReadError("table past the end");
    tables.set(tagAt(view, at), { offset, length });
  }
  return tables;
}

function utf16(view: DataView, at: number, length: number): string {
  let s = "";
  for (let i = 0; i + 2 <= length; i += 2) s += String.fromCharCode(view.getUint16(at + i));
  return s;
}

function bytesAsText(view: DataView, at: number, length: number): string {
  let s = "";
  for (let i = 0; i < length; i++) s += String.fromCharCode(view.getUint8(at + i));
  return s;
}

export function readFamilyName(view: DataView, table: number): string {
  const count = view.getUint16(table + 2);
  const strings = table + view.getUint16(table + 4);
  // Records are chosen first and only the chosen one is decoded: a table
  // of many long names costs no more than one of few.
  const found: { id: number; english: boolean; platform: number; start: number; length: number }[] = [];
  for (let i = 0; i < count; i++) {
    const at = table + 6 + 12 * i;
    const platform = view.getUint16(at);
    const language = view.getUint16(at + 4);
    const id = view.getUint16(at + 6);
    if ((id !== 1 && id !== 16) || platform > 3 || platform === 2) continue;
    const english = (platform === 1 && language === 0) || (platform === 3 && language === 1033) || platform === 0;
    found.push({ id, english, platform, start: strings + view.getUint16(at + 10), length: view.getUint16(at + 8) });
  }
  const pick = (id: number, english: boolean) => found.find((r) => r.id === id && (!english || r.english));
  const chosen = pick(16, true) ?? pick(16, false) ?? pick(1, true) ?? pick(1, false);
  if (!chosen) return "";
  const { platform, start, length } = chosen;
  return (platform === 1 ? bytesAsText(view, start, length) : utf16(view, start, length)).trim();
}

function chooseCmapSubtable(view: DataView, table: number): { at: number; format: number } | undefined {
  const count = view.getUint16(table + 2);
  let four: number | undefined;
  for (let i = 0; i < count; i++) {
    const rec = table + 4 + 8 * i;
    const platform = view.getUint16(rec);
    const encoding = view.getUint16(rec + 2);
    const at = table + view.getUint32(rec + 4);
    const format = view.getUint16(at);
    if (format === 12 && (platform === 3 || platform === 0)) return { at, format };
    if (format === 4 && four === undefined && (platform === 0 || (platform === 3 && encoding === 1))) four = at;
  }
  return four === undefined ? undefined : { at: four, format: 4 };
}

/// The glyph of each code point (sorted, ascending) in a format-12 map, in
/// one walk over its groups; a code point keeps the first group holding it.
function format12Glyphs(view: DataView, at: number, groups: number, codes: readonly number[]): Map<number, number> {
  const glyphs = new Map<number, number>();
  for (let g = 0; g < groups && glyphs.size < codes.length; g++) {
    const group = at + 16 + 12 * g;
    const start = view.getUint32(group);
    const end = view.getUint32(group + 4);
    let lo = 0;
    let hi = codes.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (codes[mid] < start) lo = mid + 1;
      else hi = mid;
    }
    for (let i = lo; i < codes.length && codes[i] <= end; i++) {
      if (!glyphs.has(codes[i])) glyphs.set(codes[i], view.getUint32(group + 8) + codes[i] - start);
    }
  }
  return glyphs;
}

function format4Glyph(view: DataView, at: number, code: number): number {
  if (code > 0xffff) return 0;
  const segments = view.getUint16(at + 6) >> 1;
  const ends = at + 14;
  const starts = ends + 2 * segments + 2;
  const deltas = starts + 2 * segments;
  const rangeOffsets = deltas + 2 * segments;
  for (let s = 0; s < segments; s++) {
    if (view.getUint16(ends + 2 * s) < code) continue;
    const start = view.getUint16(starts + 2 * s);
    if (start > code) return 0;
    const delta = view.getInt16(deltas + 2 * s);
    const rangeAt = rangeOffsets + 2 * s;
    const rangeOffset = view.getUint16(rangeAt);
    if (rangeOffset === 0) return (code + delta) & 0xffff;
    const value = view.getUint16(rangeAt + rangeOffset + 2 * (code - start));
    return value === 0 ? 0 : (value + delta) & 0xffff;
  }
  return 0;
}

/// For each code point, whether the character map gives it a glyph. The
/// subtable is chosen over all the map's records, never the first one met.
export function cmapCovers(view: DataView, table: number, codes: readonly number[]): boolean[] {
  const sub = chooseCmapSubtable(view, table);
  if (!sub) return codes.map(() => false);
  if (sub.format === 12) {
    const groups = view.getUint32(sub.at + 12);
    // The whole group array must lie in the file before it is walked.
    if (sub.at + 16 + 12 * groups > view.byteLength) throw new FontReadError("cmap groups past the end");
    const glyphs = format12Glyphs(view, sub.at, groups, [...new Set(codes)].sort((a, b) => a - b));
    return codes.map((code) => (glyphs.get(code) ?? 0) !== 0);
  }
  return codes.map((code) => format4Glyph(view, sub.at, code) !== 0);
}

/// Feature indices read at most, over all language systems: real fonts
/// read a few hundred; a file whose script and language records all point
/// at one long list would otherwise hold the page for hours.
const FEATURE_READS = 1 << 20;

export function gposFeatures(view: DataView, table: number, script: string): Set<string> {
  const scripts = table + view.getUint16(table + 4);
  const features = table + view.getUint16(table + 6);
  const tags = new Set<string>();
  const seen = new Set<number>();
  let reads = 0;
  const languageSystem = (at: number) => {
    if (seen.has(at)) return;
    seen.add(at);
    const required = view.getUint16(at + 2);
    if (required !== 0xffff) tags.add(tagAt(view, features + 2 + 6 * required));
    const count = view.getUint16(at + 4);
    reads += count;
    if (reads > FEATURE_READS) throw new FontReadError("GPOS language systems too many");
    for (let i = 0; i < count; i++) tags.add(tagAt(view, features + 2 + 6 * view.getUint16(at + 6 + 2 * i)));
  };
  const scriptTables = new Set<number>();
  const count = view.getUint16(scripts);
  for (let i = 0; i < count; i++) {
    const rec = scripts + 2 + 6 * i;
    const tag = tagAt(view, rec);
    if (tag !== script && tag !== "DFLT") continue;
    const scriptTable = scripts + view.getUint16(rec + 4);
    if (scriptTables.has(scriptTable)) continue;
    scriptTables.add(scriptTable);
    const defaultLang = view.getUint16(scriptTable);
    if (defaultLang !== 0) languageSystem(scriptTable + defaultLang);
    const langs = view.getUint16(scriptTable + 2);
    for (let j = 0; j < langs; j++) languageSystem(scriptTable + view.getUint16(scriptTable + 4 + 6 * j + 4));
  }
  return tags;
}

function viewOf(bytes: Uint8Array): DataView {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

export function readFontFacts(bytes: Uint8Array): FontFacts | undefined {
  try {
    const view = viewOf(bytes);
    const tables = tableDirectory(view);
    const name = tables.get("name");
    const cmap = tables.get("cmap");
    if (!name || !cmap) return undefined;
    const family = readFamilyName(view, name.offset);
    if (!family) return undefined;
    const os2 = tables.get("OS/2");
    const weight = os2 ? view.getUint16(os2.offset + 4) || 400 : 400;
    const italic = os2 ? (view.getUint16(os2.offset + 62) & 1) === 1 : false;
    const covered = cmapCovers(view, cmap.offset, TEST_SETS.flat());
    const flags: boolean[] = [];
    let at = 0;
    for (const set of TEST_SETS) {
      flags.push(covered.slice(at, at + set.length).every(Boolean));
      at += set.length;
    }
    const [latin, hebrew, points, arabic] = flags;
    const gpos = tables.get("GPOS");
    const vowels = hebrew && points && !!gpos && gposFeatures(view, gpos.offset, "hebr").has("mark");
    return { family, weight, italic, latin, hebrew, arabic, vowels, variable: tables.has("fvar") };
  } catch (e) {
    if (e instanceof RangeError || e instanceof FontReadError) return undefined;
    throw e;
  }
}

const SFNT_TAGS = new Set(["\u0000\u0001\u0000\u0000", "OTTO", "true"]);

/// The bytes of a plain font file: the file itself, or a WOFF 1.0 file
/// unpacked. A WOFF whose directory runs past its end, or whose table does
/// not inflate, throws; `readFontFile` turns that into "not readable".
export async function toSfnt(bytes: Uint8Array, inflate: Inflate): Promise<Uint8Array | undefined> {
  if (bytes.byteLength < 12) return undefined;
  const view = viewOf(bytes);
  const tag = tagAt(view, 0);
  if (SFNT_TAGS.has(tag)) return bytes;
  if (tag !== "wOFF") return undefined;
  const flavor = view.getUint32(4);
  const count = view.getUint16(12);
  const tables: { tag: string; data: Uint8Array }[] = [];
  let total = 12 + 16 * count;
  for (let i = 0; i < count; i++) {
    const at = 44 + 20 * i;
    const tableTag = tagAt(view, at);
    const offset = view.getUint32(at + 4);
    const compressed = view.getUint32(at + 8);
    const original = view.getUint32(at + 12);
    if (offset + compressed > bytes.byteLength) throw new FontReadError("WOFF table past the end");
    const stored = bytes.subarray(offset, offset + compressed);
    const data = compressed < original ? await inflate(stored, Math.min(original, MAX_FONT_BYTES - total)) : stored;
    total += (data.byteLength + 3) & ~3;
    if (total > MAX_FONT_BYTES) throw new FontReadError("WOFF unpacks too large");
    tables.push({ tag: tableTag, data });
  }
  const out = new Uint8Array(total);
  const outView = viewOf(out);
  outView.setUint32(0, flavor);
  outView.setUint16(4, count);
  let at = 12 + 16 * count;
  tables.forEach((table, i) => {
    const rec = 12 + 16 * i;
    for (let k = 0; k < 4; k++) out[rec + k] = table.tag.charCodeAt(k);
    outView.setUint32(rec + 8, at);
    outView.setUint32(rec + 12, table.data.byteLength);
    out.set(table.data, at);
    at += (table.data.byteLength + 3) & ~3;
  });
  return out;
}

/// The page's inflate: the platform's decompression stream in its zlib
/// ("deflate") form, stopped as soon as it passes the limit.
export const streamInflate: Inflate = async (bytes, limit) => {
  const stream = new Blob([bytes as BlobPart]).stream().pipeThrough(new DecompressionStream("deflate"));
  const reader = stream.getReader();
  const parts: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > limit) {
      await reader.cancel();
      throw new FontReadError("table inflates past its size");
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.byteLength;
  }
  return out;
};

const PIECE = 32768;

export function fontDataUrl(bytes: Uint8Array, extension: string): string {
  const type = TYPES[extension.toLowerCase()] ?? "font/ttf";
  const pieces: string[] = [];
  for (let at = 0; at < bytes.byteLength; at += PIECE) {
    pieces.push(String.fromCharCode(...bytes.subarray(at, at + PIECE)));
  }
  return `data:${type};base64,${btoa(pieces.join(""))}`;
}

const WOFF2_STYLE = /[-_](regular|bold|italic|bolditalic|medium|light|semibold|black)$/i;

function woff2Facts(stem: string): FontFacts {
  const family = stem.replace(WOFF2_STYLE, "").replace(/[-_]+/g, " ");
  return {
    family,
    weight: /bold/i.test(stem) ? 700 : 400,
    italic: /italic|oblique/i.test(stem),
    latin: true, hebrew: false, arabic: false, vowels: false, variable: false,
  };
}

/// The facts and the file of a font the user chose or the program fetched;
/// nothing when it is not a font this program can read.
export async function readFontFile(name: string, bytes: Uint8Array, inflate: Inflate = streamInflate): Promise<ParsedFont | undefined> {
  const dot = name.lastIndexOf(".");
  const extension = dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
  if (!Object.hasOwn(TYPES, extension)) return undefined;
  if (bytes.byteLength > MAX_FONT_BYTES) return undefined;
  let facts: FontFacts | undefined;
  if (extension === "woff2") {
    facts = woff2Facts(name.slice(0, dot));
  } else {
    let plain: Uint8Array | undefined;
    try {
      plain = await toSfnt(bytes, inflate);
    } catch {
      // A broken WOFF is one unreadable file, not a failure of the caller's
      // whole list.
      return undefined;
    }
    facts = plain && readFontFacts(plain);
  }
  if (!facts) return undefined;
  const file: FontFile = { weight: facts.weight, italic: facts.italic, data: fontDataUrl(bytes, extension) };
  if (facts.variable) file.variable = true;
  return { facts, file };
}
