import { describe, expect, it } from "vitest";
import fixture from "./fixtures/tsrl-joined.json";
import { readStoredDocument } from "./storedDocument";
import {
  DELETED_KEPT,
  isTessarelFile,
  joinParts,
  packFile,
  packParts,
  pictureKey,
  pictureKeys,
  readDocumentFile,
  unpackFile,
  versionId,
  withKeys,
  withPictures,
  withoutBom,
  type Json,
  type VersionEntry,
} from "./tsrlFile";

type Case = (typeof fixture.cases)[number] & {
  source?: { doc: Json; versions: VersionEntry[]; deleted: VersionEntry[] };
  expected?: string;
  error?: string;
};
const cases = fixture.cases as Case[];

/// The blobs of a case in the order its `order` gives (the file's order).
function orderedBlobs(c: Case): Record<string, string> {
  const all = c.blobs as Record<string, string>;
  return Object.fromEntries(c.order.map((k) => [k, all[k]]));
}

const doc = (...content: Json[]): Json => ({ type: "doc", content });
const image = (src: string): Json => ({ type: "image", attrs: { src } });
const para = (text: string): Json => ({ type: "paragraph", content: [{ type: "text", text }] });
const version = (name: string, d: Json, extra: Record<string, unknown> = {}): VersionEntry => ({
  id: `id-${name}`,
  name,
  at: 1700000000000,
  doc: d,
  ...extra,
});

describe("picture keys", () => {
  // "abc" is the worked example; the others were hashed by a separate FNV-1a script.
  it.each([
    ["abc", "7aigaz-3"],
    ["data:image/png;base64,iVBORw0KGgo=", "1fgj1jg-y"],
    ['data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg">שלום</svg>', "1uv65qb-1x"],
    ["data:text/plain,a\\b\n\t\u0001\u2028\u{1d465}", "ov60am-p"],
  ])("%j has the key %s", (url, key) => {
    expect(pictureKey(url)).toBe(key);
    expect(pictureKey(url)).toBe(key); // a second time, from the page's memo
  });
});

describe("the file text of packed parts", () => {
  it.each(cases.filter((c) => c.expected !== undefined))("$name", (c) => {
    expect(joinParts({ head: c.head, blobs: orderedBlobs(c) })).toBe(c.expected);
  });

  it.each(cases.filter((c) => c.source !== undefined))("packs the head and pictures: $name", (c) => {
    const { doc: d, versions, deleted } = c.source!;
    const parts = packParts(d, versions, deleted);
    expect(parts.head).toBe(c.head);
    expect(Object.entries(parts.blobs)).toEqual(Object.entries(orderedBlobs(c)));
    expect(packFile(d, versions, deleted)).toBe(c.expected);
  });

  it("opens the empty pictures object with two lines joined by a comma and a line feed", () => {
    const head = '{\n  "tessarel": 1,\n  "doc": {},\n  "versions": [],\n  "blobs": {}\n}';
    const text = joinParts({ head, blobs: { "7aigaz-3": "abc", "k-1": "x" } });
    expect(text).toBe(
      '{\n  "tessarel": 1,\n  "doc": {},\n  "versions": [],\n  "blobs": {\n    "7aigaz-3": "abc",\n    "k-1": "x"\n  }\n}',
    );
    const bytes = new TextEncoder().encode(text);
    expect(bytes[0]).toBe(0x7b); // no byte-order mark
    expect(bytes[bytes.length - 1]).toBe(0x7d); // no final line feed
  });

  it("refuses pictures for a head that does not end where they go", () => {
    const c = cases.find((x) => x.error !== undefined)!;
    expect(() => joinParts({ head: c.head, blobs: orderedBlobs(c) })).toThrow(
      "The document's text did not end where its pictures go.",
    );
  });

  it("writes a document without pictures as its head, ending in the empty pictures object", () => {
    const text = packFile(doc(para("x")), [version("a", doc(para("y")))]);
    expect(text.endsWith('"blobs": {}\n}')).toBe(true);
    expect(text).not.toContain('"deleted"');
  });
});

describe("pictures stored once", () => {
  const pic = "data:image/png;base64,AAAA";
  const text = packFile(
    doc(image(pic), para("data:just words")),
    [1, 2, 3].map((n) => version(`v${n}`, doc(image(pic), para(`${n}`)))),
  );

  it("stores a picture of the document and three versions once, and reads it back everywhere", () => {
    expect(text.split(pic).length - 1).toBe(1);
    const read = unpackFile(text);
    if (!read.ok) throw new Error(read.error);
    expect(read.doc).toEqual(doc(image(pic), para("data:just words")));
    expect(read.versions.map((v) => (v.doc as { content: Json[] }).content[0])).toEqual([
      image(pic),
      image(pic),
      image(pic),
    ]);
  });

  it("leaves object keys alone and brings back running text that begins with data:", () => {
    const parts = packParts({ type: "doc", attrs: { "data:k": "data:v" } }, []);
    expect(parts.head).toContain('"data:k": "tessarel-blob:');
    const read = unpackFile(joinParts(parts));
    expect(read.ok && read.doc).toEqual({ type: "doc", attrs: { "data:k": "data:v" } });
  });

  it("keeps a member named __proto__ through packing and reading", () => {
    const stored = JSON.parse('{"type": "doc", "attrs": {"__proto__": {"src": "data:p"}}}') as Json;
    const text = packFile(stored, []);
    expect(text).toContain('"__proto__": {');
    const read = unpackFile(text);
    expect(read.ok && JSON.stringify(read.doc)).toBe(JSON.stringify(stored));
  });

  it("reads a reference whose picture is missing as the empty text", () => {
    const stored = JSON.stringify({
      tessarel: 1,
      doc: doc(image("tessarel-blob:gone-1"), image("tessarel-blob:here-1")),
      versions: [],
      blobs: { "here-1": "data:x" },
    });
    const read = unpackFile(stored);
    expect(read.ok && read.doc).toEqual(doc(image(""), image("data:x")));
  });

  it("puts pictures back with withPictures and takes them out with pictureKeys", () => {
    const { doc: keyed, blobs } = pictureKeys(doc(image("abc"), image("data:a"), image("data:a")));
    expect(Object.keys(blobs)).toHaveLength(1);
    expect(withPictures(keyed, blobs)).toEqual(doc(image("abc"), image("data:a"), image("data:a")));
  });
});

describe("reading a file", () => {
  it("reads a bare document with no versions and keeps its pictures as they are", () => {
    const bare = doc(image("data:p"));
    const read = unpackFile(JSON.stringify(bare));
    expect(read).toEqual({ ok: true, doc: bare, versions: [], deleted: [] });
    const keyed = withKeys(JSON.stringify(bare));
    expect(keyed.ok && keyed.doc).toEqual(doc(image(`tessarel-blob:${pictureKey("data:p")}`)));
    // Its next save writes the whole format.
    expect(packFile(bare, [])).toMatch(/^\{\n {2}"tessarel": 1,\n {2}"doc": /);
  });

  it("reads past a byte-order mark and ignores the format number", () => {
    const text = packFile(doc(image("data:p")), []).replace('"tessarel": 1', '"tessarel": 2');
    const read = unpackFile("\ufeff" + text);
    expect(read.ok && read.doc).toEqual(doc(image("data:p")));
    expect(withoutBom("\ufeff\ufeffx")).toBe("\ufeffx");
  });

  it("keeps stored pictures as references in withKeys", () => {
    const read = withKeys(packFile(doc(image("data:p")), []));
    if (!read.ok) throw new Error(read.error);
    expect(read.doc).toEqual(doc(image(`tessarel-blob:${pictureKey("data:p")}`)));
    expect(read.blobs).toEqual({ [pictureKey("data:p")]: "data:p" });
  });

  it("keeps versions that have a name and a document, with their other members", () => {
    const text = JSON.stringify({
      tessarel: 1,
      doc: doc(),
      versions: [{ name: "kept", doc: doc(), colour: "red" }, { doc: doc() }, { name: 3, doc: doc() }, { name: "x" }, 7],
      blobs: {},
    });
    const read = unpackFile(text);
    expect(read.ok && read.versions).toEqual([{ name: "kept", doc: doc(), colour: "red" }]);
  });

  // Twelve binned entries of which two repeat an earlier name in another
  // case; eleven distinct ones; one that holds a kept version's document.
  it.each([
    {
      about: "repeats of a name in another case are skipped",
      names: ["B0", "B1", "B2", "b0", "B4", "B5", "B6", "b1", "B8", "B9", "B10", "B11"],
      taken: ["B0", "B1", "B2", "B4", "B5", "B6", "B8", "B9", "B10", "B11"],
    },
    {
      about: `at most ${DELETED_KEPT} are kept`,
      names: ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"],
      taken: ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"],
    },
    { about: "an entry holding a kept version's document is dropped", names: ["kept-doc", "z"], taken: ["z"] },
    { about: "an entry repeating an earlier binned document is dropped", names: ["y", "same-as-y"], taken: ["y"] },
  ])("the bin: $about", ({ names, taken }) => {
    const docOf = (name: string) => doc(para(name === "kept-doc" ? "kept" : name === "same-as-y" ? "y" : name));
    const text = packFile(
      doc(),
      [version("kept", doc(para("kept")))],
      names.map((n) => version(n, docOf(n), { deletedAt: 1 })),
    );
    const read = unpackFile(text);
    expect(read.ok && read.deleted.map((v) => v.name)).toEqual(taken);
  });

  it.each([
    ["not JSON", '{"tessarel": 1,', "damaged", "It is damaged, or not a Tessarel document."],
    ["not an object", "[1, 2]", "damaged", "It is damaged, or not a Tessarel document."],
    ["no document", '{"tessarel": 1, "versions": []}', "no-document", "The file holds no document."],
  ])("fails as a value on %s", (_about, text, code, error) => {
    expect(unpackFile(text)).toMatchObject({ ok: false, code, error });
    expect(withKeys(text)).toMatchObject({ ok: false, code, error });
  });

  it("reads a file into an editor document, or says why it does not fit", () => {
    const good = readDocumentFile(packFile(doc(para("hello")), [version("v", doc())]));
    expect(good.ok && good.doc.textContent).toBe("hello");
    expect(good.ok && good.versions.map((v) => v.name)).toEqual(["v"]);
    const bad = readDocumentFile(packFile(doc({ type: "no_such_node" }), []));
    expect(bad).toMatchObject({ ok: false, code: "unfit" });
  });
});

describe("names and ids", () => {
  it.each([
    ["ring.tsrl", true],
    ["OLD.QUVEX", true],
    ["ring.tsrl.bak", false],
    ["ring.lyx", false],
  ])("%s is a Tessarel file: %s", (name, yes) => {
    expect(isTessarelFile(name)).toBe(yes);
  });

  it("makes version ids of the time in base 36 and four random characters", () => {
    const before = Date.now();
    const [time, tail] = versionId().split("-");
    expect(parseInt(time, 36)).toBeGreaterThanOrEqual(before);
    expect(tail).toMatch(/^[0-9a-z]{4}$/);
  });
});

describe("files nested deeper than a reader goes", () => {
  /// A file text whose document holds `levels` block quotes one inside the
  /// other, written out as text (the engine's own JSON writer could not).
  function nestedQuotes(levels: number, versions = "[]"): string {
    const open = '{"type":"blockquote","content":['.repeat(levels);
    const close = "]}".repeat(levels);
    const inner = '{"type":"paragraph","content":[{"type":"text","text":"deep"}]}';
    return `{"tessarel":1,"doc":{"type":"doc","content":[${open}${inner}${close}]},"versions":${versions},"blobs":{}}`;
  }
  const tooDeep = {
    ok: false,
    code: "too-deep",
    error: "It nests deeper than 1000 levels, more than Tessarel reads, so it may be damaged.",
  };

  it.each([
    ["3,000 nested nodes in the document", nestedQuotes(3000)],
    ["5,000 nested arrays in a version", nestedQuotes(1, `[{"name":"v","doc":${"[".repeat(5000)}${"]".repeat(5000)}}]`)],
    ["a bare document nested 2,000 nodes deep", nestedQuotes(2000).replace(/^\{"tessarel":1,"doc":/, "").replace(/,"versions":\[\],"blobs":\{\}\}$/, "")],
    ["an unclosed run of 100,000 brackets", "[".repeat(100_000)],
  ])("fails as a value, never throwing, for %s", (_, text) => {
    expect(unpackFile(text)).toEqual(tooDeep);
    expect(withKeys(text)).toEqual(tooDeep);
    expect(readDocumentFile(text)).toEqual(tooDeep);
  });

  it("reads a document nested 400 nodes deep, and counts no bracket inside a string", () => {
    const brackets = '[[{{\\"[[' + "[".repeat(3000);
    const text = nestedQuotes(400).replace('"text":"deep"', `"text":"${brackets}"`);
    const read = readDocumentFile(text);
    expect(read.ok).toBe(true);
    if (!read.ok) return;
    let depth = 0;
    for (let node = read.doc.firstChild; node && node.type.name === "blockquote"; node = node.firstChild) depth++;
    expect(depth).toBe(400);
    expect(read.doc.textContent).toBe('[[{{"[[' + "[".repeat(3000));
  });

  it("refuses a deep document that reaches the reader without passing through a file", () => {
    let node: Record<string, unknown> = { type: "paragraph" };
    for (let i = 0; i < 5000; i++) node = { type: "blockquote", content: [node] };
    const read = readStoredDocument({ type: "doc", content: [node] });
    expect(read).toEqual({ ok: false, error: tooDeep.error });
  });
});
