import { describe, expect, it } from "vitest";
import { build, codeLang, listingCaption, texEscape, type Block } from "./latexImport";

const text = (t: string) => ({ kind: "text" as const, text: t });
const para = (...inl: string[]): Block => ({ kind: "para" as const, inl: inl.map(text) });
const json = (blocks: Block[], custom: string[] = []) => build({ blocks }, custom);

describe("import builder", () => {
  it("gives a theorem its title, or puts a title with a formula in parentheses", () => {
    const plain = json([{ kind: "env", layout: "Theorem", title: [text("Main bound")], label: "t", blocks: [para("All is well.")] }]);
    expect(plain.doc.firstChild!.attrs).toMatchObject({ layout: "Theorem", title: "Main bound", label: "t", opens: true });
    const withMath = json([{ kind: "env", layout: "Theorem", title: [text("Bound on "), { kind: "math", tex: "n" }], blocks: [para("Text")] }]);
    const p = withMath.doc.firstChild!;
    expect(p.attrs.title).toBeNull();
    expect(p.firstChild!.text).toBe("(Bound on ");
    expect(p.child(1).attrs.tex).toBe("n");
    expect(p.textContent).toBe("(Bound on ) Text");
  });

  it("opens an environment that starts with a formula with an empty paragraph", () => {
    const r = json([{ kind: "env", layout: "Lemma", blocks: [{ kind: "math", tex: "x=1" }] }]);
    expect(r.doc.firstChild!.attrs).toMatchObject({ layout: "Lemma", opens: true });
    expect(r.doc.child(1).type.name).toBe("math_display");
  });

  it.each([
    ["c++", "cpp"], [" Python3 ", "python"], ["hs", "haskell"], ["m", "matlab"], ["js", "javascript"],
    ["algorithm", "pseudocode"], ["cobol", "text"], ["", "text"],
  ])("code language %j is %s", (name, id) => {
    expect(codeLang(name)).toBe(id);
  });

  it("reads H subscript 2 O as H, a formula and O", () => {
    const r = json([{ kind: "para", inl: [text("H"), { kind: "text", text: "2", marks: [{ type: "sub" }] }, text("O"), { kind: "text", text: "a b", marks: [{ type: "sup" }] }] }]);
    const p = r.doc.firstChild!;
    expect(p.child(0).text).toBe("H");
    expect(p.child(1).attrs.tex).toBe("{}_{2}");
    expect(p.child(2).text).toBe("O");
    expect(p.child(3).attrs.tex).toBe("{}^{\\text{a b}}");
  });

  it("drops an indent inside a list and says so once", () => {
    const table: Block = { kind: "table", rows: [[{ blocks: [para("c")] }]] };
    const r = json([{ kind: "list", items: [[{ kind: "indent", steps: 2, blocks: [table] }], [{ kind: "indent", steps: 1, blocks: [para("d")] }]] }]);
    expect(r.skipped).toEqual(["An indent inside a list, a table or a quote is not kept: only a whole block of the page is indented. (2 times)"]);
    const top = json([{ kind: "indent", steps: 3, blocks: [para("x")] }]);
    expect(top.doc.firstChild!.attrs.indent).toBe(3);
    expect(top.skipped).toEqual([]);
  });

  it("cuts a paragraph at displayed formulas and pictures and gives lists their paragraphs", () => {
    const r = json([
      { kind: "para", inl: [text("before "), { kind: "display", tex: "E=mc^2", numbered: true, label: "e" }, text(" "), { kind: "picture", picture: { name: "a.png" } }, text("after")] },
      { kind: "list", ordered: true, start: 3, items: [[{ kind: "math", tex: "x" }], [{ kind: "table", rows: [[{ blocks: [] }]] }]] },
    ]);
    expect(r.doc.content.content.map((n) => n.type.name)).toEqual(["paragraph", "math_display", "figure", "paragraph", "ordered_list"]);
    expect(r.doc.child(1).attrs).toMatchObject({ tex: "E=mc^2", numbered: true, label: "e" });
    expect(r.pictures).toEqual(["a.png"]);
    const list = r.doc.child(4);
    expect(list.attrs.order).toBe(3);
    expect(list.child(0).firstChild!.firstChild!.attrs.tex).toBe("\\displaystyle x");
    expect(list.child(1).firstChild!.type.name).toBe("paragraph");
    expect(list.child(1).child(1).type.name).toBe("table");
  });

  it("sets a direction only where the text does not show it", () => {
    const r = json([{ kind: "para", inl: [text("שלום")], dir: "rtl" }, { kind: "para", inl: [text("LyX מגיע")], dir: "rtl" }]);
    expect(r.doc.child(0).attrs.dir).toBe("auto");
    expect(r.doc.child(1).attrs.dir).toBe("rtl");
  });

  it("makes tables with a caption floats and listings with a caption program floats", () => {
    const r = json([
      { kind: "table", rows: [[{ blocks: [para("a")], colspan: 2, align: "center", header: true }], []], caption: [text("T")], label: "tab" },
      { kind: "code", lang: "c++", text: "int x;\r\n", caption: "Listing one", label: "l1" },
      { kind: "code", text: "x", algorithm: true },
    ]);
    const tf = r.doc.child(0);
    expect(tf.type.name).toBe("table_float");
    expect(tf.attrs).toMatchObject({ label: "tab", captioned: true, numbered: true });
    expect(tf.child(1).childCount).toBe(1);
    expect(tf.child(1).firstChild!.firstChild!.attrs).toMatchObject({ colspan: 2, align: "center" });
    expect(r.doc.child(1).attrs).toMatchObject({ kind: "listing", label: "l1" });
    expect(r.doc.child(1).child(1).attrs.lang).toBe("cpp");
    expect(r.doc.child(1).child(1).textContent).toBe("int x;\n");
    expect(r.doc.child(2).attrs.kind).toBe("algorithm");
  });

  it("keeps a custom layout and starts with the macros", () => {
    const r = build({ blocks: [{ kind: "para", inl: [text("h")], layout: "Hypothesis" }, { kind: "para", inl: [text("x")], layout: "Wobble" }], macros: "\\newtheorem{hyp}{Hypothesis}" }, ["Hypothesis"]);
    expect(r.doc.child(0).type.name).toBe("macros");
    expect(r.doc.child(0).attrs.open).toBe(false);
    expect(r.doc.child(1).attrs.layout).toBe("Hypothesis");
    expect(r.doc.child(2).attrs.layout).toBe("Standard");
  });

  it("joins a footnote's blocks by breaks and reports a picture with no file", () => {
    const r = json([
      { kind: "para", inl: [text("a"), { kind: "footnote", content: [para("one"), { kind: "list", items: [[para("two")]] }] }] },
      { kind: "figure", picture: {}, caption: [] },
    ]);
    const fn = r.doc.firstChild!.child(1);
    expect(fn.type.name).toBe("footnote");
    expect(fn.content.content.map((n) => n.type.name)).toEqual(["text", "hard_break", "text"]);
    expect(fn.textContent).toBe("one• two");
    expect(r.skipped).toEqual(["A picture whose file could not be found in the document."]);
    expect(r.doc.child(1).attrs).toMatchObject({ width: 60, captioned: false });
  });

  it("collapses spaces and merges text with the same marks", () => {
    const r = json([{ kind: "para", inl: [text("  a  \n b "), text(" c  ")] }]);
    expect(r.doc.firstChild!.childCount).toBe(1);
    expect(r.doc.firstChild!.textContent).toBe("a b c");
  });

  it("escapes text for LaTeX and reads listing options", () => {
    expect(texEscape("a\\b~c^d{e}$&#%_")).toBe("a\\textbackslash{}b\\textasciitilde{}c\\textasciicircum{}d\\{e\\}\\$\\&\\#\\%\\_");
    expect(listingCaption("language=C,caption={[Short] Long, with comma},label=lst:a")).toEqual({ caption: "Long, with comma", label: "lst:a", unnumbered: false });
    expect(listingCaption("title=Plain")).toEqual({ caption: "Plain", label: null, unnumbered: true });
  });
});
