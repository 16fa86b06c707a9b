import { readFileSync } from "node:fs";
import { join } from "node:path";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { fontDataUrl, readFontFacts, readFontFile, toSfnt, streamInflate, type FontFacts } from "./fontFile";

// The fixtures are written by tools/fonts/make-fixtures.py (fontTools).
const fixture = (name: string) => new Uint8Array(readFileSync(join(__dirname, "fixtures", name)));

const NONE = { latin: false, hebrew: false, arabic: false, vowels: false };
const LATIN_ONLY = { ...NONE, latin: true };

describe("readFontFile over fixtures", () => {
  const cases: [string, string, Partial<FontFacts> | undefined][] = [
    ["a symbol map (3, 0) covers nothing", "symbol-map.ttf", NONE],
    ["a format-12 map after a format-4 one wins", "format12-later.ttf", LATIN_ONLY],
    ["27 letters without U+05C7: Hebrew, no vowels", "hebrew-no-qamats-qatan.ttf", { latin: true, hebrew: true, vowels: false }],
    ["mark only under latn: no vowels", "hebrew-mark-latin-only.ttf", { hebrew: true, vowels: false }],
    ["letters, points and mark under hebr: vowels", "hebrew-vowels.ttf", { hebrew: true, vowels: true, arabic: false }],
    ["weight class 0 reads 400", "weight-zero.ttf", { weight: 400, italic: false }],
    ["Mac English beats Windows German", "mac-english-windows-german.ttf", { family: "Mac Family" }],
    ["a French typographic family beats an English family", "french-typographic.ttf", { family: "Famille Typographique" }],
    ["WOFF, deflated tables", "hebrew-vowels.woff", { family: "Fixture", hebrew: true, vowels: true }],
    ["WOFF, stored tables", "hebrew-vowels-stored.woff", { family: "Fixture", hebrew: true, vowels: true }],
  ];
  it.each(cases)("%s", async (_what, name, expected) => {
    const parsed = await readFontFile(name, fixture(name));
    expect(parsed?.facts).toMatchObject(expected!);
    expect(parsed?.file.variable).toBeUndefined();
  });

  it("keeps a WOFF as WOFF in its data URL, the bytes as given", async () => {
    const bytes = fixture("hebrew-vowels.woff");
    const parsed = await readFontFile("x.woff", bytes);
    expect(parsed?.file.data).toBe(`data:font/woff;base64,${Buffer.from(bytes).toString("base64")}`);
  });

  it("unpacks a WOFF into the plain file's tables", async () => {
    const plain = fixture("hebrew-vowels.ttf");
    const unpacked = await toSfnt(fixture("hebrew-vowels.woff"), streamInflate);
    expect(readFontFacts(unpacked!)).toEqual(readFontFacts(plain));
  });
});

function withTableOffset(bytes: Uint8Array, index: number, offset: number): Uint8Array {
  const copy = bytes.slice();
  new DataView(copy.buffer).setUint32(12 + 16 * index + 8, offset);
  return copy;
}

/// The directory entry of the fixture WOFF's first table deflated by more
/// than `by` bytes.
function firstDeflated(view: DataView, by = 0): number {
  for (let i = 0; ; i++) {
    const at = 44 + 20 * i;
    if (view.getUint32(at + 8) + by < view.getUint32(at + 12)) return at;
  }
}

function woffWith(edit: (view: DataView) => void): Uint8Array {
  const copy = fixture("hebrew-vowels.woff").slice();
  edit(new DataView(copy.buffer));
  return copy;
}

describe("files that are refused", () => {
  const good = fixture("hebrew-vowels.ttf");
  const cases: [string, string, Uint8Array][] = [
    ["a 10-byte file", "a.ttf", good.slice(0, 10)],
    ["a font collection", "a.ttf", Uint8Array.from([...new TextEncoder().encode("ttcf"), ...good.slice(4)])],
    ["a table pointing past the end", "a.ttf", withTableOffset(good, 0, good.byteLength - 2)],
    ["a file cut in half", "a.ttf", good.slice(0, good.byteLength >> 1)],
    ["an unknown extension", "a.pdf", good],
    ["no extension", "ttf", good],
    // The directory of a WOFF claims more tables than the file holds.
    ["a WOFF directory past the end", "a.woff", woffWith((v) => v.setUint16(12, 4000))],
    // A deflated table whose stream is garbage.
    ["a WOFF table that does not inflate", "a.woff", woffWith((v) => {
      const offset = v.getUint32(firstDeflated(v) + 4);
      for (let i = 0; i < 8; i++) v.setUint8(offset + i, 0xff);
    })],
  ];
  it.each(cases)("%s", async (_what, name, bytes) => {
    expect(await readFontFile(name, bytes)).toBeUndefined();
  });

  it("a file over 64 MB is not read", async () => {
    const big = new Uint8Array(64 * 1024 * 1024 + 1);
    big.set(good);
    expect(await readFontFile("big.ttf", big)).toBeUndefined();
  });

  it("a WOFF table inflating past its stated size is refused", async () => {
    // Claim a size below what the table inflates to, yet above its packed
    // size, so that it is still taken as deflated.
    const bytes = woffWith((view) => {
      const at = firstDeflated(view, 2);
      view.setUint32(at + 12, view.getUint32(at + 8) + 1);
    });
    expect(await readFontFile("a.woff", bytes)).toBeUndefined();
  });

  it("truncated or damaged files are an answer, never a throw", async () => {
    const sources = ["hebrew-vowels.ttf", "format12-later.ttf", "hebrew-vowels.woff"].map(fixture);
    await fc.assert(
      fc.asyncProperty(
        fc.integer({ min: 0, max: sources.length - 1 }),
        fc.nat(),
        fc.array(fc.tuple(fc.nat(), fc.integer({ min: 0, max: 255 })), { maxLength: 12 }),
        async (which, cut, flips) => {
          const source = sources[which];
          const bytes = source.slice(0, cut % (source.byteLength + 1));
          for (const [at, value] of flips) if (bytes.byteLength) bytes[at % bytes.byteLength] = value;
          const name = which === 2 ? "f.woff" : "f.ttf";
          await readFontFile(name, bytes);
          if (which !== 2) readFontFacts(bytes);
        },
      ),
      { numRuns: 400 },
    );
  });
});

/// The fixture with one table replaced by `table`, appended at the end.
function withTable(tag: string, table: Uint8Array): Uint8Array {
  const base = fixture("hebrew-vowels.ttf");
  const at = (base.byteLength + 3) & ~3;
  const out = new Uint8Array(at + table.byteLength);
  out.set(base);
  out.set(table, at);
  const view = new DataView(out.buffer);
  for (let i = 0; i < view.getUint16(4); i++) {
    const rec = 12 + 16 * i;
    if (String.fromCharCode(...out.subarray(rec, rec + 4)) !== tag) continue;
    view.setUint32(rec + 8, at);
    view.setUint32(rec + 12, table.byteLength);
  }
  return out;
}

/// Writes big-endian 16-bit words.
function words(values: number[]): Uint8Array {
  const out = new Uint8Array(2 * values.length);
  values.forEach((v, i) => new DataView(out.buffer).setUint16(2 * i, v));
  return out;
}

const HEBR = [0x6865, 0x6272];
const MARK = [0x6d61, 0x726b];

describe("crafted tables are read in bounded time", () => {
  it("a GPOS whose scripts and language systems all share one long list", () => {
    const n = 4000;
    const scriptList = 10;
    const scriptTable = 2 + 6 * n; // from the script list
    const langSys = 4 + 6 * n; // from the script table
    const featureList = scriptList + scriptTable + langSys + 6 + 2 * n;
    const gpos = words([
      1, 0, scriptList, featureList, 0,
      n, ...Array.from({ length: n }, () => [...HEBR, scriptTable]).flat(),
      0, n, ...Array.from({ length: n }, () => [0x6466, 0x6c74, langSys]).flat(),
      0, 0xffff, n, ...Array.from({ length: n }, () => 0),
      1, ...MARK, 8, 0, 0,
    ]);
    expect(readFontFacts(withTable("GPOS", gpos))).toMatchObject({ hebrew: true, vowels: true });
  });

  it("a GPOS whose language systems overlap into a very long walk is refused", () => {
    // Language systems two bytes apart over one run of words that each read
    // as a count of 3840 features.
    const n = 8000;
    const scriptList = 10;
    const scriptTable = 2 + 6;
    const run = 4 + 6 * n;
    const featureList = scriptList + scriptTable + run + 2 * (n + 3840 + 4);
    const gpos = words([
      1, 0, scriptList, featureList, 0,
      1, ...HEBR, scriptTable,
      0, n, ...Array.from({ length: n }, (_, j) => [0x6466, 0x6c74, run + 2 * j]).flat(),
      ...Array.from({ length: n + 3840 + 4 }, () => 0x0f00),
      0x0f01, ...Array.from({ length: 6 * 0x0f01 / 2 }, () => 0),
    ]);
    expect(readFontFacts(withTable("GPOS", gpos))).toBeUndefined();
  });

  it("a name table of many long family names decodes only the one chosen", () => {
    const n = 3000;
    const length = 60000;
    const records = Array.from({ length: n }, () => [3, 1, 0x407, 1, length, 0]).flat();
    const header = words([0, n, 6 + 12 * n, ...records]);
    const table = new Uint8Array(header.byteLength + length);
    table.set(header);
    table.set(words(Array.from({ length: length / 2 }, () => 0x41)), header.byteLength);
    const facts = readFontFacts(withTable("name", table));
    expect(facts?.family).toHaveLength(length / 2);
  });
});

describe("WOFF2 files are read by name", () => {
  const cases: [string, Partial<FontFacts>][] = [
    ["Lato-BoldItalic.woff2", { family: "Lato", weight: 700, italic: true, ...LATIN_ONLY, variable: false }],
    ["my_font-regular.woff2", { family: "my font", weight: 400, italic: false, ...LATIN_ONLY }],
    ["Some-Font_Oblique.woff2", { family: "Some Font Oblique", italic: true }],
  ];
  it.each(cases)("%s", async (name, expected) => {
    const parsed = await readFontFile(name, new Uint8Array([1, 2, 3]));
    expect(parsed?.facts).toMatchObject(expected);
    expect(parsed?.file.data).toBe("data:font/woff2;base64,AQID");
  });
});

describe("fontDataUrl", () => {
  it.each([
    ["OTF", "font/otf"],
    ["ttf", "font/ttf"],
    ["WOFF", "font/woff"],
    ["eot", "font/ttf"],
  ])("the extension %s gives %s", (extension, type) => {
    expect(fontDataUrl(new Uint8Array([0]), extension)).toBe(`data:${type};base64,AA==`);
  });

  it("encodes a file longer than one piece whole", () => {
    const bytes = Uint8Array.from({ length: 100_001 }, (_, i) => (i * 7) & 255);
    const url = fontDataUrl(bytes, "ttf");
    expect(url.slice("data:font/ttf;base64,".length)).toBe(Buffer.from(bytes).toString("base64"));
  });

  it("an .OTF file's data URL is font/otf", async () => {
    const parsed = await readFontFile("Face.OTF", fixture("weight-zero.ttf"));
    expect(parsed?.file.data?.startsWith("data:font/otf;base64,")).toBe(true);
  });
});
