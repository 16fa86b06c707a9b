import { describe, expect, it } from "vitest";
import {
  CATALOGUE, createFaceLists, docFaces, embeddedFaces, faceFiles, faceFromSetting, faceLookup, facesInUse, fontFolder,
  settingFromFace, shippedFace, shippedFaces, substituteFor, type Category, type FaceStorage, type Script,
} from "./catalogue";

describe("substituteFor", () => {
  const cases: [string, Category | undefined, Script | undefined, string][] = [
    ["Times New Roman", undefined, undefined, "Tinos"],
    ["Consolas", "mono", undefined, "JetBrains Mono"],
    ["Some Hebrew Sans", "sans", "hebrew", "Heebo"],
    ["Some Hebrew Mono", "mono", "hebrew", "Frank Ruhl Libre"],
    ["Some Arabic Display", "display", "arabic", "Amiri"],
    // A rule naming the face itself is passed over for the category default.
    ["EB Garamond", undefined, undefined, "Tinos"],
    ["Adobe Garamond Pro", undefined, undefined, "EB Garamond"],
    ["Georgia", undefined, undefined, "Gelasio"],
    ["Calibri Light", "sans", undefined, "Carlito"],
    ["Narkisim", "serif", "hebrew", "Assistant"],
    ["Book Antiqua", undefined, undefined, "TeX Gyre Pagella"],
    ["Unknown", "sans", undefined, "Arimo"],
  ];
  it.each(cases)("%s (%s, %s) gives %s", (face, category, script, expected) => {
    expect(substituteFor(face, category, script)).toBe(expected);
  });

  it("every substitute and default is a shipped family", () => {
    for (const face of ["Georgia", "times", "arial", "courier", "calibri", "cambria", "tahoma", "menlo", "garamond", "baskerville", "palatino", "cmu", "david", "miriam", "frank ruhl", "narkis", "gisha", "geeza", "x"]) {
      for (const script of ["latin", "hebrew", "arabic"] as const) expect(shippedFace(substituteFor(face, "sans", script)), face).toBeDefined();
    }
  });
});

describe("face settings", () => {
  it.each([
    ["", "Georgia"],
    [undefined, "Georgia"],
    ["georgia", "Georgia"],
    ["modern", "Latin Modern Roman"],
    ["times", "TeX Gyre Termes"],
    ["palatino", "TeX Gyre Pagella"],
    ["Lora", "Lora"],
    ["toString", "toString"],
  ])("the setting %j names %s", (setting, family) => {
    expect(faceFromSetting(setting)).toBe(family);
  });

  it.each([
    ["TeX Gyre Pagella", "palatino"],
    ["Latin Modern Roman", "modern"],
    ["Georgia", "georgia"],
    ["Lora", "Lora"],
  ])("%s is stored as %s", (family, setting) => {
    expect(settingFromFace(family)).toBe(setting);
  });

  it("reads a document's faces, an empty Hebrew face being none", () => {
    expect(docFaces({})).toEqual({ latin: "Georgia" });
    expect(docFaces({ docFace: "modern", docFaceHe: "", docFaceAr: "Amiri" })).toEqual({ latin: "Latin Modern Roman", arabic: "Amiri" });
    expect(docFaces({ docFace: 3, docFaceHe: null })).toEqual({ latin: "Georgia" });
  });

  it("lists the faces in use once each", () => {
    expect(facesInUse({ docFace: "Lora", docFaceHe: "Heebo" }, ["Lora", "", "Amiri", "Heebo"])).toEqual(["Lora", "Heebo", "Amiri"]);
  });

  it("takes only well-formed embedded faces", () => {
    const own = { family: "Mine", files: [{ data: "data:font/ttf;base64,AA==", weight: 400, italic: false }] };
    expect(embeddedFaces({ fonts: [own, { family: "No files" }, "x", null, { family: 1, files: [] }] })).toEqual([own]);
    expect(embeddedFaces({ fonts: { family: "Mine", files: [] } })).toEqual([]);
    expect(faceFiles("Mine", { fonts: [own] })).toEqual(own.files);
    expect(faceFiles("Lora", { fonts: [own] })[1]).toEqual({ path: "fonts/lora/700i.ttf", weight: 700, italic: true });
    expect(faceFiles("Nobody", {})).toEqual([]);
  });

  it("looks a face up in the catalogue, the document, then the computer", () => {
    const own = { family: "Mine", files: [] };
    const machine = (family: string) => (family === "DejaVu Sans" ? { ...shippedFaces()[0], family } : undefined);
    const lookup = faceLookup({ fonts: [own, { family: "Lora", files: [] }] }, machine);
    expect(lookup("Lora")).toBe(shippedFace("Lora"));
    expect(lookup("Mine")).toBe(own);
    expect(lookup("Georgia")?.files).toEqual([]);
    expect(lookup("DejaVu Sans")?.family).toBe("DejaVu Sans");
    expect(lookup("lora")).toBeUndefined();
  });
});

describe("the catalogue", () => {
  it("holds 46 families, files in their folders", () => {
    expect(CATALOGUE).toHaveLength(46);
    expect(new Set(CATALOGUE.map((f) => f.family)).size).toBe(46);
    expect(fontFolder("Source Serif 4")).toBe("source-serif-4");
    expect(fontFolder("IBM Plex Sans Hebrew")).toBe("ibm-plex-sans-hebrew");
    expect(shippedFace("Latin Modern Roman")?.files.map((f) => f.path)).toEqual([
      "fonts/latin-modern-roman/lmroman10-regular.otf", "fonts/latin-modern-roman/lmroman10-bold.otf",
      "fonts/latin-modern-roman/lmroman10-italic.otf", "fonts/latin-modern-roman/lmroman10-bolditalic.otf",
    ]);
    expect(shippedFace("Secular One")?.files).toEqual([{ path: "fonts/secular-one/400.ttf", weight: 400, italic: false }]);
  });

  it("hands out Georgia first, then the catalogue as shipped records that callers may change", () => {
    const faces = shippedFaces();
    expect(faces.map((f) => f.family).slice(0, 2)).toEqual(["Georgia", "EB Garamond"]);
    expect(faces.slice(1).every((f) => f.origin === "app" && !("license" in f))).toBe(true);
    faces[1].files.length = 0;
    expect(shippedFace("EB Garamond")?.files).toHaveLength(4);
  });
});

function memoryStorage(initial: Record<string, string> = {}): FaceStorage & { data: Map<string, string> } {
  const data = new Map(Object.entries(initial));
  return { data, read: (k) => data.get(k) ?? null, write: (k, v) => void data.set(k, v) };
}

describe("the user's face lists", () => {
  it("moves a face to the head of the recent list, and keeps five", () => {
    const lists = createFaceLists(memoryStorage(), () => {});
    for (const f of ["A", "B", "C", "D", "E"]) lists.noteRecentFace("latin", f);
    lists.noteRecentFace("latin", "C");
    expect(lists.recentFaces("latin")).toEqual(["C", "E", "D", "B", "A"]);
    lists.noteRecentFace("latin", "F");
    expect(lists.recentFaces("latin")).toEqual(["F", "C", "E", "D", "B"]);
    expect(lists.recentFaces("hebrew")).toEqual([]);
  });

  it.each([
    ["not JSON", "{"],
    ["not an object", "[1,2]"],
    ["null", "null"],
  ])("reads a stored value that is %s as empty", (_what, stored) => {
    const lists = createFaceLists(memoryStorage({ "tessarel.fonts.default": stored, "tessarel.fonts.recent": stored }), () => {});
    expect(lists.defaultFaces()).toEqual({});
    expect(lists.recentFaces("latin")).toEqual([]);
  });

  it("drops recent entries that are not text", () => {
    const lists = createFaceLists(memoryStorage({ "tessarel.fonts.recent": '{"latin":["Lora",3,null,"Inter"],"hebrew":"Heebo"}' }), () => {});
    expect(lists.recentFaces("latin")).toEqual(["Lora", "Inter"]);
    expect(lists.recentFaces("hebrew")).toEqual([]);
  });

  it("sets and removes default faces, telling the page even when storing fails", () => {
    let told = 0;
    const storage = memoryStorage();
    const lists = createFaceLists(storage, () => told++);
    lists.setDefaultFace("latin", "TeX Gyre Pagella");
    lists.setDefaultFace("hebrew", "Heebo");
    expect(lists.defaultFaceSettings()).toEqual({ docFace: "palatino", docFaceHe: "Heebo" });
    lists.setDefaultFace("hebrew", "");
    expect(lists.defaultFaceSettings()).toEqual({ docFace: "palatino" });
    const refusing = createFaceLists({ read: () => null, write: () => { throw new Error("full"); } }, () => told++);
    refusing.setDefaultFace("arabic", "Amiri");
    expect(told).toBe(4);
  });
});
