/// The document settings: the attributes of the `doc` node, their defaults,
/// and the readers that turn whatever is stored into a typed value (a value
/// that is missing or of the wrong kind reads as the default).
import { faceFromSetting } from "../fonts/catalogue";
import { builtInFaces, defaultBullets, type DocClass, type Margins, type ModuleId } from "./tables";
import { textLanguages } from "./textLanguages";

export type Columns = 1 | 2 | 3;
export type LineSpacing = "single" | "onehalf" | "double" | number;
export type BlockSpaceKind = "paragraph" | "heading" | "formula" | "figure";
export type BlockSpace = Partial<Record<BlockSpaceKind, number>>;
export type CaptionKind = "figure" | "table" | "listing" | "algorithm";
export type KindColorSetting = "headingColor" | "tableColor" | "noteColor";

/// The typed settings of a document.
/// How paragraphs are set apart: by a blank space, or by indenting their first line.
export const paraSepKinds = Object.freeze(["skip", "indent"] as const);
/// The deepest heading level that is numbered, and that is listed in the contents.
export const numberDepths = Object.freeze([1, 2, 3, 4] as const);
export const listDepths = Object.freeze([2, 3, 4, 5] as const);

export interface DocSettings {
  columns: Columns;
  functions: string;
  sync: string;
  shares: string;
  docClass: DocClass;
  modules: ModuleId[];
  branchesOff: string[];
  comments: unknown[];
  citeStyle: "numeric" | "authoryear";
  pageNumbers: boolean;
  runningHead: boolean;
  qedFilled: boolean;
  numberByKind: boolean;
  lineNumbers: boolean;
  footnotes: "foot" | "end";
  docLanguage: "auto" | "en" | "he" | "ar";
  /// The language of a left-to-right document's text as LaTeX sets it (its
  /// captions and dates): a key of `textLanguages`, or null for English.
  textLanguage: string | null;
  captionNames: Partial<Record<CaptionKind, string>> | null;
  /// A spacing value: a number of added points, or a text "1.5x" or "18pt".
  mathRowGap: number | string;
  preamble: string;
  docFace: string;
  docFaceHe: string | null;
  docFaceAr: string | null;
  fonts: FontRecord[] | null;
  codeTheme: unknown | null;
  bullets: string[];
  fontSize: 10 | 11 | 12;
  lineSpacing: LineSpacing;
  paraSep: (typeof paraSepKinds)[number];
  docAlign: "default" | "left" | "center" | "right" | "justify";
  formulaColor: string | null;
  headingColor: string | null;
  tableColor: string | null;
  noteColor: string | null;
  blockSpace: BlockSpace | null;
  textLook: "tessarel" | "latex";
  lookFace: boolean;
  numberDepth: (typeof numberDepths)[number];
  listDepth: (typeof listDepths)[number];
  paper: string;
  paperWidth: number;
  paperHeight: number;
  landscape: boolean;
  twoSided: boolean;
  margins: Margins | null;
}

/// A font record as the font catalogue keeps it; only `family` is read here.
export interface FontRecord {
  family: string;
  [key: string]: unknown;
}

export type SettingName = keyof DocSettings;

/// Defaults of all 44 settings, in the order the attributes are declared.
export const settingDefaults: Readonly<DocSettings> = Object.freeze({
  columns: 1,
  functions: "",
  sync: "",
  shares: "",
  docClass: "auto",
  modules: [],
  branchesOff: [],
  comments: [],
  citeStyle: "numeric",
  pageNumbers: true,
  runningHead: false,
  qedFilled: false,
  numberByKind: false,
  lineNumbers: false,
  footnotes: "foot",
  docLanguage: "auto",
  textLanguage: null,
  captionNames: null,
  mathRowGap: 0,
  preamble: "",
  docFace: "georgia",
  docFaceHe: null,
  docFaceAr: null,
  fonts: null,
  codeTheme: null,
  bullets: [],
  fontSize: 12,
  lineSpacing: "single",
  paraSep: "skip",
  docAlign: "default",
  formulaColor: null,
  headingColor: null,
  tableColor: null,
  noteColor: null,
  blockSpace: null,
  textLook: "tessarel",
  lookFace: false,
  numberDepth: 4,
  listDepth: 4,
  paper: "a4",
  paperWidth: 210,
  paperHeight: 297,
  landscape: false,
  twoSided: false,
  margins: null,
} satisfies DocSettings);

export const settingNames = Object.keys(settingDefaults) as SettingName[];

const oneOf = <T extends string | number>(values: readonly T[]) => (v: unknown): T | undefined =>
  values.includes(v as T) ? (v as T) : undefined;
const bool = (v: unknown) => (typeof v === "boolean" ? v : undefined);
const str = (v: unknown) => (typeof v === "string" ? v : undefined);
const strOrNull = (v: unknown) => (v === null ? null : typeof v === "string" && v !== "" ? v : undefined);
const finite = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : undefined);
const strings = (v: unknown) => (Array.isArray(v) && v.every((x) => typeof x === "string") ? [...v] : undefined);
const colorWord = (v: unknown) => (v === null ? null : typeof v === "string" && /^[a-z]+$/.test(v) ? v : undefined);

function readMargins(v: unknown): Margins | null | undefined {
  if (v === null) return null;
  if (!v || typeof v !== "object") return undefined;
  const m = v as Record<string, unknown>;
  const sides = ["top", "bottom", "left", "right"] as const;
  if (!sides.every((s) => typeof m[s] === "number" && Number.isFinite(m[s] as number))) return undefined;
  return { top: m.top as number, bottom: m.bottom as number, left: m.left as number, right: m.right as number };
}

function readCaptionNames(v: unknown): DocSettings["captionNames"] | undefined {
  if (v === null) return null;
  if (!v || typeof v !== "object" || Array.isArray(v)) return undefined;
  const out: Partial<Record<CaptionKind, string>> = {};
  for (const k of ["figure", "table", "listing", "algorithm"] as const) {
    const w = (v as Record<string, unknown>)[k];
    if (typeof w === "string" && w.trim() !== "") out[k] = w;
  }
  return Object.keys(out).length ? out : null;
}

function readBlockSpace(v: unknown): BlockSpace | null | undefined {
  if (v === null) return null;
  if (!v || typeof v !== "object" || Array.isArray(v)) return undefined;
  const out: BlockSpace = {};
  for (const k of ["paragraph", "heading", "formula", "figure"] as const) {
    const n = (v as Record<string, unknown>)[k];
    if (typeof n === "number" && Number.isFinite(n)) out[k] = n;
  }
  return Object.keys(out).length ? out : null;
}

function readFonts(v: unknown): FontRecord[] | null | undefined {
  if (v === null) return null;
  if (!Array.isArray(v)) return undefined;
  const list = v.filter((r) => r && typeof r === "object" && typeof r.family === "string") as FontRecord[];
  return list.length ? list : null;
}

const themeColors = ["background", "text", "keyword", "command", "string", "number", "comment"];

/// A program colour theme {preset, colors}; a custom one needs all seven
/// colours as "#" and six hex digits, else it reads as none.
function readCodeTheme(v: unknown): unknown | null | undefined {
  if (v === null) return null;
  if (!v || typeof v !== "object" || Array.isArray(v)) return undefined;
  const t = v as { preset?: unknown; colors?: Record<string, unknown> };
  if (typeof t.preset !== "string") return null;
  if (t.preset === "custom") {
    const ok = t.colors && themeColors.every((c) => typeof t.colors![c] === "string" && /^#[0-9a-fA-F]{6}$/.test(t.colors![c] as string));
    if (!ok) return null;
  }
  return v;
}

function readLineSpacing(v: unknown): LineSpacing | undefined {
  if (v === "single" || v === "onehalf" || v === "double") return v;
  if (typeof v === "number" && v >= 0.5 && v <= 3) return v;
  return undefined;
}

/// One reader per setting: the typed value, or undefined for "use the default".
const readers: { [K in SettingName]: (v: unknown) => DocSettings[K] | undefined } = {
  columns: oneOf([1, 2, 3] as const),
  functions: str,
  sync: str,
  shares: str,
  docClass: oneOf(["auto", "article", "report", "book", "letter"] as const),
  modules: (v) => strings(v)?.filter((m): m is ModuleId => m === "theorems" || m === "frontmatter"),
  branchesOff: strings,
  comments: (v) => (Array.isArray(v) ? [...v] : undefined),
  citeStyle: oneOf(["numeric", "authoryear"] as const),
  pageNumbers: bool,
  runningHead: bool,
  qedFilled: bool,
  numberByKind: bool,
  lineNumbers: bool,
  footnotes: oneOf(["foot", "end"] as const),
  docLanguage: oneOf(["auto", "en", "he", "ar"] as const),
  textLanguage: (v) => (v === null || (typeof v === "string" && Object.hasOwn(textLanguages, v)) ? v : undefined),
  captionNames: readCaptionNames,
  mathRowGap: (v) => finite(v) ?? (typeof v === "string" && /^\s*-?(\d+(\.\d*)?|\.\d+)\s*(x|pt)?\s*$/i.test(v) ? v : undefined),
  preamble: str,
  docFace: (v) => (typeof v === "string" && v.trim() !== "" ? v : undefined),
  docFaceHe: strOrNull,
  docFaceAr: strOrNull,
  fonts: readFonts,
  codeTheme: readCodeTheme,
  bullets: strings,
  fontSize: oneOf([10, 11, 12] as const),
  lineSpacing: readLineSpacing,
  paraSep: oneOf(paraSepKinds),
  docAlign: oneOf(["default", "left", "center", "right", "justify"] as const),
  formulaColor: colorWord,
  headingColor: colorWord,
  tableColor: colorWord,
  noteColor: colorWord,
  blockSpace: readBlockSpace,
  textLook: oneOf(["tessarel", "latex"] as const),
  lookFace: bool,
  numberDepth: oneOf(numberDepths),
  listDepth: oneOf(listDepths),
  paper: (v) => (typeof v === "string" && v !== "" ? v : undefined),
  paperWidth: finite,
  paperHeight: finite,
  landscape: bool,
  twoSided: bool,
  margins: readMargins,
};

/// Reads one setting from the `doc` node's attributes.
export function readSetting<K extends SettingName>(attrs: Readonly<Record<string, unknown>>, name: K): DocSettings[K] {
  const v = readers[name](attrs[name]);
  return (v === undefined ? settingDefaults[name] : v) as DocSettings[K];
}

/// Reads every setting from the `doc` node's attributes.
export function readSettings(attrs: Readonly<Record<string, unknown>>): DocSettings {
  const out = {} as Record<SettingName, unknown>;
  for (const name of settingNames) out[name] = readSetting(attrs, name);
  return out as unknown as DocSettings;
}

/// The share ids: `shares` is JSON text of a list of strings; anything else is none.
export function shareIds(settings: Pick<DocSettings, "shares">): string[] {
  try {
    const v = JSON.parse(settings.shares);
    return Array.isArray(v) && v.every((x) => typeof x === "string") ? v : [];
  } catch {
    return [];
  }
}

/// The four bullet symbols, a missing level taking its default.
export function bulletSymbols(settings: Pick<DocSettings, "bullets">): string[] {
  return defaultBullets.map((d, i) => {
    const b = settings.bullets[i];
    return typeof b === "string" && b !== "" ? b : d;
  });
}

/// The family name of the Latin face (a stored key names a built-in face).
export function latinFaceFamily(docFace: string): string {
  return docFace.trim() === "" ? "Georgia" : faceFromSetting(docFace);
}

/// The stored form of a Latin face: its key for the built-in faces, else the family name.
export function latinFaceKey(face: string): string {
  for (const [key, family] of Object.entries(builtInFaces)) if (family === face || key === face) return key;
  return face;
}
