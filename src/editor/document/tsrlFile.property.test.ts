// Generated and damaged file texts through the `.tsrl` reader: it answers a
// document or a failure as a value, never a throw, and what it builds stays
// in proportion to the file.
import fs from "node:fs";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { readDocumentFile, unpackFile, withKeys } from "./tsrlFile";

const fixture = JSON.parse(fs.readFileSync(new URL("./fixtures/tsrl-joined.json", import.meta.url), "utf8")) as {
  cases: { expected?: string }[];
};
const files = fixture.cases.flatMap((c) => (typeof c.expected === "string" ? [c.expected] : []));

// A real file cut, spliced or with a piece of JSON put in anywhere.
const damaged = fc.oneof(
  fc.tuple(fc.constantFrom(...files), fc.nat(), fc.nat()).map(([f, a, b]) => f.slice(0, a % (f.length + 1)) + f.slice(b % (f.length + 1))),
  fc.tuple(fc.constantFrom(...files), fc.nat(), fc.json({ maxDepth: 3 })).map(([f, a, j]) => {
    const at = a % (f.length + 1);
    return f.slice(0, at) + j + f.slice(at);
  }),
  fc.tuple(fc.constantFrom(...files), fc.nat(), fc.constantFrom("{", "}", "[", "]", ",", "\"", ":", "null", "\\u0000", "\\ud800"))
    .map(([f, a, s]) => {
      const at = a % (f.length + 1);
      return f.slice(0, at) + s + f.slice(at);
    }),
  fc.json({ maxDepth: 6 }),
  fc.string({ unit: "binary", maxLength: 100 }),
);

// Counts arrays and objects: strings are shared, not copied, when a picture
// is put back in many places.
function containers(value: unknown, seen = { n: 0 }): number {
  if (value !== null && typeof value === "object") {
    seen.n++;
    for (const v of Object.values(value)) containers(v, seen);
  }
  return seen.n;
}

describe(".tsrl reader under generated and damaged files", () => {
  it("answers a document or a failure, never a throw", () => {
    fc.assert(
      fc.property(damaged, (text) => {
        for (const read of [unpackFile(text), withKeys(text)]) {
          if (!read.ok) expect(["damaged", "no-document", "unfit", "too-deep"]).toContain(read.code);
        }
        const doc = readDocumentFile(text);
        if (doc.ok) doc.doc.check();
        else expect(typeof doc.error).toBe("string");
      }),
      { numRuns: 3000 },
    );
  }, 120_000);

  it("refuses a file nested past its limit as a value", () => {
    fc.assert(
      fc.property(fc.integer({ min: 1, max: 200_000 }), fc.constantFrom("[", "{\"a\":"), (depth, open) => {
        const text = `{"doc": ${open.repeat(depth)}`;
        const read = readDocumentFile(text);
        expect(read.ok).toBe(false);
      }),
      { numRuns: 40 },
    );
  }, 120_000);

  it("builds no more than the file holds", () => {
    fc.assert(
      fc.property(fc.constantFrom(...files), fc.integer({ min: 1, max: 200 }), (file, times) => {
        // One picture, the document naming it many times.
        const top = JSON.parse(file);
        const key = Object.keys(top.blobs ?? {})[0];
        if (key === undefined) return;
        top.doc = { type: "doc", content: Array.from({ length: times }, () => ({ type: "image", attrs: { src: key } })) };
        const text = JSON.stringify(top);
        const read = unpackFile(text);
        expect(read.ok).toBe(true);
        if (read.ok) expect(containers(read)).toBeLessThanOrEqual(text.length);
      }),
      { numRuns: 60 },
    );
  }, 120_000);
});
