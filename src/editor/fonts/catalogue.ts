/// The faces the application knows of itself: the families whose files ship
/// under `/fonts/`, Georgia (expected on the computer, every document's
/// default), the short ids a document stores its Latin face under, the
/// digits face that stands in front of Georgia, the substitutes for faces a
/// computer lacks, the defaults of each script, the faces offered first, the
/// sample sentences, and the user's two small lists: the default face of
/// each script for new documents and the faces chosen lately.

export type Script = "latin" | "hebrew" | "arabic";
export const SCRIPTS: readonly Script[] = ["latin", "hebrew", "arabic"];

export type Category = "serif" | "sans" | "mono" | "display";

/// One file of a face: a shipped file by its asset path, or a file the user
/// added or downloaded, whole, as a data URL.
export interface FontFile {
  path?: string;
  data?: string;
  weight: number;
  italic: boolean;
  /// Present, and true, only for a variable font.
  variable?: boolean;
}

export type FaceOrigin = "app" | "machine" | "added" | "google";

export interface FaceRecord {
  /// Faces are told apart by this name alone, compared exactly.
  family: string;
  category: Category;
  latin: boolean;
  hebrew: boolean;
  arabic: boolean;
  vowels: boolean;
  files: FontFile[];
  origin: FaceOrigin;
  /// A computer face whose scripts are not known.
  unknown?: boolean;
}

export interface CatalogueFace extends Omit<FaceRecord, "origin" | "unknown"> {
  id: string;
  license: string;
  source: string;
}

/// The folder of a family's files below "fonts/".
export function fontFolder(family: string): string {
  return family.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-+|-+$/g, "");
}

const OFL = "SIL Open Font License 1.1";
const GUST = "GUST Font License";

const FOUR = ["400i", "700i", "400", "700"];
const TWO = ["400", "700"];
const ONE = ["400"];

type Row = [family: string, category: Category, hebrew: boolean, arabic: boolean, vowels: boolean, files: string[]];

const H = true;
const _ = false;

// Every family covers Latin; the flags are the catalogue's own data, checked
// against the shipped files by the tests, never read from them at run time.
const ROWS: readonly Row[] = [
  ["EB Garamond", "serif", _, _, _, FOUR],
  ["Libre Baskerville", "serif", _, _, _, FOUR],
  ["Crimson Pro", "serif", _, _, _, FOUR],
  ["Lora", "serif", _, _, _, FOUR],
  ["Source Serif 4", "serif", _, _, _, FOUR],
  ["Noto Serif", "serif", _, _, _, FOUR],
  ["PT Serif", "serif", _, _, _, FOUR],
  ["Gelasio", "serif", _, _, _, FOUR],
  ["Tinos", "serif", H, _, H, FOUR],
  ["Caladea", "serif", _, _, _, FOUR],
  ["Inter", "sans", _, _, _, FOUR],
  ["Open Sans", "sans", H, _, H, FOUR],
  ["Roboto", "sans", _, _, _, FOUR],
  ["Lato", "sans", _, _, _, FOUR],
  ["Source Sans 3", "sans", _, _, _, FOUR],
  ["Noto Sans", "sans", _, _, _, FOUR],
  ["IBM Plex Sans", "sans", _, _, _, FOUR],
  ["Fira Sans", "sans", _, _, _, FOUR],
  ["Arimo", "sans", H, _, H, FOUR],
  ["Carlito", "sans", _, _, _, FOUR],
  ["JetBrains Mono", "mono", _, _, _, FOUR],
  ["Source Code Pro", "mono", _, _, _, FOUR],
  ["IBM Plex Mono", "mono", _, _, _, FOUR],
  ["Cousine", "mono", H, _, H, FOUR],
  ["David Libre", "serif", H, _, H, TWO],
  ["Frank Ruhl Libre", "serif", H, _, H, TWO],
  ["Noto Serif Hebrew", "serif", H, _, H, TWO],
  ["Noto Sans Hebrew", "sans", H, _, H, TWO],
  ["Heebo", "sans", H, _, H, TWO],
  ["Assistant", "sans", H, _, H, TWO],
  ["Rubik", "sans", H, H, H, FOUR],
  ["Alef", "sans", H, _, H, TWO],
  ["Miriam Libre", "sans", H, _, H, TWO],
  ["Secular One", "sans", H, _, H, ONE],
  ["Suez One", "serif", H, _, H, ONE],
  ["Bellefair", "serif", H, _, H, ONE],
  ["Varela Round", "sans", H, _, H, ONE],
  ["IBM Plex Sans Hebrew", "sans", H, _, _, TWO],
  ["Amiri", "serif", _, H, _, FOUR],
  ["Noto Naskh Arabic", "serif", _, H, _, TWO],
  ["Scheherazade New", "serif", _, H, _, TWO],
  ["Cairo", "sans", _, H, _, TWO],
  ["Tajawal", "sans", _, H, _, TWO],
];

function weightFile(folder: string, name: string): FontFile {
  return { path: `fonts/${folder}/${name}.ttf`, weight: Number.parseInt(name, 10), italic: name.endsWith("i") };
}

/// The three TeX faces keep their own OpenType file names: regular, bold,
/// italic, bold italic.
function texFiles(folder: string, stem: string): FontFile[] {
  return [
    ["regular", 400, false],
    ["bold", 700, false],
    ["italic", 400, true],
    ["bolditalic", 700, true],
  ].map(([kind, weight, italic]) => ({ path: `fonts/${folder}/${stem}-${kind}.otf`, weight: weight as number, italic: italic as boolean }));
}

function texFace(family: string, id: string, stem: string): CatalogueFace {
  return {
    family, id, category: "serif", latin: true, hebrew: false, arabic: false, vowels: false,
    files: texFiles(fontFolder(family), stem), license: GUST, source: "TeX Live",
  };
}

export const CATALOGUE: readonly CatalogueFace[] = [
  ...ROWS.map(([family, category, hebrew, arabic, vowels, files]): CatalogueFace => ({
    family, id: family, category, latin: true, hebrew, arabic, vowels,
    files: files.map((name) => weightFile(fontFolder(family), name)),
    license: OFL, source: "Google Fonts",
  })),
  texFace("Latin Modern Roman", "modern", "lmroman10"),
  texFace("TeX Gyre Termes", "times", "texgyretermes"),
  texFace("TeX Gyre Pagella", "palatino", "texgyrepagella"),
];

export const GEORGIA: Readonly<FaceRecord> = {
  family: "Georgia", category: "serif", latin: true, hebrew: false, arabic: false, vowels: false, files: [], origin: "machine",
};

/// The short ids under which `docFace` stores four Latin faces.
export const LEGACY_FACE_IDS: Readonly<Record<string, string>> = {
  georgia: "Georgia",
  modern: "Latin Modern Roman",
  times: "TeX Gyre Termes",
  palatino: "TeX Gyre Pagella",
};

/// Lining digits in front of Georgia, whose own figures are old-style.
export const DIGITS_FACE = {
  family: "Tessarel Digits",
  files: [
    { path: "fonts/tessarel-digits/400.ttf", weight: 400, italic: false },
    { path: "fonts/tessarel-digits/700.ttf", weight: 700, italic: false },
    { path: "fonts/tessarel-digits/400i.ttf", weight: 400, italic: true },
    { path: "fonts/tessarel-digits/700i.ttf", weight: 700, italic: true },
  ] as readonly FontFile[],
} as const;

export const SUBSTITUTE_RULES: readonly (readonly [RegExp, string])[] = [
  [/^georgia$/i, "Gelasio"],
  [/^(times( new roman)?|tex gyre termes|nimbus roman)/i, "Tinos"],
  [/^(arial|helvetica|liberation sans|nimbus sans)/i, "Arimo"],
  [/^(courier( new)?|liberation mono|nimbus mono)/i, "Cousine"],
  [/^calibri/i, "Carlito"],
  [/^cambria/i, "Caladea"],
  [/^(segoe ui|tahoma|verdana)/i, "Open Sans"],
  [/^(consolas|menlo|monaco|sf mono|cascadia)/i, "JetBrains Mono"],
  [/garamond/i, "EB Garamond"],
  [/baskerville/i, "Libre Baskerville"],
  [/(palatino|book antiqua|pagella)/i, "TeX Gyre Pagella"],
  [/^(cmu|computer modern|latin modern)/i, "Latin Modern Roman"],
  [/^david/i, "David Libre"],
  [/^miriam/i, "Miriam Libre"],
  [/^(frank ?ruehl|frankruehl|frank ruhl)/i, "Frank Ruhl Libre"],
  [/^(narkisim|narkis)/i, "Assistant"],
  [/^(arial hebrew|new peninim|guttman|levenim|gisha|aharoni)/i, "Heebo"],
  [/^(traditional arabic|simplified arabic|arabic typesetting|geeza)/i, "Amiri"],
];

export const SCRIPT_DEFAULTS: Readonly<Record<Script, Partial<Record<Category, string>> & { serif: string }>> = {
  latin: { serif: "Tinos", sans: "Arimo", mono: "Cousine" },
  hebrew: { serif: "Frank Ruhl Libre", sans: "Heebo" },
  arabic: { serif: "Amiri", sans: "Cairo" },
};

/// What export sets text of a script in when the document names no face for it.
export const DEFAULT_SCRIPT_FACES = { hebrew: "Frank Ruhl Libre", arabic: "Amiri" } as const;

export const SUGGESTED_FACES: Readonly<Record<Script, readonly string[]>> = {
  latin: ["Georgia", "Latin Modern Roman", "TeX Gyre Termes", "TeX Gyre Pagella", "EB Garamond", "Libre Baskerville", "Source Serif 4", "Open Sans"],
  hebrew: ["Frank Ruhl Libre", "David Libre", "Noto Serif Hebrew", "Heebo", "Rubik", "Assistant", "Alef"],
  arabic: ["Amiri", "Noto Naskh Arabic", "Scheherazade New", "Cairo", "Tajawal"],
};

export const SAMPLE_TEXTS: Readonly<Record<Script, string>> = {
  latin: "Sphinx of black quartz, judge my vow",
  hebrew: "דג סקרן שט בים מאוכזב ולפתע מצא חברה",
  arabic: "نص حكيم له سر قاطع وذو شأن عظيم",
};

const byFamily = new Map(CATALOGUE.map((face) => [face.family, face]));

export function shippedFace(family: string): CatalogueFace | undefined {
  return byFamily.get(family);
}

function asRecord(face: CatalogueFace): FaceRecord {
  const { id: _id, license: _license, source: _source, ...rest } = face;
  return { ...rest, files: rest.files.map((f) => ({ ...f })), origin: "app" };
}

export function shippedFaces(): FaceRecord[] {
  return [{ ...GEORGIA, files: [] }, ...CATALOGUE.map(asRecord)];
}

export function faceFromSetting(value: string | null | undefined): string {
  if (!value) return "Georgia";
  return Object.hasOwn(LEGACY_FACE_IDS, value) ? LEGACY_FACE_IDS[value] : value;
}

const idOfFamily = new Map(Object.entries(LEGACY_FACE_IDS).map(([id, family]) => [family, id]));

export function settingFromFace(family: string): string {
  return idOfFamily.get(family) ?? family;
}

/// The part of a document's settings the font code reads; values may be of
/// any kind, as a file from elsewhere may hold them.
export type FaceSettings = Readonly<Record<string, unknown>>;

export interface DocFaces {
  latin: string;
  hebrew?: string;
  arabic?: string;
}

const nonEmptyText = (v: unknown): v is string => typeof v === "string" && v !== "";

export function docFaces(settings: FaceSettings): DocFaces {
  const latin = faceFromSetting(typeof settings.docFace === "string" ? settings.docFace : "georgia");
  const faces: DocFaces = { latin };
  if (nonEmptyText(settings.docFaceHe)) faces.hebrew = faceFromSetting(settings.docFaceHe);
  if (nonEmptyText(settings.docFaceAr)) faces.arabic = faceFromSetting(settings.docFaceAr);
  return faces;
}

/// A face a document carries the files of. The face registry gives the
/// full record; the catalogue reads only its family and files.
export interface CarriedFace {
  family: string;
  files: FontFile[];
  [key: string]: unknown;
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);

export function embeddedFaces(settings: FaceSettings): CarriedFace[] {
  const fonts = settings.fonts;
  if (!Array.isArray(fonts)) return [];
  return fonts.filter((e): e is CarriedFace => isRecord(e) && typeof e.family === "string" && Array.isArray(e.files));
}

export type FaceLookup = (family: string) => FaceRecord | undefined;

let machineLookup: FaceLookup | undefined;

/// The face registry's index of the computer's faces, once it has them.
export function registerMachineLookup(lookup: FaceLookup | undefined): void {
  machineLookup = lookup;
}

export function faceLookup(settings: FaceSettings, machine?: FaceLookup): (family: string) => FaceRecord | CatalogueFace | CarriedFace | undefined {
  const carried = embeddedFaces(settings);
  return (family) => {
    const shipped = shippedFace(family);
    if (shipped) return shipped;
    const own = carried.find((f) => f.family === family);
    if (own) return own;
    if (family === GEORGIA.family) return GEORGIA;
    return (machine ?? machineLookup)?.(family);
  };
}

export function facesInUse(settings: FaceSettings, runFaces: readonly string[]): string[] {
  const faces = docFaces(settings);
  const all = [faces.latin, faces.hebrew, faces.arabic, ...runFaces];
  const seen = new Set<string>();
  const out: string[] = [];
  for (const f of all) {
    if (!f || seen.has(f)) continue;
    seen.add(f);
    out.push(f);
  }
  return out;
}

export function faceFiles(family: string, settings: FaceSettings): FontFile[] {
  const shipped = shippedFace(family);
  if (shipped) return shipped.files;
  return embeddedFaces(settings).find((f) => f.family === family)?.files ?? [];
}

export function substituteFor(face: string, category: Category = "serif", script: Script = "latin"): string {
  const rule = SUBSTITUTE_RULES.find(([pattern]) => pattern.test(face));
  if (rule && rule[1] !== face) return rule[1];
  const defaults = SCRIPT_DEFAULTS[script];
  return defaults[category] ?? defaults.serif;
}

/// Where the two lists live; the page's web storage, or a map in tests.
export interface FaceStorage {
  read(key: string): string | null;
  write(key: string, value: string): void;
}

const DEFAULT_KEY = "tessarel.fonts.default";
const RECENT_KEY = "tessarel.fonts.recent";
export const DEFAULT_FACES_EVENT = "tessarel-default-faces";
const RECENT_LENGTH = 5;

function readObject(storage: FaceStorage, key: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(storage.read(key) ?? "");
    return isRecord(value) ? value : {};
  } catch {
    return {};
  }
}

function store(storage: FaceStorage, key: string, value: object): void {
  try {
    storage.write(key, JSON.stringify(value));
  } catch {
    // A full or refused storage leaves the previous list; the choice still
    // takes effect for this session.
  }
}

export interface FaceLists {
  defaultFaces(): Partial<Record<Script, string>>;
  setDefaultFace(script: Script, family: string): void;
  defaultFaceSettings(): { docFace?: string; docFaceHe?: string; docFaceAr?: string };
  recentFaces(script: Script): string[];
  noteRecentFace(script: Script, family: string): void;
}

export function createFaceLists(storage: FaceStorage, announce: () => void): FaceLists {
  const defaultFaces = () => {
    const stored = readObject(storage, DEFAULT_KEY);
    const out: Partial<Record<Script, string>> = {};
    for (const script of SCRIPTS) {
      const v = stored[script];
      if (nonEmptyText(v)) out[script] = v;
    }
    return out;
  };
  const recentFaces = (script: Script) => {
    const list = readObject(storage, RECENT_KEY)[script];
    return Array.isArray(list) ? list.filter((e): e is string => typeof e === "string") : [];
  };
  return {
    defaultFaces,
    setDefaultFace(script, family) {
      const stored = { ...readObject(storage, DEFAULT_KEY) };
      if (family) stored[script] = family;
      else delete stored[script];
      store(storage, DEFAULT_KEY, stored);
      announce();
    },
    defaultFaceSettings() {
      const faces = defaultFaces();
      const out: { docFace?: string; docFaceHe?: string; docFaceAr?: string } = {};
      if (faces.latin) out.docFace = settingFromFace(faces.latin);
      if (faces.hebrew) out.docFaceHe = faces.hebrew;
      if (faces.arabic) out.docFaceAr = faces.arabic;
      return out;
    },
    recentFaces,
    noteRecentFace(script, family) {
      const stored = readObject(storage, RECENT_KEY);
      stored[script] = [family, ...recentFaces(script).filter((f) => f !== family)].slice(0, RECENT_LENGTH);
      store(storage, RECENT_KEY, stored);
    },
  };
}

const pageStorage: FaceStorage = {
  read: (key) => {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  write: (key, value) => localStorage.setItem(key, value),
};

const pageLists = createFaceLists(pageStorage, () => window.dispatchEvent(new Event(DEFAULT_FACES_EVENT)));

export const defaultFaces = pageLists.defaultFaces;
export const setDefaultFace = pageLists.setDefaultFace;
export const defaultFaceSettings = pageLists.defaultFaceSettings;
export const recentFaces = pageLists.recentFaces;
export const noteRecentFace = pageLists.noteRecentFace;
