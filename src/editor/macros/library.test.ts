import { describe, expect, it } from "vitest";
import { parseMacroDefinitions } from "./definitions";
import { applyMerge, defaultChoices, libraryKey, MacroLibraryStore, planMerge, readLibraryValue, secondName, type LibraryStore } from "./library";

const defs = (text: string) => parseMacroDefinitions(text).definitions;

describe("the merge of a file's macros", () => {
  const mine = "\\newcommand{\\foo}{a}\n\\newcommand{\\R}{\\mathbb{R}}";

  it("a differing \\foo is a clash; Keep both brings it in as \\footwo", () => {
    const plan = planMerge(defs(mine), defs("\\newcommand{\\foo}{b}"));
    expect(plan.clashes.map((c) => [c.mine.body, c.theirs.body])).toEqual([["a", "b"]]);
    const out = applyMerge(mine, plan, { clashes: ["both"], twins: [] });
    expect(out.added).toBe(1);
    expect(defs(out.source).map((d) => [d.name, d.body])).toEqual([["foo", "a"], ["R", "\\mathbb{R}"], ["footwo", "b"]]);
  });

  it("Use the file's puts its source in place of mine; Keep mine changes nothing", () => {
    const plan = planMerge(defs(mine), defs("\\newcommand{\\foo}[1]{#1}"));
    expect(defs(applyMerge(mine, plan, { clashes: ["theirs"], twins: [] }).source).map((d) => [d.name, d.argCount])).toEqual([["foo", 1], ["R", 0]]);
    expect(applyMerge(mine, plan, defaultChoices(plan))).toEqual({ source: mine, added: 0 });
  });

  it("an equal body under a new name is a twin, kept by default and left out on skip", () => {
    const plan = planMerge(defs(mine), defs("\\newcommand{\\reals}{\\mathbb{R} }"));
    expect(plan.twins.map((t) => [t.theirs.name, t.mine.name])).toEqual([["reals", "R"]]);
    expect(applyMerge(mine, plan, defaultChoices(plan)).added).toBe(1);
    expect(applyMerge(mine, plan, { clashes: [], twins: ["skip"] }).added).toBe(0);
  });

  it("white space runs count as one: the same definition adds nothing", () => {
    const plan = planMerge(defs(mine), defs("\\newcommand{\\R}{ \\mathbb{R}  }\n\\newcommand{\\foo}{a}"));
    expect(plan.same.map((d) => d.name)).toEqual(["R", "foo"]);
    expect(applyMerge(mine, plan, defaultChoices(plan)).added).toBe(0);
  });

  it("second names run two … nine, then ten, tenx", () => {
    const taken = new Set(["ftwo", "fthree", "ffour", "ffive", "fsix", "fseven", "feight", "fnine", "ften"]);
    expect(secondName("f", (n) => taken.has(n))).toBe("ftenx");
    expect(secondName("g", () => false)).toBe("gtwo");
  });
});

describe("the library in storage", () => {
  const memory = (init: Record<string, string> = {}): LibraryStore & { data: Record<string, string> } => {
    const data = { ...init };
    return { data, getItem: (k) => data[k] ?? null, setItem: (k, v) => { data[k] = v; }, removeItem: (k) => { delete data[k]; } };
  };

  it.each([
    ["not JSON", "{"],
    ["no source", JSON.stringify({ from: "a.tex" })],
    ["a source that is not text", JSON.stringify({ source: 3 })],
    ["null", "null"],
  ])("a bad stored value (%s) reads as empty", (_n, raw) => {
    expect(readLibraryValue(raw)).toEqual({ source: "", from: "" });
  });

  it("writes, tells its listeners, and removes the key for a blank source", () => {
    const store = memory();
    const lib = new MacroLibraryStore(() => store);
    const told: string[] = [];
    lib.watch((l) => told.push(l.source));
    lib.write({ source: "\\newcommand{\\x}{y}", from: "a.tex" });
    expect(JSON.parse(store.data[libraryKey])).toEqual({ source: "\\newcommand{\\x}{y}", from: "a.tex" });
    lib.write({ source: "  ", from: "" });
    expect(store.data[libraryKey]).toBeUndefined();
    expect(told).toEqual(["\\newcommand{\\x}{y}", "  "]);
  });

  it("a storage that throws reads as empty and writing goes on", () => {
    const broken: LibraryStore = { getItem: () => { throw new Error("closed"); }, setItem: () => { throw new Error("full"); }, removeItem: () => {} };
    const lib = new MacroLibraryStore(() => broken);
    expect(lib.read()).toEqual({ source: "", from: "" });
    lib.write({ source: "\\newcommand{\\x}{y}", from: "" });
    expect(lib.read().source).toBe("\\newcommand{\\x}{y}");
  });
});
