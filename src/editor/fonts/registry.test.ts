// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import type { Native } from "../native/bridge";
import type { Category } from "./catalogue";
import { createFaceRegistry, stopKeylessKeyEvents, toEmbeddedFace, type FontStore } from "./registry";

// The fixtures are written by tools/fonts/make-fixtures.py (fontTools).
const fixture = (name: string) => new Uint8Array(readFileSync(join(__dirname, "fixtures", name)));
const FOLDER = "/home/u/.local/share/tessarel/fonts";

/// A desktop whose fonts folder is a map of path → bytes, speaking the
/// native commands' arguments and answers.
function desktop(files: Record<string, Uint8Array> = {}, installed: unknown[] = []) {
  const folder = new Map(Object.entries(files).map(([name, bytes]) => [`${FOLDER}/${name}`, bytes]));
  const calls: string[] = [];
  const fail = new Set<string>();
  const native: Native = {
    isDesktop: true,
    invoke: async <T,>(name: string, args: Record<string, unknown> = {}) => {
      calls.push(name);
      if (fail.has(name)) throw new Error(`${name} failed`);
      const path = String(args.path);
      const answers: Record<string, () => unknown> = {
        added_fonts: () => [...folder.keys()].filter((p) => /\.(ttf|otf|woff2?)$/i.test(p)).sort(),
        fonts_dir: () => FOLDER,
        system_fonts: () => installed,
        read_file_bytes: () => {
          const bytes = folder.get(path);
          if (!bytes) throw new Error("not there");
          return bytes.slice().buffer;
        },
        write_data_url: () => {
          const data = String(args.dataUrl);
          folder.set(path, new Uint8Array(Buffer.from(data.slice(data.indexOf(",") + 1), "base64")));
          return null;
        },
        remove_file: () => {
          if (!folder.delete(path)) throw new Error("not there");
          return null;
        },
      };
      return answers[name]() as T;
    },
    invokeBytes: async () => {
      throw new Error("unused");
    },
    listenNative: () => () => {},
  };
  return { native, folder, calls, fail };
}

const info = (family: string, flags: Partial<Record<"latin" | "hebrew" | "arabic" | "vowels" | "mono", boolean>> = {}) => ({
  family, latin: true, hebrew: false, arabic: false, vowels: false, mono: false, ...flags,
});

describe("the user's own faces on the desktop", () => {
  const scripts = (f: { latin: boolean; hebrew: boolean; arabic: boolean; vowels: boolean }) =>
    ({ latin: f.latin, hebrew: f.hebrew, arabic: f.arabic, vowels: f.vowels });
  const cases: [string, Record<string, Uint8Array>, { family: string; origin: string; scripts: object; files: number }[]][] = [
    ["an added and a downloaded file of one family are two records, added first",
      { "google-Lato-Regular.ttf": fixture("own-face.ttf"), "Lato-Regular.ttf": fixture("own-face.ttf") },
      [{ family: "Own Face", origin: "added", scripts: { latin: true, hebrew: false, arabic: false, vowels: false }, files: 1 },
        { family: "Own Face", origin: "google", scripts: { latin: true, hebrew: false, arabic: false, vowels: false }, files: 1 }]],
    ["a family whose only file is an italic has every flag false",
      { "slanted.ttf": fixture("slanted-italic.ttf") },
      [{ family: "Slanted", origin: "added", scripts: { latin: false, hebrew: false, arabic: false, vowels: false }, files: 1 }]],
    ["700 upright then 400 upright takes the 400's coverage",
      { "a-700.ttf": fixture("pair-700.ttf"), "b-400.ttf": fixture("pair-400.ttf") },
      [{ family: "Pair", origin: "added", scripts: { latin: true, hebrew: true, arabic: false, vowels: false }, files: 2 }]],
    ["700 upright then 400 italic keeps the 700's",
      { "a-700.ttf": fixture("pair-700.ttf"), "b-400i.ttf": fixture("pair-400-italic.ttf") },
      [{ family: "Pair", origin: "added", scripts: { latin: true, hebrew: false, arabic: false, vowels: false }, files: 2 }]],
    ["a downloaded WOFF2 is named without the download mark",
      { "google-Quiet-Regular.woff2": new Uint8Array([119, 79, 70, 50]) },
      [{ family: "Quiet", origin: "google", scripts: { latin: true, hebrew: false, arabic: false, vowels: false }, files: 1 }]],
    ["a stored file that is no font, or cannot be read, is passed over and kept",
      { "broken.ttf": new Uint8Array([1, 2, 3, 4]), "own.ttf": fixture("own-face.ttf"), "notes.txt": fixture("own-face.ttf") },
      [{ family: "Own Face", origin: "added", scripts: { latin: true, hebrew: false, arabic: false, vowels: false }, files: 1 }]],
  ];
  it.each(cases)("%s", async (_what, files, expected) => {
    const { native, folder } = desktop(files);
    const registry = createFaceRegistry({ native });
    const faces = await registry.addedFaces();
    expect(faces.map((f) => ({ family: f.family, origin: f.origin, scripts: scripts(f), files: f.files.length }))).toEqual(expected);
    expect(folder.size).toBe(Object.keys(files).length);
  });

  it("keeps the added record in allFaces, and a computer Lora behind the shipped one", async () => {
    const { native } = desktop({ "google-Own.ttf": fixture("own-face.ttf"), "Own.ttf": fixture("own-face.ttf") },
      [info("Lora", { mono: true }), info("Own Face"), info("Fixed Computer", { mono: true })]);
    const all = await createFaceRegistry({ native }).allFaces();
    const named = (family: string) => all.filter((f) => f.family === family);
    expect(named("Own Face").map((f) => f.origin)).toEqual(["added"]);
    expect(named("Lora").map((f) => f.origin)).toEqual(["app"]);
    expect(named("Fixed Computer")).toEqual([{ family: "Fixed Computer", category: "mono", latin: true, hebrew: false, arabic: false, vowels: false, files: [], origin: "machine" }]);
    expect(all[0].family).toBe("Georgia");
  });

  it("shares one reading between callers until a change, and tells the listeners", async () => {
    const { native, calls } = desktop({ "Own.ttf": fixture("own-face.ttf") });
    const registry = createFaceRegistry({ native });
    const heard = vi.fn();
    const stop = registry.onAddedFontsChange(heard);
    const [a, b] = [registry.addedFaces(), registry.addedFaces()];
    expect(a).toBe(b);
    await a;
    expect(calls.filter((c) => c === "added_fonts")).toHaveLength(1);
    const added = await registry.addFontFiles([{ name: "sub/Pair.ttf", bytes: fixture("pair-400.ttf") }]);
    expect(added.map((f) => f.family)).toEqual(["Pair"]);
    expect(heard).toHaveBeenCalledTimes(1);
    expect((await registry.addedFaces()).map((f) => f.family)).toEqual(["Own Face", "Pair"]);
    stop();
    await registry.removeFace("Pair");
    expect(heard).toHaveBeenCalledTimes(1);
  });
});

describe("adding and removing files", () => {
  it("stores a readable file under its safe name, and neither stores nor lists one that is not a font", async () => {
    const { native, folder } = desktop();
    const registry = createFaceRegistry({ native });
    const faces = await registry.addFontFiles([
      { name: "notes.ttf", bytes: new TextEncoder().encode("not a font") },
      { name: "a\\b/Own.ttf", bytes: fixture("own-face.ttf") },
      { name: "Own.ttf", bytes: fixture("own-face.ttf") },
    ], "google", "sans");
    expect([...folder.keys()]).toEqual([`${FOLDER}/google-a_b_Own.ttf`, `${FOLDER}/google-Own.ttf`]);
    expect(folder.get(`${FOLDER}/google-Own.ttf`)).toEqual(fixture("own-face.ttf"));
    expect(faces).toMatchObject([{ family: "Own Face", origin: "google", category: "sans" }]);
    await registry.addFontFiles([{ name: "Own.ttf", bytes: fixture("own-face.ttf") }], "google");
    expect(folder.size).toBe(2);
  });

  it("removes a family's added and downloaded files, and nothing else", async () => {
    const { native, folder } = desktop({
      "Own.ttf": fixture("own-face.ttf"), "google-Own.ttf": fixture("own-face.ttf"),
      "Pair.ttf": fixture("pair-400.ttf"), "broken.ttf": new Uint8Array([0, 1, 0, 0, 9]),
    });
    const registry = createFaceRegistry({ native });
    expect((await registry.addedFaces()).map((f) => f.family)).toEqual(["Own Face", "Pair", "Own Face"]);
    await registry.removeFace("Own Face");
    expect([...folder.keys()].sort()).toEqual([`${FOLDER}/Pair.ttf`, `${FOLDER}/broken.ttf`]);
    expect((await registry.addedFaces()).map((f) => f.family)).toEqual(["Pair"]);
  });

  it("ends with a failing write, keeping the list and the listeners as they were", async () => {
    const { native, fail } = desktop();
    const registry = createFaceRegistry({ native });
    const heard = vi.fn();
    registry.onAddedFontsChange(heard);
    fail.add("write_data_url");
    await expect(registry.addFontFiles([{ name: "Own.ttf", bytes: fixture("own-face.ttf") }])).rejects.toThrow("write_data_url failed");
    expect(heard).not.toHaveBeenCalled();
  });

  it("counts a failing listing as no files", async () => {
    const { native, fail } = desktop({ "Own.ttf": fixture("own-face.ttf") });
    fail.add("added_fonts").add("system_fonts");
    const registry = createFaceRegistry({ native });
    expect(await registry.addedFaces()).toEqual([]);
    expect(await registry.systemFaces()).toEqual([]);
  });
});

describe("the user's own faces in a plain browser", () => {
  it("groups each origin with its first record's category, and stores and deletes records by name", async () => {
    const rows = new Map<string, { bytes: Uint8Array; origin: "added" | "google"; category?: Category }>([
      ["google-Own.ttf", { bytes: fixture("own-face.ttf"), origin: "google", category: "sans" }],
      ["google-Pair.ttf", { bytes: fixture("pair-400.ttf"), origin: "google", category: "display" }],
      ["Pair.ttf", { bytes: fixture("pair-400.ttf"), origin: "added" }],
    ]);
    const store: FontStore = {
      list: async () => [...rows].map(([name, row]) => ({ name, ...row, read: async () => row.bytes, remove: async () => void rows.delete(name) })),
      put: async (name, bytes, _data, origin, category) => void rows.set(name, { bytes, origin, category }),
    };
    const native: Native = { isDesktop: false, invoke: vi.fn(), invokeBytes: vi.fn(), listenNative: () => () => {} };
    const registry = createFaceRegistry({ native, browserStore: () => store });
    expect((await registry.addedFaces()).map((f) => [f.family, f.origin, f.category])).toEqual([
      ["Pair", "added", "serif"], ["Own Face", "google", "sans"], ["Pair", "google", "sans"],
    ]);
    await registry.addFontFiles([{ name: "Slanted.ttf", bytes: fixture("slanted-italic.ttf") }], "google", "mono");
    expect(rows.get("google-Slanted.ttf")).toMatchObject({ origin: "google", category: "mono" });
    await registry.removeFace("Pair");
    expect([...rows.keys()]).toEqual(["google-Own.ttf", "google-Slanted.ttf"]);
    expect(native.invoke).not.toHaveBeenCalled();
  });
});

describe("whether a face can be drawn", () => {
  it("is false on the desktop for a face nobody has, and Georgia only when the computer has it", async () => {
    const settings = { fonts: [{ family: "Carried", files: [] }] };
    const cases: [string, unknown[], boolean][] = [
      ["Lora", [], true],
      ["Unknown Face", [], false],
      ["Georgia", [], false],
      ["Georgia", [info("Georgia")], true],
      ["Carried", [], true],
      ["Own Face", [], true],
      ["DejaVu Sans", [info("DejaVu Sans")], true],
    ];
    for (const [family, installed, available] of cases) {
      const { native } = desktop({ "Own.ttf": fixture("own-face.ttf") }, installed);
      expect(await createFaceRegistry({ native }).faceAvailable(family, settings), family).toBe(available);
    }
  });

  it("measures in a plain browser, and counts a face the canvas tells apart", async () => {
    const native: Native = { isDesktop: false, invoke: vi.fn(), invokeBytes: vi.fn(), listenNative: () => () => {} };
    const empty: FontStore = { list: async () => [], put: async () => {} };
    const widths = (present: string) => (font: string) => (font.includes(`'${present}'`) ? 1 : 0);
    const registry = createFaceRegistry({ native, browserStore: () => empty, browser: { measure: () => widths("Here") } });
    expect(await registry.faceAvailable("Here", {})).toBe(true);
    expect(await registry.faceAvailable("Absent", {})).toBe(false);
    expect(native.invoke).not.toHaveBeenCalled();
    expect(registry.canAskLocalFonts()).toBe(false);
  });

  it("makes the browser's local fonts the computer's faces", async () => {
    const native: Native = { isDesktop: false, invoke: vi.fn(), invokeBytes: vi.fn(), listenNative: () => () => {} };
    const queryLocalFonts = async () => [{ family: "Zeta" }, { family: "Alpha" }, { family: "Zeta" }];
    const registry = createFaceRegistry({ native, browserStore: () => ({ list: async () => [], put: async () => {} }), browser: { queryLocalFonts } });
    expect(registry.canAskLocalFonts()).toBe(true);
    expect(await registry.systemFaces()).toEqual([]);
    const faces = await registry.browserLocalFaces();
    expect(faces.map((f) => [f.family, f.unknown, f.origin])).toEqual([["Alpha", true, "machine"], ["Zeta", true, "machine"]]);
    expect(await registry.systemFaces()).toEqual(faces);
    expect(registry.machineFace("Alpha")?.family).toBe("Alpha");
  });
});

describe("a face as a document carries it", () => {
  it("carries no paths and no origin, and the variable flag only when true", () => {
    const embedded = toEmbeddedFace({
      family: "Own", category: "sans", latin: true, hebrew: true, arabic: false, vowels: false, origin: "added", unknown: true,
      files: [{ path: "/x.ttf", data: "data:font/ttf;base64,AA", weight: 400, italic: false, variable: true },
        { path: "/y.ttf", data: "data:font/ttf;base64,AB", weight: 700, italic: true }],
    });
    expect(embedded).toEqual({
      family: "Own", category: "sans", latin: true, hebrew: true, arabic: false, vowels: false,
      files: [{ weight: 400, italic: false, variable: true, data: "data:font/ttf;base64,AA" },
        { weight: 700, italic: true, data: "data:font/ttf;base64,AB" }],
    });
  });

  it("gives the user's own face through addedFaceRecord", async () => {
    const { native } = desktop({ "Own.ttf": fixture("own-face.ttf") });
    const record = await createFaceRegistry({ native }).addedFaceRecord("Own Face");
    expect(record?.files[0].data).toMatch(/^data:font\/ttf;base64,/);
    expect(record && "origin" in record).toBe(false);
  });
});

describe("key events without key text", () => {
  it("stops events whose key is not a string, and lets Enter, Escape and the arrows through", () => {
    const stop = stopKeylessKeyEvents(window);
    const heard: string[] = [];
    const listen = (e: Event) => heard.push(`${e.type}:${String((e as KeyboardEvent).key)}`);
    document.body.addEventListener("keydown", listen);
    document.body.addEventListener("keyup", listen);
    try {
      document.body.dispatchEvent(new Event("keydown", { bubbles: true }));
      document.body.dispatchEvent(new Event("keyup", { bubbles: true }));
      for (const key of ["Enter", "Escape", "ArrowLeft", "a"]) document.body.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
    } finally {
      stop();
      document.body.removeEventListener("keydown", listen);
      document.body.removeEventListener("keyup", listen);
    }
    expect(heard).toEqual(["keydown:Enter", "keydown:Escape", "keydown:ArrowLeft", "keydown:a"]);
  });
});
