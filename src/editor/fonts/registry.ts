/// The face registry: the user's own faces (files they added, web families
/// downloaded for them), the computer's faces, one merged list for the
/// picker, whether a face can be drawn, and the form a face travels in
/// inside a document.
///
/// On the desktop the user's files live in the per-user fonts folder and the
/// computer's families come from the native side; in a plain browser the
/// files live in IndexedDB and the computer's families are known only after
/// the browser's local-font query.
import { native as pageNative, type Native } from "../native/bridge";
import { t } from "../language/uiLanguage";
import {
  GEORGIA, embeddedFaces, registerMachineLookup, shippedFace, shippedFaces,
  type Category, type FaceOrigin, type FaceRecord, type FaceSettings, type FontFile,
} from "./catalogue";
import { readFontFile, type ParsedFont } from "./fontFile";

/// A face as a document carries it: no paths, no origin.
export interface EmbeddedFace extends Pick<FaceRecord, "family" | "category" | "latin" | "hebrew" | "arabic" | "vowels"> {
  files: { weight: number; italic: boolean; variable?: true; data?: string }[];
}

/// One installed family as the native side lists it.
interface FontInfo {
  family: string;
  latin: boolean;
  hebrew: boolean;
  arabic: boolean;
  vowels: boolean;
  mono: boolean;
}

type OwnOrigin = Extract<FaceOrigin, "added" | "google">;

/// A file of the user's as the storage keeps it.
export interface StoredFont {
  /// The stored name, with "google-" in front for a downloaded file.
  name: string;
  origin: OwnOrigin;
  category?: Category;
  read(): Promise<Uint8Array>;
  remove(): Promise<void>;
}

/// Where the user's own font files live.
export interface FontStore {
  /// Every stored file; rejects when the storage cannot be listed.
  list(): Promise<StoredFont[]>;
  /// Stores one file under `name`, replacing a file of that name.
  put(name: string, bytes: Uint8Array, dataUrl: string, origin: OwnOrigin, category?: Category): Promise<void>;
}

/// What a browser offers besides storage: its local-font query and a canvas
/// to measure text with.
export interface BrowserSide {
  queryLocalFonts?: () => Promise<{ family: string }[]>;
  measure?: () => ((font: string, text: string) => number) | undefined;
}

export interface RegistryOptions {
  native: Native;
  /// The browser's store; the desktop's folder is used when `native` is the desktop.
  browserStore?: () => FontStore;
  browser?: BrowserSide;
}

const DOWNLOADED = "google-";
const SAMPLE = "mmmmmmmmmlli אבגדה 0123";

/// The stored name of a file: "/" and "\" become "_", a download is marked.
export function storedName(name: string, origin: OwnOrigin): string {
  const plain = name.replace(/[/\\]/g, "_");
  return origin === "google" ? DOWNLOADED + plain : plain;
}

const lastComponent = (path: string) => path.split(/[/\\]/).pop() ?? path;

/// Gathers parsed files into faces, in order of first appearance; an upright
/// file gives the face its scripts when it is the first file or of weight 400.
export function groupFaces(parsed: readonly ParsedFont[], origin: FaceOrigin, category: Category = "serif"): FaceRecord[] {
  const faces = new Map<string, FaceRecord>();
  for (const { facts, file } of parsed) {
    let face = faces.get(facts.family);
    if (!face) {
      face = { family: facts.family, category, latin: false, hebrew: false, arabic: false, vowels: false, files: [], origin };
      faces.set(facts.family, face);
    }
    const first = face.files.length === 0;
    face.files.push(file);
    if (!file.italic && (first || file.weight === 400)) {
      face.latin = facts.latin;
      face.hebrew = facts.hebrew;
      face.arabic = facts.arabic;
      face.vowels = facts.vowels;
    }
  }
  return [...faces.values()];
}

/// The face as a document carries it.
export function toEmbeddedFace(face: FaceRecord | EmbeddedFace): EmbeddedFace {
  const { family, category, latin, hebrew, arabic, vowels } = face;
  const files = (face.files as readonly FontFile[]).map((f) => {
    const out: EmbeddedFace["files"][number] = { weight: f.weight, italic: f.italic };
    if (f.variable === true) out.variable = true;
    out.data = f.data;
    return out;
  });
  return { family, category, latin, hebrew, arabic, vowels, files };
}

/// The per-user fonts folder through the native file commands.
export function desktopStore(native: Native): FontStore {
  const bytesOf = (answer: unknown): Uint8Array => {
    if (answer instanceof Uint8Array) return answer;
    if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
    if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
    throw new Error(t("The file's bytes did not arrive."));
  };
  return {
    async list() {
      const paths = await native.invoke<unknown>("added_fonts");
      if (!Array.isArray(paths)) return [];
      return paths.filter((p): p is string => typeof p === "string").map((path) => {
        const name = lastComponent(path);
        return {
          name,
          origin: name.startsWith(DOWNLOADED) ? "google" : "added",
          read: async () => bytesOf(await native.invoke<unknown>("read_file_bytes", { path })),
          remove: async () => void (await native.invoke<unknown>("remove_file", { path })),
        } satisfies StoredFont;
      });
    },
    async put(name, _bytes, dataUrl) {
      const dir = await native.invoke<string>("fonts_dir");
      await native.invoke<unknown>("write_data_url", { path: `${dir}/${name}`, dataUrl });
    },
  };
}

interface FontRecordRow {
  name: string;
  bytes: Uint8Array;
  origin: OwnOrigin;
  category?: Category;
}

/// The browser's IndexedDB `tessarel-fonts`, opened once; a failure to open
/// is kept and every later operation fails with it.
export function indexedDbStore(factory: IDBFactory): FontStore {
  let opened: Promise<IDBDatabase> | undefined;
  const database = () =>
    (opened ??= new Promise<IDBDatabase>((resolve, reject) => {
      const request = factory.open("tessarel-fonts", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files", { keyPath: "name" });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error ?? new Error(t("The font store could not be opened.")));
    }));
  const run = async <T>(mode: IDBTransactionMode, work: (files: IDBObjectStore) => IDBRequest<T>): Promise<T> => {
    const db = await database();
    return new Promise<T>((resolve, reject) => {
      const request = work(db.transaction("files", mode).objectStore("files"));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error ?? new Error(t("The font store could not be read or written.")));
    });
  };
  return {
    async list() {
      const rows = await run<FontRecordRow[]>("readonly", (files) => files.getAll() as IDBRequest<FontRecordRow[]>);
      return rows.map((row) => ({
        name: row.name,
        origin: row.origin === "google" ? "google" : "added",
        category: row.category,
        read: async () => row.bytes,
        remove: async () => void (await run("readwrite", (files) => files.delete(row.name))),
      }));
    },
    async put(name, bytes, _dataUrl, origin, category) {
      const row: FontRecordRow = { name, bytes, origin };
      if (category !== undefined) row.category = category;
      await run("readwrite", (files) => files.put(row));
    },
  };
}

/// Reads one stored file; nothing when it cannot be read or is no font.
async function parseStored(file: StoredFont): Promise<ParsedFont | undefined> {
  try {
    const bytes = await file.read();
    const name = file.name.startsWith(DOWNLOADED) ? file.name.slice(DOWNLOADED.length) : file.name;
    return await readFontFile(name, bytes);
  } catch {
    return undefined;
  }
}

export interface FaceRegistry {
  addedFaces(): Promise<FaceRecord[]>;
  addFontFiles(files: readonly { name: string; bytes: Uint8Array }[], origin?: OwnOrigin, category?: Category): Promise<FaceRecord[]>;
  removeFace(family: string): Promise<void>;
  onAddedFontsChange(listener: () => void): () => void;
  systemFaces(): Promise<FaceRecord[]>;
  browserLocalFaces(): Promise<FaceRecord[]>;
  canAskLocalFonts(): boolean;
  allFaces(): Promise<FaceRecord[]>;
  faceAvailable(family: string, settings: FaceSettings): Promise<boolean>;
  addedFaceRecord(family: string): Promise<EmbeddedFace | undefined>;
  /// The computer's face of that family, once the list has arrived.
  machineFace(family: string): FaceRecord | undefined;
}

export function createFaceRegistry(options: RegistryOptions): FaceRegistry {
  const { native, browser = {} } = options;
  const desktop = native.isDesktop;
  let store: FontStore | undefined;
  const storage = () => (store ??= desktop ? desktopStore(native) : options.browserStore!());
  let own: Promise<FaceRecord[]> | undefined;
  const listeners = new Set<() => void>();
  let machine: Promise<FaceRecord[]> | undefined;
  let machineIndex = new Map<string, FaceRecord>();

  const changed = () => {
    own = undefined;
    for (const listener of [...listeners]) listener();
  };

  async function computeOwn(): Promise<FaceRecord[]> {
    let files: StoredFont[];
    try {
      files = await storage().list();
    } catch {
      files = [];
    }
    const groups: FaceRecord[] = [];
    for (const origin of ["added", "google"] as const) {
      const mine = files.filter((f) => f.origin === origin);
      const parsed: ParsedFont[] = [];
      for (const file of mine) {
        const font = await parseStored(file);
        if (font) parsed.push(font);
      }
      const category = desktop ? "serif" : (mine[0]?.category ?? "serif");
      groups.push(...groupFaces(parsed, origin, category));
    }
    return groups;
  }

  const addedFaces = () => (own ??= computeOwn());

  async function addFontFiles(files: readonly { name: string; bytes: Uint8Array }[], origin: OwnOrigin = "added", category?: Category) {
    const readable: ParsedFont[] = [];
    for (const file of files) {
      let font: ParsedFont | undefined;
      try {
        font = await readFontFile(file.name, file.bytes);
      } catch {
        font = undefined;
      }
      if (!font) continue;
      await storage().put(storedName(file.name, origin), file.bytes, font.file.data ?? "", origin, category);
      readable.push(font);
    }
    changed();
    return groupFaces(readable, origin, category);
  }

  async function removeFace(family: string) {
    let files: StoredFont[];
    try {
      files = await storage().list();
    } catch {
      files = [];
    }
    for (const file of files) {
      const font = await parseStored(file);
      if (font?.facts.family === family) await file.remove();
    }
    changed();
  }

  function machineFrom(fonts: unknown): FaceRecord[] {
    if (!Array.isArray(fonts)) return [];
    return fonts
      .filter((f): f is FontInfo => typeof f === "object" && f !== null && typeof (f as FontInfo).family === "string")
      .map((f) => ({
        family: f.family, category: f.mono === true ? "mono" : "serif",
        latin: f.latin === true, hebrew: f.hebrew === true, arabic: f.arabic === true, vowels: f.vowels === true,
        files: [], origin: "machine",
      }));
  }

  const indexMachine = (faces: FaceRecord[]) => {
    machineIndex = new Map(faces.map((f) => [f.family, f]));
    return faces;
  };

  function systemFaces(): Promise<FaceRecord[]> {
    machine ??= desktop
      ? native.invoke<unknown>("system_fonts").then(machineFrom, () => []).then(indexMachine)
      : Promise.resolve([]);
    return machine;
  }

  const canAskLocalFonts = () => !desktop && typeof browser.queryLocalFonts === "function";

  async function browserLocalFaces(): Promise<FaceRecord[]> {
    if (!browser.queryLocalFonts) return [];
    let found: { family: string }[];
    try {
      found = await browser.queryLocalFonts();
    } catch {
      found = [];
    }
    const families = [...new Set(found.map((f) => f.family).filter((f) => typeof f === "string"))].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    const faces: FaceRecord[] = families.map((family) => ({
      family, category: "serif", latin: true, hebrew: false, arabic: false, vowels: false, files: [], origin: "machine", unknown: true,
    }));
    machine = Promise.resolve(indexMachine(faces));
    return faces;
  }

  async function allFaces(): Promise<FaceRecord[]> {
    const [mine, computer] = await Promise.all([addedFaces(), systemFaces()]);
    const seen = new Set<string>();
    return [...shippedFaces(), ...mine, ...computer].filter((f) => !seen.has(f.family) && (seen.add(f.family), true));
  }

  function measured(family: string): boolean {
    const measure = browser.measure?.();
    if (!measure) return true;
    return ["monospace", "serif", "sans-serif"].some(
      (generic) => measure(`40px ${generic}`, SAMPLE) !== measure(`40px '${family}', ${generic}`, SAMPLE),
    );
  }

  async function faceAvailable(family: string, settings: FaceSettings): Promise<boolean> {
    if (shippedFace(family)) return true;
    const computer = await systemFaces();
    if (family === GEORGIA.family && computer.some((f) => f.family === GEORGIA.family)) return true;
    if (embeddedFaces(settings).some((f) => f.family === family)) return true;
    if ((await addedFaces()).some((f) => f.family === family)) return true;
    if (computer.some((f) => f.family === family)) return true;
    return desktop ? false : measured(family);
  }

  async function addedFaceRecord(family: string) {
    const face = (await addedFaces()).find((f) => f.family === family);
    return face && toEmbeddedFace(face);
  }

  return {
    addedFaces, addFontFiles, removeFace, systemFaces, browserLocalFaces, canAskLocalFonts, allFaces, faceAvailable, addedFaceRecord,
    onAddedFontsChange(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    machineFace: (family) => machineIndex.get(family),
  };
}

/// Stops, before any other listener hears it, a key event whose `key` is not
/// a string at all: the synthetic events a form filler sends. Every real key,
/// Enter, Escape and the arrows included, goes on as usual.
export function stopKeylessKeyEvents(win: Window): () => void {
  const stop = (event: Event) => {
    if (typeof (event as KeyboardEvent).key !== "string") event.stopImmediatePropagation();
  };
  const kinds = ["keydown", "keyup", "keypress"] as const;
  for (const kind of kinds) win.addEventListener(kind, stop, true);
  return () => {
    for (const kind of kinds) win.removeEventListener(kind, stop, true);
  };
}

function pageBrowserSide(win: Window | undefined): BrowserSide {
  if (!win) return {};
  const query = (win as Window & { queryLocalFonts?: () => Promise<{ family: string }[]> }).queryLocalFonts;
  return {
    queryLocalFonts: typeof query === "function" ? () => query.call(win) : undefined,
    measure: () => {
      const context = win.document.createElement("canvas").getContext("2d");
      if (!context) return undefined;
      return (font, text) => {
        context.font = font;
        return context.measureText(text).width;
      };
    },
  };
}

const pageWindow = typeof window === "undefined" ? undefined : window;

/// The page's one registry.
export const faceRegistry = createFaceRegistry({
  native: pageNative,
  browserStore: () => indexedDbStore(pageWindow!.indexedDB),
  browser: pageBrowserSide(pageWindow),
});

export const {
  addedFaces, addFontFiles, removeFace, onAddedFontsChange, systemFaces, browserLocalFaces, canAskLocalFonts, allFaces,
  faceAvailable, addedFaceRecord,
} = faceRegistry;

let started = false;

/// Starts the registry's page-wide work once: the key filter, and the
/// computer's faces asked for and indexed for the catalogue's lookup.
export function startFaceRegistry(win: Window): void {
  if (started) return;
  started = true;
  stopKeylessKeyEvents(win);
  registerMachineLookup(faceRegistry.machineFace);
  void faceRegistry.systemFaces();
}
