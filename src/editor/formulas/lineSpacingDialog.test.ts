// The "Line spacing" dialog's readings and actions, without its drawing.
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import {
  applyLineSpacing, followDocument, keepNewDocumentSpacing, newDocumentSpacing, openLineSpacing, readEntry, spacingName,
  type LineSpacingEntry,
} from "./lineSpacingDialog";

const n = schema.nodes;
const display = (tex: string, attrs: Record<string, unknown> = {}) => n.math_display.create({ tex, ...attrs });
const stateOf = (d: PMNode) => EditorState.create({ schema, doc: d });
// The formula stands first, at position 0.
const withFormula = (rowGap: unknown, settings: Record<string, unknown> = {}) =>
  stateOf(n.doc.create(settings, [display("a\\\\b", { rowGap }), n.paragraph.create()]));

/// A page storage of its own.
function memoryStorage(): Storage {
  const m = new Map<string, string>();
  return {
    getItem: (k) => m.get(k) ?? null, setItem: (k, v) => void m.set(k, v), removeItem: (k) => void m.delete(k),
    clear: () => m.clear(), key: (i) => [...m.keys()][i] ?? null, get length() { return m.size; },
  };
}

describe("what the dialog opens on", () => {
  it.each([
    { name: "a formula's own preset", state: withFormula("1.5x"), at: 0, start: { own: true, scope: "formula", entry: { mode: "preset", preset: 1.5 } } },
    { name: "a formula's own exact distance", state: withFormula("18pt"), at: 0, start: { own: true, entry: { mode: "exactly", points: "18" } } },
    { name: "an added value as the multiple it makes", state: withFormula(3.5), at: 0, start: { entry: { mode: "multiple", times: "1.2" } } },
    { name: "the document's, for a formula without its own", state: withFormula(null, { mathRowGap: "1.3x" }), at: 0, start: { own: false, scope: "formula", entry: { mode: "multiple", times: "1.3" } } },
    { name: "the document's, opened on no formula", state: withFormula("2x", { mathRowGap: "1.15x" }), at: null, start: { at: null, scope: "document", entry: { mode: "preset", preset: 1.15 } } },
  ])("$name", ({ state, at, start }) => {
    expect(openLineSpacing(state, at)).toMatchObject(start);
  });
});

describe("the status line for what is chosen or typed (a 12 pt document)", () => {
  const entry = (e: Partial<LineSpacingEntry>): LineSpacingEntry => ({ mode: "multiple", preset: 1, times: "1", points: "17.5", ...e });
  it.each([
    { name: "single", e: { mode: "preset", preset: 1 }, spacing: { kind: "multiple", times: 1 }, status: "The normal distance between a formula's lines." },
    { name: "a preset", e: { mode: "preset", preset: 1.5 }, spacing: { kind: "multiple", times: 1.5 }, status: "1.5 times the normal distance between a formula's lines." },
    { name: "a multiple in Arabic-Indic digits with \"٫\"", e: { times: "١٫٢٥" }, spacing: { kind: "multiple", times: 1.25 }, status: "1.25 times the normal distance between a formula's lines." },
    { name: "a multiple with a decimal comma", e: { times: "1,5" }, spacing: { kind: "multiple", times: 1.5 }, status: "1.5 times the normal distance between a formula's lines." },
    { name: "a multiple out of range", e: { times: "0.5" }, spacing: null, status: "Between 0.8 and 8.23 times." },
    { name: "no number", e: { times: "x" }, spacing: null, status: "Between 0.8 and 8.23 times." },
    { name: "exactly a normal line", e: { mode: "exactly", points: "17.5" }, spacing: { kind: "exactly", points: 17.5 }, status: "17.5 pt between lines in the LaTeX: a normal line, which is how the page draws it." },
    { name: "exactly 18 pt in Eastern Arabic digits", e: { mode: "exactly", points: "۱۸" }, spacing: { kind: "exactly", points: 18 }, status: "18 pt between lines in the LaTeX: 1.03 times a normal line, which is how the page draws it." },
    { name: "points just over 144 are 144", e: { mode: "exactly", points: "144.004" }, spacing: { kind: "exactly", points: 144 }, status: "144 pt between lines in the LaTeX: 8.23 times a normal line, which is how the page draws it." },
    { name: "points out of range", e: { mode: "exactly", points: "10" }, spacing: null, status: "Between 14 and 144 points." },
  ] as const)("$name", ({ e, spacing, status }) => {
    expect(readEntry(entry(e), 17.5)).toEqual({ spacing, status });
  });
});

describe("names of a kept spacing", () => {
  it.each([
    ["1x", "Single"], ["2x", "Double"], ["1.15x", "1.15 times"], ["18pt", "exactly 18 pt"], [0.5, "0.5 pt more than normal"], [0, "Single"],
  ])("%j is %s", (stored, name) => {
    expect(spacingName(stored)).toBe(name);
  });
});

describe("what \"Apply\" and \"Follow the document\" change", () => {
  const applied = (state: EditorState, command: ReturnType<typeof applyLineSpacing>) => {
    let next: EditorState | null = null;
    command(state, (tr) => (next = state.apply(tr)));
    return next as EditorState | null;
  };
  const attrsOf = (s: EditorState | null) => s && { rowGap: s.doc.firstChild!.attrs.rowGap, mathRowGap: s.doc.attrs.mathRowGap };

  it.each([
    { name: "this formula: its own value", scope: "formula", spacing: { kind: "multiple", times: 1.5 }, was: [null, 0], now: { rowGap: "1.5x", mathRowGap: 0 } },
    { name: "this formula, exactly", scope: "formula", spacing: { kind: "exactly", points: 18 }, was: [null, 0], now: { rowGap: "18pt", mathRowGap: 0 } },
    { name: "every formula: the document's, the formula's own removed", scope: "document", spacing: { kind: "multiple", times: 2 }, was: ["1.5x", 0], now: { rowGap: null, mathRowGap: "2x" } },
    { name: "every formula, single: the document's default", scope: "document", spacing: { kind: "multiple", times: 1 }, was: [null, "2x"], now: { rowGap: null, mathRowGap: 0 } },
    { name: "nothing to change", scope: "formula", spacing: { kind: "multiple", times: 1.5 }, was: ["1.5x", 0], now: null },
  ] as const)("$name", ({ scope, spacing, was, now }) => {
    const state = withFormula(was[0], { mathRowGap: was[1] });
    expect(attrsOf(applied(state, applyLineSpacing(0, scope, spacing)))).toEqual(now);
    // The formula's LaTeX is never where the gap goes.
    expect(applied(state, applyLineSpacing(0, scope, spacing))?.doc.firstChild!.attrs.tex ?? "a\\\\b").toBe("a\\\\b");
  });

  it("\"Follow the document\" removes the formula's own value, and does nothing without one", () => {
    expect(attrsOf(applied(withFormula("1.5x"), followDocument(0)))).toEqual({ rowGap: null, mathRowGap: 0 });
    expect(applied(withFormula(null), followDocument(0))).toBeNull();
  });
});

describe("the spacing kept for new documents", () => {
  it("starts new documents; \"Forget it\" removes it, and they start single again", () => {
    const storage = memoryStorage();
    keepNewDocumentSpacing(storage, "1.5x");
    expect(newBlankDocument({ mathRowGap: newDocumentSpacing(storage) ?? undefined }).attrs.mathRowGap).toBe("1.5x");
    keepNewDocumentSpacing(storage, null);
    expect(storage.getItem("tessarel.formulaSpacing")).toBeNull();
    expect(newDocumentSpacing(storage)).toBeNull();
    expect(newBlankDocument({ mathRowGap: newDocumentSpacing(storage) ?? undefined }).attrs.mathRowGap).toBe(0);
  });

  it.each([["0.5", 0.5], ["wide", null], ["18pt", "18pt"]])("reads the kept %j as %j", (raw, value) => {
    const storage = memoryStorage();
    storage.setItem("tessarel.formulaSpacing", raw);
    expect(newDocumentSpacing(storage)).toBe(value);
  });

  it("keeps nothing, and fails nothing, where storage refuses", () => {
    const refusing = { getItem: () => { throw new Error("denied"); }, setItem: () => { throw new Error("denied"); }, removeItem: () => { throw new Error("denied"); } };
    expect(() => keepNewDocumentSpacing(refusing, "2x")).not.toThrow();
    expect(newDocumentSpacing(refusing)).toBeNull();
  });
});
