import { EditorState } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { bodyForEditing, bodyFromEditing, nameProblem, rewriteFormulas, rewriteUses } from "./macroEdit";

describe("blanks", () => {
  it.each([
    ["kept in order", "\\langle \\macroarg{a}, \\macroarg{b}\\rangle", "\\langle #1, #2\\rangle", [1, 2]],
    ["swapped", "\\langle \\macroarg{b}, \\macroarg{a}\\rangle", "\\langle #1, #2\\rangle", [2, 1]],
    ["one removed", "\\lVert \\macroarg{b}\\rVert", "\\lVert #1\\rVert", [2]],
    ["placeholders dropped", "\\placeholder{}x", "x", []],
  ])("%s", (_n, text, body, order) => {
    expect(bodyFromEditing(text)).toEqual({ body, argCount: order.length, order });
  });
  it("shows #n as the n-th letter's blank", () => {
    expect(bodyForEditing({ body: "#2+#1" })).toBe("\\macroarg{b}+\\macroarg{a}");
  });
});

describe("uses rewritten", () => {
  it.each([
    ["arguments swapped", "\\pair{x}{y}+\\pair a b", "pair", 2, [2, 1], "pair", "\\pair{y}{x}+\\pair{b}{a}"],
    ["an argument removed", "\\pair{x^2}{\\frac{1}{2}}", "pair", 2, [2], "pair", "\\pair{\\frac{1}{2}}"],
    ["renamed, a longer name left alone", "\\R+\\Re+\\R^2", "R", 0, [], "reals", "\\reals+\\Re+\\reals^2"],
    ["a use missing its arguments is left", "\\pair{x}", "pair", 2, [2, 1], "pair", "\\pair{x}"],
  ])("%s", (_n, tex, name, count, order, now, expected) => {
    expect(rewriteUses(tex, name, count, order, now)).toBe(expected);
  });

  it("in every formula of the document", () => {
    const m = (tex: string) => schema.nodes.math_inline.create({ tex });
    const s = EditorState.create({ schema, doc: doc(p([m("\\pair{a}{b}")]), p(["and ", m("\\pair{c}{d}"), m("x")])) });
    let next = s;
    expect(rewriteFormulas("pair", 2, [2, 1])(s, (tr) => { next = s.apply(tr); })).toBe(true);
    const texs: string[] = [];
    next.doc.descendants((n) => { if (n.type.name === "math_inline") texs.push(n.attrs.tex); });
    expect(texs).toEqual(["\\pair{b}{a}", "\\pair{d}{c}", "x"]);
  });
});

describe("name checks", () => {
  it.each([
    ["", "Give it a name."],
    ["R2", "Letters only — no digits, spaces or symbols."],
    ["taken", "There is already a macro by that name."],
    ["frac", "This replaces LaTeX's own {command} in this document."],
  ])("%j", (name, text) => {
    expect(nameProblem(name, (n) => n === "taken")?.text).toBe(text);
  });
  it("a free name passes", () => expect(nameProblem("myvecs", () => false)).toBeNull());
});
