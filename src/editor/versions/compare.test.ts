import { describe, expect, it } from "vitest";
import { doc, node, p } from "../document/testDocuments";
import { walk, type Step } from "./align";
import { alignDocuments, changesOf, leafBlocks, tokens, wordDiff, wordRanges, type WordPart } from "./compare";
import { summaryText } from "./versionTexts";

// The alignment walk written out with the whole suffix table, as the rule reads.
function tableWalk(a: readonly string[], b: readonly string[]): Step[] {
  const n = a.length;
  const m = b.length;
  const L = Array.from({ length: n + 1 }, () => new Array<number>(m + 1).fill(0));
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) L[i][j] = a[i] === b[j] ? L[i + 1][j + 1] + 1 : Math.max(L[i + 1][j], L[i][j + 1]);
  }
  const out: Step[] = [];
  let i = 0;
  let j = 0;
  while (i < n && j < m) {
    if (a[i] === b[j]) {
      out.push("same");
      i++;
      j++;
    } else if (L[i + 1][j] >= L[i][j + 1]) {
      out.push("old");
      i++;
    } else {
      out.push("new");
      j++;
    }
  }
  while (i++ < n) out.push("old");
  while (j++ < m) out.push("new");
  return out;
}

// A fixed-seed generator, so a failing pair can be replayed.
function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const words = (parts: WordPart[]) => parts.map((w) => [w.kind, w.text]);

describe("the walk keeps to the table's path in linear memory", () => {
  it.each(["auto", "band", "halves"] as const)("on random pairs (%s)", (way) => {
    const rnd = seeded(90);
    for (let round = 0; round < 400; round++) {
      const letters = "abcd".slice(0, 1 + Math.floor(rnd() * 4));
      const make = () => Array.from({ length: Math.floor(rnd() * 40) }, () => letters[Math.floor(rnd() * letters.length)]);
      const a = make();
      const b = rnd() < 0.5 ? make() : a.map((x) => (rnd() < 0.15 ? "e" : x)).filter(() => rnd() > 0.1);
      expect(walk(a, b, way), `round ${round}: ${a.join("")} → ${b.join("")}`).toEqual(tableWalk(a, b));
    }
  });

  it("on long lists with a few changes and with nothing in common", () => {
    const a = Array.from({ length: 300 }, (_x, i) => `w${i % 37}`);
    const b = a.map((x, i) => (i % 41 === 0 ? `z${i}` : x));
    const c = Array.from({ length: 200 }, (_x, i) => `q${i}`);
    for (const way of ["auto", "band", "halves"] as const) {
      expect(walk(a, b, way)).toEqual(tableWalk(a, b));
      expect(walk(a, c, way)).toEqual(tableWalk(a, c));
    }
  });
});

describe("words", () => {
  it.each([
    ["a formula is one word", "x $a + b$ y", ["x", " ", "$a + b$", " ", "y"]],
    ["a reference placeholder is one word", "see \uFFFCref:fig:1\uFFFC now", ["see", " ", "\uFFFCref:fig:1\uFFFC", " ", "now"]],
    ["white space runs are one word", "a  \tb", ["a", "  \t", "b"]],
    ["a word ends at a formula", "a$b$c", ["a", "$b$", "c"]],
  ])("%s", (_name, text, expected) => {
    expect(tokens(text)).toEqual(expected);
  });

  it("a reference and a formula inline read as placeholders and formulas", () => {
    const d = doc(p(["see ", node("ref", { target: "fig:1" }), " and ", node("math_inline", { tex: "x^2" })]));
    expect(leafBlocks(d).map((b) => b.text)).toEqual(["see \uFFFCref:fig:1\uFFFC and $x^2$"]);
  });
});

describe("word differences", () => {
  it.each<[string, string, string, (string[])[]]>([
    ["a word changed a little is told by its letters", "the colour red", "the color red", [["same", "the colo"], ["removed", "u"], ["same", "r red"]]],
    ["nothing in common", "cat", "dog", [["removed", "cat"], ["added", "dog"]]],
    ["a formula edited is removed and added whole", "let $x+1$ be", "let $x+2$ be", [["same", "let "], ["removed", "$x+1$"], ["added", "$x+2$"], ["same", " be"]]],
    ["a word added", "a b", "a new b", [["same", "a "], ["added", "new "], ["same", "b"]]],
    ["on a tie the removed word comes first", "a x", "a y", [["same", "a "], ["removed", "x"], ["added", "y"]]],
  ])("%s", (_name, before, after, expected) => {
    expect(words(wordDiff(tokens(before), tokens(after)))).toEqual(expected);
  });

  it("a formula edited inside a paragraph, from the documents", () => {
    const rows = alignDocuments(doc(p(["so ", node("math_inline", { tex: "a" }), " holds"])), doc(p(["so ", node("math_inline", { tex: "b" }), " holds"])));
    expect(rows.map((r) => r.change)).toEqual(["changed"]);
    expect(words(rows[0].parts!)).toEqual([["same", "so "], ["removed", "$a$"], ["added", "$b$"], ["same", " holds"]]);
  });

  it("ranges count characters on both sides", () => {
    const parts = wordDiff(tokens("one two three"), tokens("one 2 three four"));
    expect(wordRanges(parts)).toEqual([
      { kind: "changed", beforeFrom: 4, beforeTo: 7, afterFrom: 4, afterTo: 5 },
      { kind: "added", beforeFrom: 13, beforeTo: 13, afterFrom: 11, afterTo: 16 },
    ]);
  });
});

describe("block alignment", () => {
  const figure = (numbered: boolean, caption: string) => node("figure", { numbered }, node("caption", null, caption));

  it.each([
    ["a paragraph whose indent alone changed is changed", doc(p("a"), p("b")), doc(p("a"), p("b", { indent: 2 })), ["same", "changed"]],
    ["surplus blocks stay removed and added", doc(p("a"), p("x"), p("y"), p("z")), doc(p("a"), p("q"), p("z")), ["same", "changed", "removed", "same"]],
    ["an added block at the end", doc(p("a")), doc(p("a"), p("b"), p("c")), ["same", "added", "added"]],
    ["a removed first block", doc(p("first"), p("b")), doc(p("b")), ["removed", "same"]],
  ])("%s", (_name, before, after, expected) => {
    expect(alignDocuments(before, after).map((r) => r.change)).toEqual(expected);
  });

  it("a caption that lost its number carries the numbering", () => {
    const rows = alignDocuments(doc(figure(true, "A cat")), doc(figure(false, "A cat")));
    const caption = rows.find((r) => r.kind === "caption")!;
    expect(caption.change).toBe("changed");
    expect(caption.numbered).toEqual({ was: true, now: false });
  });
});

describe("summary", () => {
  it.each([
    ["no changes", doc(p("a b")), doc(p("a b")), "no changes"],
    ["words in blocks", doc(p("one two"), p("three"), p("same")), doc(p("one new more two"), p("four"), p("same")), "+3 \u22121 words in 2 blocks"],
    ["a block with no words", doc(p("a")), doc(p("a", { indent: 1 })), "1 block"],
  ])("%s", (_name, before, after, expected) => {
    expect(summaryText(changesOf(alignDocuments(before, after)))).toBe(expected);
  });
});
