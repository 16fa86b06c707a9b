import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection } from "prosemirror-state";
import { schema } from "./schema";
import { blockDirAtCaret, setBlockDir } from "./blockDir";
import { directionMap, effectiveDirAt, languageAt } from "./directionMap";
import { firstStrongDir, letterScript, textScript } from "../language/letters";
import { docWith, p } from "./testDocuments";

const f = (tex: string) => schema.node("paragraph", null, [schema.node("math_inline", { tex })]);
const item = (...blocks: PMNode[]) => schema.node("list_item", null, blocks);
const ol = (attrs: Record<string, unknown>, ...items: PMNode[]) => schema.node("ordered_list", attrs, items);
const figure = (captionLang: string, caption: string) =>
  schema.node("figure", { captionLang }, [schema.node("caption", null, caption ? [schema.text(caption)] : [])]);
const docOf = (blocks: PMNode[], docLanguage: string | null = null) => docWith(docLanguage ? { docLanguage } : {}, ...blocks);

// The drawn direction of every node the map names, in document order, by type.
function drawn(doc: PMNode): string[] {
  const m = directionMap(doc);
  const out: string[] = [];
  doc.descendants((node, pos) => {
    const d = m.dirs.get(pos);
    if (d) out.push(`${node.type.name}:${d}`);
  });
  return out;
}

describe("the first strong letter", () => {
  it.each([
    ["שלום world", "rtl", "he"],
    ["hello שלום", "ltr", "en"],
    ["123 مرحبا", "rtl", "ar"],
    ["— 3.5 + ∑ (7)", null, null],
    ["Привет", "ltr", "en"],
    ["Ωμέγα", "ltr", "en"],
    // Armenian runs left to right but is none of the three scripts.
    ["Բարեւ שלום", "ltr", "he"],
    ["", null, null],
  ])("%j runs %s, script %s", (text, dir, script) => {
    expect(firstStrongDir(text)).toBe(dir);
    expect(textScript(text)).toBe(script);
  });

  it.each([
    [0x05d0, "he"], [0xfb2a, "he"], [0x0627, "ar"], [0x08a0, "ar"], [0xfe8d, "ar"],
    [0x41, "en"], [0x3a9, "en"], [0x416, "en"], [0x531, null], [0x30, null],
  ])("letter U+%s has script %s", (code, script) => {
    expect(letterScript(code)).toBe(script);
  });
});

describe("the direction map", () => {
  it.each<[string, PMNode, string[]]>([
    ["a formula-only paragraph after a Hebrew one is right to left",
      docOf([p("שלום"), f("x^2")]), ["paragraph:rtl", "paragraph:rtl"]],
    ["a formula-only paragraph at the start of an English document is left to right",
      docOf([f("x^2"), p("Hello")]), ["paragraph:ltr", "paragraph:ltr"]],
    ["a letterless first paragraph of a Hebrew document follows the document's language",
      docOf([f("x"), p("שלום")], "he"), ["paragraph:rtl", "paragraph:rtl"]],
    ["an ordered list numbered with Hebrew letters holding only formulas is right to left",
      docOf([p("Hello"), ol({ label: "hebrew" }, item(f("a")), item(f("b")))]),
      ["paragraph:ltr", "ordered_list:rtl", "list_item:rtl", "paragraph:rtl", "list_item:rtl", "paragraph:rtl"]],
    ["a decimal list of formulas after English text is left to right",
      docOf([p("Hello"), ol({ label: "decimal" }, item(f("a")))]),
      ["paragraph:ltr", "ordered_list:ltr", "list_item:ltr", "paragraph:ltr"]],
    ["a list, and its letterless items, take the direction of the first item that has letters",
      docOf([p("Hello"), ol({}, item(f("a")), item(p("שלום")))]),
      ["paragraph:ltr", "ordered_list:rtl", "list_item:rtl", "paragraph:rtl", "list_item:rtl", "paragraph:rtl"]],
    ["a caption with captionLang he is right to left though it starts with a Latin word",
      docOf([p("Hello"), figure("he", "TikZ ציור")]), ["paragraph:ltr", "caption:rtl"]],
    ["a caption without its own language follows its letters",
      docOf([p("שלום"), figure("auto", "Diagram")]), ["paragraph:rtl", "caption:ltr"]],
    ["a pinned direction holds against the letters",
      docOf([p("Hello", { dir: "rtl" }), p("שלום", { dir: "ltr" })]), ["paragraph:rtl", "paragraph:ltr"]],
    ["a program is skipped, and the text after it follows the text before",
      docOf([p("שלום"), schema.node("code_block", null, [schema.text("x = 1")]), f("y")]),
      ["paragraph:rtl", "paragraph:rtl"]],
  ])("%s", (_name, doc, want) => {
    expect(drawn(doc)).toEqual(want);
  });

  it("records a letterless block with the script that agrees with its direction", () => {
    const doc = docOf([p("مرحبا"), f("x"), p("Hello"), f("y")]);
    expect([...directionMap(doc).scripts.values()]).toEqual(["ar", "ar", "en", "en"]);
    // A pinned right-to-left block without letters after Arabic text is Arabic.
    const pinned = docOf([p("مرحبا"), p("123", { dir: "rtl" })]);
    expect([...directionMap(pinned).scripts.values()]).toEqual(["ar", "ar"]);
  });

  it("after each change, reads as the map of the same document made afresh", () => {
    const table = schema.node("table", null, [schema.node("table_row", null, [schema.node("table_cell", null, [f("t")])])]);
    let doc = docOf([f("0"), p("שלום"), f("a"), ol({}, item(f("b"))), table, figure("auto", ""), p("Hello"), f("c")]);
    // Nodes made anew from the document's JSON share nothing kept.
    const fresh = (d: PMNode) => directionMap(schema.nodeFromJSON(d.toJSON()));
    const read = (m: ReturnType<typeof directionMap>) => ({ base: m.base, dirs: [...m.dirs], scripts: [...m.scripts] });
    const textAt = (text: string) => {
      let found = -1;
      doc.descendants((node, pos) => {
        if (found < 0 && node.isTextblock && node.textContent === text) found = pos + 1;
        return found < 0;
      });
      return found;
    };
    const startOf = (index: number) => {
      let at = 0;
      for (let k = 0; k < index; k++) at += doc.child(k).nodeSize;
      return at;
    };
    const tr = () => EditorState.create({ doc }).tr;
    const edits: [string, () => PMNode][] = [
      // The letterless blocks after it turn, though none of them changed.
      ["the Hebrew paragraph made English", () => tr().insertText("Hi", textAt("שלום"), textAt("שלום") + "שלום".length).doc],
      ["back to Hebrew", () => tr().insertText("שלום", textAt("Hi"), textAt("Hi") + 2).doc],
      ["a letter typed in the English paragraph", () => tr().insertText("x", textAt("Hello")).doc],
      ["a new Arabic paragraph before the list", () => tr().insert(startOf(3), p("مرحبا")).doc],
      // The letterless first block follows the document's language.
      ["the document's language", () => tr().setDocAttribute("docLanguage", "he").doc],
      ["the Hebrew paragraph taken out", () => tr().delete(startOf(1), startOf(2)).doc],
      ["a Hebrew paragraph after the last block", () => tr().insert(doc.content.size, p("שלום")).doc],
      ["the first block taken out", () => tr().delete(0, startOf(1)).doc],
      ["a letter typed before the list", () => tr().insertText("y", textAt("مرحبا")).doc],
    ];
    for (const [what, edit] of edits) {
      directionMap(doc);
      doc = edit();
      expect(read(directionMap(doc)), what).toEqual(read(fresh(doc)));
    }
  });

  it("is computed once per document", () => {
    const doc = docOf([p("שלום")]);
    expect(directionMap(doc)).toBe(directionMap(doc));
  });

  it("gives the direction and language at the caret", () => {
    const doc = docOf([p("שלום"), p(""), p("Hi", { dir: "rtl" })], "ar");
    const empty = doc.child(0).nodeSize + 1;
    expect(effectiveDirAt(doc, 1)).toBe("rtl");
    expect(effectiveDirAt(doc, empty)).toBe("rtl");
    expect(languageAt(doc, empty)).toBe("ar");
    expect(effectiveDirAt(doc, empty + 3)).toBe("rtl");
    expect(languageAt(docOf([p("")]), 1)).toBe("en");
  });
});

describe("setBlockDir", () => {
  it("pins the caret block's direction, and gives it back to its letters", () => {
    let state = EditorState.create({ doc: docOf([p("Hello"), p("שלום")]) });
    state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 2)));
    const run = (dir: "auto" | "ltr" | "rtl") => setBlockDir(dir)(state, (tr) => (state = state.apply(tr)));
    expect(run("auto")).toBe(false);
    expect(run("rtl")).toBe(true);
    expect(blockDirAtCaret(state)).toBe("rtl");
    expect(drawn(state.doc)).toEqual(["paragraph:rtl", "paragraph:rtl"]);
    expect(run("auto")).toBe(true);
    expect(drawn(state.doc)).toEqual(["paragraph:ltr", "paragraph:rtl"]);
  });
});
