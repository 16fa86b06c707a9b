import { describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { history, undo, undoDepth } from "prosemirror-history";
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import { schema } from "./schema";
import { latinFaceFamily, readSettings, settingDefaults, settingNames, shareIds, type DocSettings } from "./settings";
import {
  availableLayouts, documentLanguage, effectiveClass, geometryOptions, languageByLetters, layoutKind, leadingRatio,
  lineSpacingFactor, marginChoice, notesRoom, ownTheoremKinds, pageBox, paperOf, textHeightMm, documentScale,
} from "./derived";
import { formatLength, lengthToCss, parseLength } from "./length";
import { textLanguage } from "./direction";
import {
  setBlockSpace, setBullet, setCustomMargins, setDocFace, setDocFontSize, setMargins, setPaper, setTextLook, toggleModule,
} from "./settingCommands";
import { newBlankDocument, readStoredDocument } from "./storedDocument";
import { doc as docOf, docWith, p } from "./testDocuments";

const settings = (over: Partial<DocSettings> = {}): DocSettings => ({ ...readSettings({}), ...over });

describe("reading settings", () => {
  it("reads wrong kinds as the default", () => {
    const s = readSettings({ columns: 4, fontSize: "12", lineSpacing: 4, paper: 3, docFace: "", formulaColor: "Red", margins: { top: 1 } });
    expect(s).toEqual(settingDefaults);
  });

  it("finds every setting on a new document at its default, and reads nothing but settings", () => {
    const attrs = schema.node("doc", null, [p("")]).attrs;
    for (const name of settingNames) expect(attrs[name], name).toEqual(settingDefaults[name]);
    expect(readSettings({ ...attrs, columns: 2, notASetting: true })).toEqual({ ...settingDefaults, columns: 2 });
  });

  it.each([
    ['["a","b"]', ["a", "b"]],
    ['["a",2]', []],
    ["{bad", []],
    ["", []],
  ])("share ids of %j", (shares, ids) => {
    expect(shareIds({ shares })).toEqual(ids);
  });

  it.each([
    [{ preset: "solarized" }, { preset: "solarized" }],
    [{ preset: "custom", colors: { background: "#000000" } }, null],
    [{ colors: {} }, null],
  ])("code theme %j", (theme, read) => {
    expect(readSettings({ codeTheme: theme }).codeTheme).toEqual(read);
  });

  it.each([
    ["german", "german"],
    ["klingon", null],
    [7, null],
  ])("text language %j", (stored, read) => {
    expect(readSettings({ textLanguage: stored }).textLanguage).toBe(read);
  });

  it("drops empty caption words and stores an empty set as null", () => {
    expect(readSettings({ captionNames: { figure: "Plate", table: "" } }).captionNames).toEqual({ figure: "Plate" });
    expect(readSettings({ captionNames: { table: " " } }).captionNames).toBeNull();
  });
});

describe("paper and page box", () => {
  it.each([
    [{ paper: "custom", paperWidth: 0, paperHeight: 0 }, 210, 297, null],
    [{ paper: "custom", paperWidth: 100, paperHeight: 150 }, 100, 150, null],
    [{ paper: "a3" }, 210, 297, "a4paper"],
    [{ paper: "letter" }, 215.9, 279.4, "letterpaper"],
  ])("%j", (over, width, height, option) => {
    expect(paperOf(settings(over as Partial<DocSettings>))).toMatchObject({ width, height, option });
  });

  it.each([
    [null, "normal"],
    [{ top: 12.7, bottom: 12.7, left: 12.7, right: 12.7 }, "narrow"],
    [{ top: 12.7, bottom: 12.7, left: 12.7, right: 13 }, "custom"],
    [{ top: 25.4, bottom: 25.4, left: 38.1, right: 38.1 }, "wide"],
  ])("margins %j are %s", (margins, id) => {
    expect(marginChoice(margins)).toBe(id);
  });

  it("pads a two-sided page by its inner and outer margins", () => {
    const box = pageBox(settings({ twoSided: true, margins: { top: 20, bottom: 20, left: 30, right: 20 } }));
    expect(box).toMatchObject({ padLeft: 113, padRight: 76, mirrorShift: -37, padTop: 76, marginId: "custom" });
    const oneSided = pageBox(settings({ margins: { top: 20, bottom: 20, left: 30, right: 20 } }));
    expect(oneSided).toMatchObject({ padLeft: 94, padRight: 94, mirrorShift: 0 });
    expect(pageBox(settings({ landscape: true }))).toMatchObject({ width: 1123, height: 794, padLeft: 96, padTop: 80 });
  });

  it("works out text height and geometry", () => {
    expect(textHeightMm(settings(), 10)).toBeCloseTo(297 - 21.2 - 11.2);
    expect(textHeightMm(settings({ landscape: true }), 30)).toBeCloseTo(210 - 21.2);
    expect(textHeightMm(settings(), 10, true)).toBeCloseTo(297 - 21.2);
    expect(geometryOptions(settings())).toBe("a4paper,top=21.2mm,bottom=21.2mm,left=25.4mm,right=25.4mm");
    expect(geometryOptions(settings({ paper: "custom", paperWidth: 100, paperHeight: 200, twoSided: true, landscape: true, margins: { top: 10, bottom: 11, left: 12, right: 13 } })))
      .toBe("paperwidth=100mm,paperheight=200mm,twoside,landscape,top=10mm,bottom=11mm,inner=12mm,outer=13mm");
    expect(notesRoom(settings({ margins: { top: 10, bottom: 10, left: 17, right: 30 } }))).toEqual({ mm: 17, hasRoom: false });
  });
});

describe("spacing and sizes", () => {
  it.each([
    ["single", 1], ["onehalf", 1.25], ["double", 1.667], [1.3, 1.3], ["1.3", 1.3], ["4", 1], [0.2, 1], ["wide", 1],
  ])("line spacing %j is %d", (v, f) => {
    expect(lineSpacingFactor(v)).toBe(f);
  });

  it("scales and leads by the type size", () => {
    expect(documentScale({ fontSize: 11, textLook: "latex" })).toBeCloseTo(10.95 / 12);
    expect(documentScale({ fontSize: 11, textLook: "tessarel" })).toBeCloseTo(11 / 12);
    expect(leadingRatio("normal", 10)).toBe(1.2);
    expect(leadingRatio("small", 12)).toBe(1.242);
    expect(leadingRatio("normal", 9)).toBe(leadingRatio("normal", 12));
  });

  it.each([
    ["1,5 cm", "1.5cm", `${Math.round((1.5 * 96) / 2.54 * 1000) / 1000}px`],
    ["-2em", "-2em", "-2em"],
    ["12.123456pt", "12.1235pt", `${Math.round(12.123456 * (96 / 72.27) * 1000) / 1000}px`],
    ["3 furlongs", null, null],
  ])("length %s", (text, written, css) => {
    const l = parseLength(text);
    expect(l ? formatLength(l) : null).toBe(written);
    expect(lengthToCss(text)).toBe(css);
  });
});

describe("language and class", () => {
  const he = "אבגדהוזחטי", ar = "ابتثجحخدذر", la = "abcde";
  it.each([
    [he + ar + la, "ar"],
    [he + "abcdefghij", "he"],
    ["1234 !", "en"],
    ["abc " + ar.slice(0, 2), "en"],
  ])("letters of %s", (text, lang) => {
    expect(languageByLetters(text)).toBe(lang);
  });

  it("leaves macros and programs out of the detection and keeps a forced language", () => {
    const doc = docOf(schema.node("macros", null, schema.text("אבגדה")), p("hello"), schema.node("code_block", null, schema.text("שלום שלום")));
    expect(documentLanguage(doc, { docLanguage: "auto" })).toBe("en");
    expect(documentLanguage(doc, { docLanguage: "he" })).toBe("he");
  });

  it("follows edits that tip the count, nested blocks and programs included", () => {
    const quote = (t: string) => schema.node("blockquote", null, [p(t)]);
    const doc = docOf(p("hello there"), quote("שלום"), schema.node("code_block", null, schema.text("שלום שלום שלום")));
    expect(documentLanguage(doc, { docLanguage: "auto" })).toBe("en");
    // The quote's text grows past the English: only the changed block is new.
    const grown = doc.replace(doc.child(0).nodeSize, doc.child(0).nodeSize + doc.child(1).nodeSize, new Slice(Fragment.from(quote("שלום עולם ומלואו")), 0, 0));
    expect(documentLanguage(grown, { docLanguage: "auto" })).toBe("he");
    expect(documentLanguage(doc, { docLanguage: "auto" })).toBe("en");
    // Each document counted from the one before: the letters of the blocks
    // taken out go with them.
    const quoteAt = (d: PMNode) => d.child(0).nodeSize;
    let now = grown;
    const steps: [string, (d: PMNode) => PMNode, string][] = [
      ["the quote cut back", (d) => d.replace(quoteAt(d), quoteAt(d) + d.child(1).nodeSize, new Slice(Fragment.from(quote("שלום")), 0, 0)), "en"],
      ["a short English paragraph first", (d) => d.replace(0, 0, new Slice(Fragment.from(p("abc")), 0, 0)), "en"],
      ["the long English paragraph taken out", (d) => d.replace(d.child(0).nodeSize, d.child(0).nodeSize + d.child(1).nodeSize, Slice.empty), "he"],
    ];
    for (const [what, edit, lang] of steps) {
      now = edit(now);
      expect(documentLanguage(now, { docLanguage: "auto" }), what).toBe(lang);
    }
  });

  it.each([
    ["שלום, world", "he"], ["123 world", "en"], ["é", "en"], ["مرحبا", "ar"], ["123", null],
  ])("language of %s", (text, lang) => {
    expect(textLanguage(text)).toBe(lang);
  });

  it("counts a Part heading as a report under the automatic class", () => {
    const withPart = docOf(schema.node("heading", { level: 0, layout: "Part" }, schema.text("P")), p("x"));
    expect(effectiveClass(withPart, { docClass: "auto" })).toBe("report");
    expect(effectiveClass(docOf(schema.node("heading", { level: 2 }, schema.text("S"))), { docClass: "auto" })).toBe("article");
    expect(effectiveClass(withPart, { docClass: "letter" })).toBe("letter");
    const layouts = availableLayouts(withPart, { docClass: "auto", modules: ["frontmatter"] });
    expect(layouts.slice(0, 5)).toEqual(["Standard", "Part", "Part*", "Chapter", "Chapter*"]);
    expect(layouts).toContain("Dedication");
    expect(layouts).not.toContain("Theorem");
  });

  it("reads theorem kinds declared in the macros", () => {
    const macros = [
      "\\newtheorem{thmx}{Conjecture A}",
      "\\theoremstyle{definition}",
      "\\newtheorem{hyp}[thm]{Hypothesis}",
      "\\newtheorem{thm2}{Theorem}",
      "\\theoremstyle{remark}",
      "\\newtheorem*{obs}{Observation}",
      "\\newtheorem{dup}{Hypothesis}",
      "\\newtheorem{e}{}",
    ].join("\n");
    const doc = docOf(schema.node("macros", null, schema.text(macros)), p("x"));
    const kinds = ownTheoremKinds(doc);
    expect(kinds).toEqual([
      { tex: "thmx", label: "Conjecture A", he: "Conjecture A", ar: "Conjecture A", body: "italic", labelFont: "bold", numbered: true, sharesWith: null },
      { tex: "hyp", label: "Hypothesis", he: "Hypothesis", ar: "Hypothesis", body: "upright", labelFont: "bold", numbered: true, sharesWith: "thm" },
      { tex: "obs", label: "Observation", he: "Observation", ar: "Observation", body: "upright", labelFont: "italic", numbered: false, sharesWith: null },
    ]);
    expect(layoutKind("Hypothesis*", kinds)).toMatchObject({ starred: true, kind: { tex: "hyp" } });
    expect(layoutKind("Lemma", kinds)).toMatchObject({ starred: false, kind: { tex: "lem", he: "למה" } });
    expect(layoutKind("Standard", kinds)).toBeNull();
  });
});

describe("setting commands", () => {
  const stateOf = (attrs: Record<string, unknown> = {}) =>
    EditorState.create({ doc: docWith(attrs, p("x")), plugins: [history()] });
  const run = (state: EditorState, cmd: (s: EditorState, d?: (tr: import("prosemirror-state").Transaction) => void) => boolean) => {
    let next = state;
    const applied = cmd(state, (tr) => {
      next = state.apply(tr);
    });
    return { applied, state: next };
  };

  it("does nothing and adds no undo step when the value is unchanged", () => {
    const s0 = stateOf();
    const same = run(s0, setDocFontSize(12));
    expect(same.applied).toBe(false);
    expect(same.state).toBe(s0);
    const changed = run(s0, setDocFontSize(10));
    expect(changed.applied).toBe(true);
    expect(undoDepth(changed.state)).toBe(1);
    expect(run(changed.state, setDocFontSize(10)).applied).toBe(false);
    expect(run(s0, setMargins("normal")).applied).toBe(false);
    expect(run(s0, setCustomMargins({ top: 21.2, bottom: 21.2, left: 25.4, right: 25.4 })).applied).toBe(false);
    expect(run(s0, setPaper("a4", 210, 297)).applied).toBe(false);
    expect(run(s0, setBlockSpace("figure", null)).applied).toBe(false);
  });

  it("switches the text look and both faces in one undo step", () => {
    const latex = run(stateOf(), setTextLook("latex")).state;
    expect(latex.doc.attrs).toMatchObject({ textLook: "latex", docFace: "modern", lookFace: true });
    expect(undoDepth(latex)).toBe(1);
    const back = run(latex, setTextLook("tessarel")).state;
    expect(back.doc.attrs).toMatchObject({ textLook: "tessarel", docFace: "georgia", lookFace: false });
    let undone = back;
    undo(back, (tr) => (undone = back.apply(tr)));
    expect(undone.doc.attrs).toMatchObject({ textLook: "latex", docFace: "modern", lookFace: true });
    const own = run(stateOf({ docFace: "times" }), setTextLook("latex")).state;
    expect(own.doc.attrs).toMatchObject({ docFace: "times", lookFace: false });
  });

  it("writes the whole list of bullets, toggles modules and keeps other block spaces", () => {
    const b = run(stateOf(), setBullet(2, "→")).state;
    expect(b.doc.attrs.bullets).toEqual(["•", "→", "∗", "·"]);
    const m = run(run(stateOf(), toggleModule("theorems")).state, toggleModule("frontmatter")).state;
    expect(m.doc.attrs.modules).toEqual(["theorems", "frontmatter"]);
    expect(run(m, toggleModule("theorems")).state.doc.attrs.modules).toEqual(["frontmatter"]);
    const sp = run(run(stateOf(), setBlockSpace("heading", 1)).state, setBlockSpace("figure", 0.5)).state;
    expect(sp.doc.attrs.blockSpace).toEqual({ heading: 1, figure: 0.5 });
    expect(run(run(sp, setBlockSpace("heading", null)).state, setBlockSpace("figure", null)).state.doc.attrs.blockSpace).toBeNull();
  });

  it("keeps only the font records of faces still in use", () => {
    const noto = { family: "Noto Serif Hebrew" };
    const s1 = run(stateOf(), setDocFace("Noto Serif Hebrew", "hebrew", noto)).state;
    expect(s1.doc.attrs).toMatchObject({ docFaceHe: "Noto Serif Hebrew", fonts: [noto] });
    const s2 = run(s1, setDocFace("TeX Gyre Pagella", "latin", null)).state;
    expect(s2.doc.attrs).toMatchObject({ docFace: "palatino", fonts: [noto] });
    const s3 = run(s2, setDocFace("David CLM", "hebrew", { family: "David CLM" })).state;
    expect(s3.doc.attrs.fonts).toEqual([{ family: "David CLM" }]);
  });
});

describe("stored documents", () => {
  const stored = (content: unknown[], attrs: Record<string, unknown> = {}) => ({ type: "doc", attrs, content });

  it.each([
    [{ level: 1 }, 2, "Section"],
    [{ level: 2 }, 3, "Subsection"],
    [{}, 2, "Section"],
    [{ level: 2, layout: "Chapter" }, 1, "Chapter"],
    [{ level: 5, layout: "Subsection*", starred: true }, 3, "Subsection*"],
  ])("heading %j", (attrs, level, layout) => {
    const r = readStoredDocument(stored([{ type: "heading", attrs, content: [{ type: "text", text: "H" }] }]));
    expect(r.ok && r.doc.firstChild!.attrs).toMatchObject({ level, layout });
  });

  it("turns the old eqNum into numbered", () => {
    const r = readStoredDocument(stored([{ type: "math_display", attrs: { tex: "x", eqNum: 1 } }]));
    expect(r.ok && r.doc.firstChild!.attrs.numbered).toBe(true);
    expect(r.ok && "eqNum" in r.doc.firstChild!.attrs).toBe(false);
  });

  it("writes plain-TeX matrices of stored formulas, inline and displayed, as environments when read", () => {
    const r = readStoredDocument(stored([
      { type: "math_display", attrs: { tex: "\\pmatrix{1&0\\cr0&1}" } },
      { type: "paragraph", content: [{ type: "math_inline", attrs: { tex: "\\|v\\|" } }] },
    ]));
    expect(r.ok && r.doc.child(0).attrs.tex).toBe("\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}");
    expect(r.ok && r.doc.child(1).firstChild!.attrs.tex).toBe("\\Vert v\\Vert");
  });

  it("fails as a value on a document of another shape", () => {
    expect(readStoredDocument(stored([{ type: "wobble" }])).ok).toBe(false);
    expect(readStoredDocument({ type: "paragraph" }).ok).toBe(false);
    expect(readStoredDocument(stored([{ type: "list_item", content: [] }])).ok).toBe(false);
  });

  it("makes a blank document from the defaults and the user's own", () => {
    const doc = newBlankDocument({ docFace: "times", mathRowGap: 0.5, preamble: "\\usepackage{x}" });
    expect(doc.childCount).toBe(1);
    expect(doc.firstChild!.type.name).toBe("paragraph");
    expect(doc.attrs).toMatchObject({ docFace: "times", mathRowGap: 0.5, preamble: "\\usepackage{x}", fontSize: 12, paper: "a4" });
  });
});

describe("the Latin face setting", () => {
  it.each([
    ["", "Georgia"],
    ["  ", "Georgia"],
    ["modern", "Latin Modern Roman"],
    ["Lora", "Lora"],
    // A name that an object's prototype also holds is a family like any other.
    ["toString", "toString"],
    ["constructor", "constructor"],
  ])("%j names %s", (setting, family) => {
    expect(latinFaceFamily(setting)).toBe(family);
  });
});
