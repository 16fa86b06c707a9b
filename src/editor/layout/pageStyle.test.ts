// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { settingDefaults, type DocSettings } from "../document/settings";
import { holdsMarginNotes, pageStyle, writePageStyle, type PageStyle } from "./pageStyle";

const style = (vars: Record<string, string>): PageStyle => ({ vars, attrs: {}, classes: {} });
const settings = (change: Partial<DocSettings>): DocSettings => ({ ...settingDefaults, ...change });
const vars = (el: HTMLElement) =>
  Object.fromEntries(Array.from(el.style, (name) => [name, el.style.getPropertyValue(name)]).filter(([name]) => name.startsWith("--")));

describe("writing a page style on the page element", () => {
  type Vars = Record<string, string>;
  it.each<[string, Vars[], Vars]>([
    ["a property the new style no longer has is removed", [{ "--a": "1px", "--b": "2" }, { "--a": "1px" }], { "--a": "1px" }],
    ["a changed value is replaced and a new one added", [{ "--a": "1px" }, { "--a": "3px", "--c": "x" }], { "--a": "3px", "--c": "x" }],
    ["a property dropped and later given again comes back", [{ "--a": "1px", "--b": "2" }, { "--a": "1px" }, { "--a": "1px", "--b": "5" }], { "--a": "1px", "--b": "5" }],
  ])("%s", (_what, steps, after) => {
    const el = document.createElement("div");
    for (const s of steps) writePageStyle(el, style(s));
    expect(vars(el)).toEqual(after);
  });

  it("leaves alone a property that it did not write", () => {
    const el = document.createElement("div");
    el.style.setProperty("--someone-else", "7");
    writePageStyle(el, style({ "--a": "1px" }));
    writePageStyle(el, style({}));
    expect(vars(el)).toEqual({ "--someone-else": "7" });
  });

  it("takes away the document's faces once no face it names can be used", () => {
    const el = document.createElement("div");
    writePageStyle(el, pageStyle(settings({ docFace: "Gentium Book Plus" })));
    expect(el.style.getPropertyValue("--doc-face")).toBe('"Gentium Book Plus"');
    writePageStyle(el, pageStyle(settings({ docFace: "Evil; color: red" })));
    expect(el.style.getPropertyValue("--doc-face")).toBe("");
    expect(el.style.getPropertyValue("--page-w")).not.toBe("");
  });
});

describe("the page look on the page element", () => {
  const keys = ["formula", "heading", "table", "note"] as const;
  it.each<[string, string | null, string | null]>([
    ["a named colour", "teal", "teal"],
    ["hex digits", "#ff0000", null],
    ["a capital letter", "Teal", null],
    ["an empty word", "", null],
  ])("a colour given as %s", (_what, color, counted) => {
    for (const key of keys) {
      const el = document.createElement("div");
      writePageStyle(el, pageStyle(settings({ [`${key}Color`]: color })));
      expect(el.getAttribute(`data-${key}-color`)).toBe(counted);
      expect(el.style.getPropertyValue(`--${key}-color`)).toBe(counted ?? "currentcolor");
    }
  });

  it.each<[string, number | undefined, string | null, string]>([
    ["none", 0, "set", "0"],
    ["half a line", 0.5, "set", "0.5"],
    ["three lines", 3, "set", "3"],
    ["four lines", 4, null, "0"],
    ["less than none", -1, null, "0"],
    ["unset", undefined, null, "0"],
  ])("a paragraph space of %s", (_what, lines, attr, value) => {
    const el = document.createElement("div");
    writePageStyle(el, pageStyle(settings({ blockSpace: lines === undefined ? null : { paragraph: lines, heading: 1 } })));
    expect(el.getAttribute("data-space-paragraph")).toBe(attr);
    expect(el.style.getPropertyValue("--space-paragraph")).toBe(value);
    expect(el.getAttribute("data-space-formula")).toBeNull();
    expect(el.getAttribute("data-space-heading")).toBe(lines === undefined ? null : "set");
  });

  it("takes a colour away again once the setting is cleared", () => {
    const el = document.createElement("div");
    writePageStyle(el, pageStyle(settings({ headingColor: "teal" })));
    writePageStyle(el, pageStyle(settings({ headingColor: null })));
    expect(el.hasAttribute("data-heading-color")).toBe(false);
    expect(el.style.getPropertyValue("--heading-color")).toBe("currentcolor");
  });
});

describe("whether the page draws in its margins", () => {
  const text = (t: string) => ({ type: "text", text: t });
  const para = (...content: unknown[]) => ({ type: "paragraph", content });
  const marginal = { type: "marginal", content: [text("a note")] };
  const docOf = (...content: unknown[]) => schema.nodeFromJSON({ type: "doc", content });

  it.each<[string, unknown[], boolean]>([
    ["no note anywhere", [para(text("plain")), para(text("words"))], false],
    ["a margin note in the last paragraph", [para(text("plain")), para(text("see"), marginal)], true],
    ["a margin note in a list's item", [para(text("plain")), { type: "bullet_list", content: [{ type: "list_item", content: [para(text("item"), marginal)] }] }], true],
    ["a margin note inside a footnote", [para(text("plain"), { type: "footnote", content: [text("foot "), marginal] })], true],
    ["a footnote only", [para(text("plain"), { type: "footnote", content: [text("foot")] })], false],
  ])("%s", (_what, content, held) => {
    expect(holdsMarginNotes(docOf(...content))).toBe(held);
  });

  it("answers each document of an editing anew: a note typed in, then taken out again", () => {
    const doc = docOf(para(text("first")), para(text("second")));
    expect(holdsMarginNotes(doc)).toBe(false);
    const withNote = EditorState.create({ doc }).tr.insert(3, schema.nodes.marginal.create(null, schema.text("n"))).doc;
    expect(holdsMarginNotes(withNote)).toBe(true);
    const without = EditorState.create({ doc: withNote }).tr.delete(3, 3 + withNote.nodeAt(3)!.nodeSize).doc;
    expect(holdsMarginNotes(without)).toBe(false);
    // The document before still answers as it did.
    expect(holdsMarginNotes(withNote)).toBe(true);
  });

  it.each<[string, boolean, boolean, boolean]>([
    ["neither line numbers nor margin notes", false, false, false],
    ["line numbers", true, false, true],
    ["margin notes", false, true, true],
  ])("with %s", (_what, lineNumbers, notes, draws) => {
    const el = document.createElement("div");
    writePageStyle(el, pageStyle(settings({ lineNumbers }), null, notes));
    expect(el.classList.contains("draws-in-margins")).toBe(draws);
  });
});
