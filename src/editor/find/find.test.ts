// Finding and replacing on editor states: what a search finds where, the
// replacement texts, and the plugin's commands with the undo history.
import { describe, expect, it } from "vitest";
import { EditorState, TextSelection, type Command } from "prosemirror-state";
import { history, undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import {
  findMatches, matcherOf, noOptions, patternSearcher, replaceAllMatches, replaceCurrentMatch, replaceEveryMatch, searchPlugin,
  searchStateOf, selectMatch, setSearch, stepMatch, clearSearch, type PatternWorker, type SearchOptions,
} from ".";

const math = (tex: string) => schema.nodes.math_inline.create({ tex });
const display = (tex: string) => schema.nodes.math_display.create({ tex });
const program = (code: string, head: { title?: string; note?: string }) => schema.nodes.code_block.create({ head }, schema.text(code));
const macros = (text: string) => schema.nodes.macros.create(null, schema.text(text));
const bibliography = (text: string) => schema.nodes.bibliography.create(null, schema.text(text));
const opts = (o: Partial<SearchOptions> = {}): SearchOptions => ({ ...noOptions, ...o });

// What a match reads as, for comparing: the text between its ends, or the part of its formula or head.
function shown(d: PMNode, m: ReturnType<typeof findMatches>[number]) {
  if (m.formula) return { formula: d.nodeAt(m.from)!.attrs.tex.slice(m.formula.at, m.formula.at + m.formula.length) };
  if (m.head) return { [m.head.field]: d.nodeAt(m.from)!.attrs.head[m.head.field].slice(m.head.at, m.head.at + m.head.length) };
  if (m.drawn) return { drawn: d.nodeAt(m.from)!.attrs.layout };
  return { text: d.textBetween(m.from, m.to) };
}

describe("findMatches", () => {
  const cases: { name: string; doc: PMNode; query: string; options?: Partial<SearchOptions>; found: Record<string, string>[] }[] = [
    {
      name: "an x in a paragraph with the formula x^2 is found inside the LaTeX, not on the object character",
      doc: doc(p(["a ", math("x^2"), " b"])),
      query: "x",
      found: [{ formula: "x" }],
    },
    {
      name: "whole words: cat is not in concatenate nor in cat_1",
      doc: doc(p("concatenate cat_1 cat. Cat")),
      query: "cat",
      options: { wholeWord: true },
      found: [{ text: "cat" }, { text: "Cat" }],
    },
    {
      name: "a plain search folds case unless asked and does not overlap",
      doc: doc(p("AAAa aa")),
      query: "aa",
      options: { caseSensitive: true },
      found: [{ text: "aa" }],
    },
    {
      name: "a query that is not a pattern finds nothing",
      doc: doc(p("a(b")),
      query: "a(b",
      options: { regex: true },
      found: [],
    },
    {
      name: "x* finds only the runs that are not empty",
      doc: doc(p("axxbx c")),
      query: "x*",
      options: { regex: true },
      found: [{ text: "xx" }, { text: "x" }],
    },
    {
      name: "the drawn name of a theorem is found, starred or not",
      doc: doc(p("Every bounded sequence", { layout: "Theorem" }), p("קצר", { layout: "Theorem*" }), p("no theorem here")),
      query: "theorem",
      found: [{ drawn: "Theorem" }, { drawn: "Theorem*" }, { text: "theorem" }],
    },
    {
      name: "the drawn name is found by its Hebrew word too",
      doc: doc(p("Every bounded sequence", { layout: "Theorem" }), p("Every", { layout: "Lemma" })),
      query: "משפט",
      found: [{ drawn: "Theorem" }],
    },
    {
      name: "a program's title and note give head matches, before its text",
      doc: doc(program("sort(list)", { title: "Sorting a list", note: "lists of numbers" })),
      query: "list",
      found: [{ title: "list" }, { note: "list" }, { text: "list" }],
    },
    {
      name: "the macros block and the bibliography are left out",
      doc: doc(macros("\\newcommand{\\xx}{x}"), p("x"), bibliography("@book{x, title={x}}")),
      query: "x",
      found: [{ text: "x" }],
    },
    {
      name: "a displayed formula's LaTeX is searched with every hit",
      doc: doc(display("x+x")),
      query: "x",
      found: [{ formula: "x" }, { formula: "x" }],
    },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const found = findMatches(c.doc, c.query, opts(c.options));
      expect(found.map((m) => shown(c.doc, m))).toEqual(c.found);
    });
  }

  it("with a scope, matches outside it are not listed", () => {
    // "x one x" at 1–8, "x two" at 10–15.
    const d = doc(p("x one x"), p("x two"), p(["x ", math("x")]));
    const everywhere = findMatches(d, "x", opts());
    expect(everywhere).toHaveLength(5);
    const within = findMatches(d, "x", opts({ within: { from: 1, to: 6 } }));
    expect(within.map((m) => [m.from, m.to])).toEqual([[1, 2]]);
    const formulaInside = findMatches(d, "x", opts({ within: { from: 17, to: d.content.size } }));
    expect(formulaInside.map((m) => (m.formula ? "formula" : "text"))).toEqual(["text", "formula"]);
  });

  it("a pattern that does not compile tells why, without the engine's leading words", () => {
    const m = matcherOf("a(b", opts({ regex: true }));
    expect(m.kind).toBe("invalid");
    const error = m.kind === "invalid" ? m.error : "";
    expect(error).not.toMatch(/Invalid regular expression:/);
    expect(error.length).toBeGreaterThan(0);
  });
});

// A state holding `d` with the search plugin and the undo history.
const stateOf = (d: PMNode) => EditorState.create({ schema, doc: d, plugins: [history(), searchPlugin()] });
const run = (state: EditorState, command: Command) => {
  let next = state;
  const ok = command(state, (tr) => {
    next = next.apply(tr);
  });
  return { ok, state: next };
};

describe("replacement", () => {
  const patternCases: [string, string, string, string][] = [
    ["a group twice around a hyphen", "(\\w+)", "$1-$1", "ab-ab cd-cd"],
    ["$$ is a dollar and $& the whole match", "b", "[$&]$$", "a[b]$ cd"],
    ["a missing group gives nothing", "(c)|(d)", "<$2>", "ab <><d>"],
  ];
  for (const [name, query, replacement, expected] of patternCases) {
    it(`in pattern mode ${name}`, () => {
      const d = doc(p("ab cd"));
      const s = stateOf(d);
      const tr = s.tr;
      replaceEveryMatch(tr, findMatches(d, query, opts({ regex: true })), replacement, true);
      expect(tr.doc.textContent).toBe(expected);
    });
  }

  it("outside pattern mode the text is written as typed", () => {
    const d = doc(p("ab cd"));
    const tr = stateOf(d).tr;
    replaceEveryMatch(tr, findMatches(d, "b", opts()), "$&$1", false);
    expect(tr.doc.textContent).toBe("a$&$1 cd");
  });

  it("replace all runs from the last match to the first in one step, and one undo brings back every node", () => {
    const d = doc(
      p(["x and ", math("x^2+x"), " and x"]),
      display("\\frac{x}{x}"),
      program("x = 1", { title: "x values", note: "set x" }),
      p("last x"),
    );
    let s = run(stateOf(d), setSearch("x")).state;
    expect(searchStateOf(s).matches).toHaveLength(10);
    s = run(s, replaceAllMatches("yy")).state;
    const after = s.doc;
    expect(after.child(0).textContent).toBe("yy and  and yy");
    expect(after.child(0).child(1).attrs.tex).toBe("yy^2+yy");
    expect(after.child(1).attrs.tex).toBe("\\frac{yy}{yy}");
    expect(after.child(2).attrs.head).toMatchObject({ title: "yy values", note: "set yy" });
    expect(after.child(2).textContent).toBe("yy = 1");
    expect(after.child(3).textContent).toBe("last yy");
    expect(searchStateOf(s).matches).toHaveLength(0);
    const back = run(s, undo).state;
    expect(back.doc.eq(d)).toBe(true);
    expect(run(back, undo).ok).toBe(false);
  });

  it("a drawn name is left with its reason, and replace all tells it once", () => {
    const d = doc(p("A Theorem here", { layout: "Theorem" }), p("Theorem", { layout: "Lemma" }));
    let s = run(run(stateOf(d), setSearch("Theorem")).state, selectMatch(0)).state;
    expect(searchStateOf(s).matches.map((m) => !!m.drawn)).toEqual([true, false, false]);
    const told: string[] = [];
    const first = run(s, replaceCurrentMatch("Result", (t) => told.push(t)));
    expect(first.state.doc.eq(d)).toBe(true);
    expect(told).toEqual(["A theorem's name comes from its kind, not its text, so it was left as it is."]);
    expect(searchStateOf(first.state).index).toBe(1);
    s = run(s, replaceAllMatches("Result", (t) => told.push(t))).state;
    expect(told).toHaveLength(2);
    expect(s.doc.child(0).textContent).toBe("A Result here");
    expect(s.doc.child(0).attrs.layout).toBe("Theorem");
    expect(s.doc.child(1).textContent).toBe("Result");
  });

  it("replacing inside a formula goes on to the next match in the same formula", () => {
    const d = doc(p(["a ", math("x+x"), " x"]));
    let s = run(stateOf(d), setSearch("x", undefined, true)).state;
    expect(searchStateOf(s).index).toBe(0);
    s = run(s, replaceCurrentMatch("yy")).state;
    const st = searchStateOf(s);
    expect(s.doc.child(0).child(1).attrs.tex).toBe("yy+x");
    expect(st.matches[st.index].formula?.at).toBe(3);
    s = run(s, replaceCurrentMatch("yy")).state;
    const next = searchStateOf(s);
    expect(next.matches[next.index].formula).toBeUndefined();
    expect(s.selection.from).toBe(next.matches[next.index].from);
  });
});

describe("the plugin's steps", () => {
  it("next and previous walk the matches and wrap; with none current they start at the selection", () => {
    // "one x" 1–6, "x two x" 8–15.
    const d = doc(p("one x"), p("x two x"));
    let s = stateOf(d);
    s = s.apply(s.tr.setSelection(TextSelection.create(d, 9)));
    s = run(s, setSearch("x")).state;
    expect(searchStateOf(s).index).toBe(2);
    s = run(s, clearSearch).state;
    expect(searchStateOf(s).query).toBe("");
    s = run(s, setSearch("x")).state;
    const walk: number[] = [];
    for (let i = 0; i < 4; i++) {
      s = run(s, stepMatch()).state;
      walk.push(searchStateOf(s).index);
    }
    expect(walk).toEqual([0, 1, 2, 0]);
    s = run(s, stepMatch(true)).state;
    expect(searchStateOf(s).index).toBe(2);
    expect([s.selection.from, s.selection.to]).toEqual([14, 15]);
  });

  it("typing after a search keeps the matches up to date", () => {
    const d = doc(p("x"));
    let s = run(stateOf(d), setSearch("x")).state;
    s = s.apply(s.tr.insertText(" x", 2));
    expect(searchStateOf(s).matches.map((m) => m.from)).toEqual([1, 3]);
  });

  it("closing keeps the options and drops the scope", () => {
    let s = run(stateOf(doc(p("x"))), setSearch("x", { caseSensitive: true, within: { from: 1, to: 2 } })).state;
    s = run(s, clearSearch).state;
    expect(searchStateOf(s).options).toEqual({ caseSensitive: true, wholeWord: false, regex: false });
  });

  it("an invalid pattern leaves no matches and the error for the bar", () => {
    const s = run(stateOf(doc(p("a(b"))), setSearch("a(b", { regex: true })).state;
    const st = searchStateOf(s);
    expect(st.matches).toEqual([]);
    expect(st.error).not.toBeNull();
    expect(st.error).not.toContain("Invalid regular expression:");
  });
});

describe("pattern searches off the page", () => {
  // A worker that never answers, as one caught in a pattern that backtracks without end.
  function stuckWorker() {
    const made: { terminated: boolean }[] = [];
    const start = (): PatternWorker => {
      const w = { terminated: false, onmessage: null, onerror: null, postMessage() {}, terminate() { w.terminated = true; } };
      made.push(w);
      return w;
    };
    return { made, start };
  }

  it("a search that outlives its time is given up and its worker ended; the next search has a new worker", async () => {
    const { made, start } = stuckWorker();
    const searcher = patternSearcher(start, 30);
    expect(await searcher.search("(a+)+$", "gu", ["aaaab"])).toEqual({ slow: true });
    expect(made.map((w) => w.terminated)).toEqual([true]);
    const second = searcher.search("a", "gu", ["a"]);
    expect(made).toHaveLength(2);
    expect(await second).toEqual({ slow: true });
  });

  it("a newer search ends the one before it", async () => {
    const { made, start } = stuckWorker();
    const searcher = patternSearcher(start, 1000);
    const first = searcher.search("a", "g", ["a"]);
    const second = searcher.search("b", "g", ["b"]);
    expect(await first).toEqual({ superseded: true });
    expect(made[0].terminated).toBe(true);
    searcher.stop();
    expect(await second).toEqual({ superseded: true });
  });

  it("answers come back by their request", async () => {
    let worker: PatternWorker | null = null;
    const searcher = patternSearcher(() => {
      worker = {
        onmessage: null,
        onerror: null,
        postMessage: (r) => queueMicrotask(() => worker!.onmessage?.({ data: { id: r.id, runs: [[{ at: 0, length: 1, groups: [], text: "a" }]] } })),
        terminate() {},
      };
      return worker;
    });
    expect(await searcher.search("a", "g", ["a"])).toEqual({ runs: [[{ at: 0, length: 1, groups: [], text: "a" }]] });
  });
});
