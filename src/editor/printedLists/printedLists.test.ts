// @vitest-environment jsdom
// The printed lists as the editor draws them: their titles by the
// document's language, the contents' indents, the index's terms under their
// initials with pages, sub-entries and cross-references, the list of
// symbols, and what a change redraws. The lists are drawn by the editor's
// own plugins on documents built with the shared test builder.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Transaction } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { doc, docWith, heading, node, p } from "../document/testDocuments";
import { citationsPlugin, countersPlugin } from "../editing/numberingPlugins";
import { gatherIndex, indexInitial, pagesText } from "./indexTerms";
import { gatherSymbols } from "./symbols";
import { headingDepth } from "./contentsRows";
import { listTitle, sendWords, type ListLanguage } from "./listTitles";
import { indexPlugin } from "./indexPlugin";
import { nomenclaturePlugin } from "./nomenclaturePlugin";
import { listPagesKey, listPagesMeta, listPagesPlugin, type ListPages } from "./listPages";
import { printedListsPlugin } from "./printedListsPlugin";

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
  document.body.innerHTML = "";
});

/// The lists' plugins on `d`, drawn into the page.
function drawn(d: PMNode): EditorView {
  const place = document.createElement("div");
  document.body.append(place);
  const state = EditorState.create({
    schema, doc: d,
    plugins: [countersPlugin(), nomenclaturePlugin(), indexPlugin(), listPagesPlugin(), printedListsPlugin(), citationsPlugin()],
  });
  // The page here lays nothing out: there is nothing to scroll by.
  const view = new EditorView(place, { state, handleScrollToSelection: () => true });
  views.push(view);
  return view;
}

/// Hands the lists the pages the sheets would give, as the pages' reader does.
function tellPages(view: EditorView, pages: Map<number, number>, facts: Partial<ListPages> = {}): void {
  view.dispatch(view.state.tr.setMeta(listPagesMeta, { pages, language: "en", chapters: false, ...facts }));
}

const texts = (view: EditorView, selector: string) => Array.from(view.dom.querySelectorAll(selector)).map((el) => el.textContent);
const section = (text: string) => heading(2, text, { layout: "Section" });
const entry = (term: string, more: Record<string, unknown> = {}) => node("indexentry", { term, ...more });
const hebrew = p("זהו מסמך בעברית ובו כמה מילים");
const arabic = p("هذه وثيقة عربية فيها بعض الكلمات");

describe("list titles", () => {
  it.each<[string, ListLanguage, string, string]>([
    ["sections", "en", "", "Contents"],
    ["sections", "he", "", "תוכן העניינים"],
    ["figures", "ar", "", "قائمة الأشكال"],
    ["listings", "he", "", "רשימת התוכניות"],
    ["index", "ar", "", "الفهرس"],
    ["nomenclature", "he", "", "רשימת סמלים"],
    ["references", "ar", "", "المراجع"],
    ["tables", "he", "  My tables ", "My tables"],
    ["sections", "ar", "   ", "المحتويات"],
  ])("%s in %s, own title %j: %s", (kind, language, own, title) => {
    expect(listTitle(kind, language, own)).toBe(title);
  });

  it.each<[string, PMNode, string, string]>([
    ["a Hebrew document's contents", doc(hebrew, node("contents", null)), ".doc-contents-title", "תוכן העניינים"],
    ["an Arabic document's index", doc(arabic, node("indexlist", null)), ".doc-indexlist .doc-contents-title", "الفهرس"],
    ["a Hebrew document's list of symbols", doc(hebrew, node("nomenclist", null)), ".doc-nomenclist-title", "רשימת סמלים"],
    ["an English document's list of figures", doc(p("Words in English"), node("contents", { of: "figures" })), ".doc-contents-title", "List of Figures"],
    ["a Hebrew document set to English", docWith({ docLanguage: "en" }, hebrew, node("contents", null)), ".doc-contents-title", "Contents"],
    ["a list with a title of its own", doc(hebrew, node("indexlist", { title: "Register" })), ".doc-contents-title", "Register"],
  ])("%s", (_name, d, selector, title) => {
    expect(texts(drawn(d), selector)).toEqual([title]);
  });

  it.each<["see" | "seealso", ListLanguage, string]>([
    ["see", "en", "see"],
    ["seealso", "en", "see also"],
    ["see", "he", "ראו"],
    ["seealso", "he", "ראו גם"],
    ["see", "ar", "انظر"],
    ["seealso", "ar", "انظر أيضًا"],
  ])("the index sends with %s in %s as %j", (kind, language, words) => {
    expect(sendWords(kind, language)).toBe(words);
  });
});

describe("the contents", () => {
  it.each<[number, boolean, number]>([
    [0, false, 0], [0, true, 0], [1, true, 0], [2, true, 1], [2, false, 0], [3, false, 1], [4, true, 3], [6, false, 4],
    // A chapter in a document without chapters stands at the left.
    [1, false, 0],
  ])("level %i with chapters %s is indented %i", (level, chapters, depth) => {
    expect(headingDepth(level, chapters)).toBe(depth);
  });

  it.each<[string, PMNode, string[]]>([
    ["an article", doc(node("contents", null), section("One"), heading(3, "Deeper", { layout: "Subsection" }), section("Two")), ["0", "1", "0"]],
    ["a report", docWith({ docClass: "report" }, node("contents", null), heading(1, "Start", { layout: "Chapter" }), section("One"), heading(3, "Deeper", { layout: "Subsection" })), ["0", "1", "2"]],
    ["a document whose chapters make it a report", doc(node("contents", null), heading(0, "Part", { layout: "Part" }), heading(1, "Start", { layout: "Chapter" }), section("One")), ["0", "0", "1"]],
  ])("draws the heading rows of %s at their depths", (_name, d, depths) => {
    const view = drawn(d);
    expect(Array.from(view.dom.querySelectorAll<HTMLElement>(".doc-contents-row")).map((r) => r.dataset.depth)).toEqual(depths);
  });

  it("shows the numbers, texts and the pages the sheets give, and a press goes to the entry", () => {
    const view = drawn(doc(node("contents", null), section("Intro"), p("Words."), section("Methods")));
    expect(texts(view, ".doc-contents-number")).toEqual(["1", "2"]);
    expect(texts(view, ".doc-contents-text")).toEqual(["Intro", "Methods"]);
    expect(texts(view, ".doc-contents-page")).toEqual(["", ""]);
    const methods = view.state.doc.child(0).nodeSize + view.state.doc.child(1).nodeSize + view.state.doc.child(2).nodeSize;
    tellPages(view, new Map([[view.state.doc.child(0).nodeSize, 1], [methods, 2]]));
    expect(texts(view, ".doc-contents-page")).toEqual(["1", "2"]);
    // Text typed above moves the entry: its page and its row go with it.
    view.dispatch(view.state.tr.insertText("More ", view.state.doc.child(0).nodeSize + view.state.doc.child(1).nodeSize + 1));
    expect(texts(view, ".doc-contents-page")).toEqual(["1", "2"]);
    const rows = view.dom.querySelectorAll<HTMLElement>(".doc-contents-row");
    rows[1].dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
    const { $from } = view.state.selection;
    expect([$from.parent.type.name, $from.parent.textContent, $from.parentOffset]).toEqual(["heading", "Methods", 0]);
  });

  it("keeps its pages' decoration on every list through edits beside, before and of the lists, as a walk finds them", () => {
    const view = drawn(doc(p("Before."), node("contents", null), p("After."), section("One")));
    const kept = () => listPagesKey.getState(view.state)!.decorations.find().map((d) => [d.from, d.to]);
    const walked = () => {
      const out: number[][] = [];
      view.state.doc.descendants((n, pos) => {
        if (n.type.name === "contents") out.push([pos, pos + n.nodeSize]);
        return !n.isTextblock;
      });
      return out;
    };
    const listAt = () => {
      let at = -1;
      view.state.doc.forEach((n, pos) => {
        if (at < 0 && n.type.name === "contents") at = pos;
      });
      return at;
    };
    const edits: ((s: EditorState) => Transaction)[] = [
      (s) => s.tr.insertText("x", 3),
      (s) => s.tr.insertText("y", listAt() + s.doc.nodeAt(listAt())!.nodeSize + 2),
      (s) => s.tr.split(3),
      (s) => s.tr.insert(s.doc.content.size, node("contents", null)),
      (s) => s.tr.delete(listAt(), listAt() + s.doc.nodeAt(listAt())!.nodeSize),
      (s) => s.tr.insert(0, node("contents", null)),
      (s) => s.tr.delete(0, s.doc.content.size).insert(0, p("All anew.")),
    ];
    for (const edit of edits) {
      view.dispatch(edit(view.state));
      expect(kept()).toEqual(walked());
    }
  });

  it("redraws its rows only when the entries change, and only their texts while their count stays", () => {
    const view = drawn(doc(node("contents", null), section("Intro"), p("Words."), section("Methods")));
    const before = Array.from(view.dom.querySelectorAll(".doc-contents-row"));
    view.dispatch(view.state.tr.insertText(" and more", view.state.doc.child(0).nodeSize + view.state.doc.child(1).nodeSize + 7));
    const typed = Array.from(view.dom.querySelectorAll(".doc-contents-row"));
    expect(typed).toEqual(before);
    expect(typed.every((row, i) => row === before[i])).toBe(true);
    // A heading's words change: the same rows, their text anew.
    view.dispatch(view.state.tr.insertText("The ", view.state.doc.child(0).nodeSize + 1));
    expect(texts(view, ".doc-contents-text")).toEqual(["The Intro", "Methods"]);
    expect(Array.from(view.dom.querySelectorAll(".doc-contents-row")).every((row, i) => row === before[i])).toBe(true);
    // One more heading: the rows are drawn anew.
    view.dispatch(view.state.tr.insert(view.state.doc.content.size, section("End")));
    expect(texts(view, ".doc-contents-text")).toEqual(["The Intro", "Methods", "End"]);
  });
});

describe("the index", () => {
  it("groups terms under their initials, '#' for a digit or a sign, sorted without case or accents and with numbers by value", () => {
    const d = doc(p(["x", entry("zeta"), entry("Émile"), entry("2-form"), entry("alpha"), entry("Alpha"), entry("x10"), entry("x2"), entry("אלף"), entry("  "), entry("(a)")]));
    expect(gatherIndex(d).map((g) => [g.initial, g.terms.map((t) => t.term)])).toEqual([
      ["#", ["(a)", "2-form"]],
      // Equal in the order, told apart by their letters.
      ["A", ["Alpha", "alpha"]],
      ["É", ["Émile"]],
      ["X", ["x2", "x10"]],
      ["Z", ["zeta"]],
      ["א", ["אלף"]],
    ]);
  });

  it.each<[string, string]>([["algebra", "A"], ["émile", "É"], ["7 bridges", "#"], ["αβ", "Α"], ["שלום", "ש"], ["", "#"]])("files %j under %j", (term, initial) => {
    expect(indexInitial(term)).toBe(initial);
  });

  it("adds a send, not a page, for an entry with see, once per kind and target", () => {
    const d = doc(p(["a", entry("ring"), "b", entry("ring", { see: "field", seeKind: "seealso" }), entry("ring", { see: "field", seeKind: "seealso" }), entry("ring", { see: "algebra" }), entry("group", { see: "ring" })]));
    const terms = gatherIndex(d).flatMap((g) => g.terms);
    expect(terms.map((t) => [t.term, t.uses.length, t.sends])).toEqual([
      ["group", 0, [{ kind: "see", to: "ring" }]],
      ["ring", 1, [{ kind: "see", to: "algebra" }, { kind: "seealso", to: "field" }]],
    ]);
  });

  it.each<[string, number[], Record<number, number>, string]>([
    ["pages 3, 1 and 3", [10, 20, 30], { 10: 3, 20: 1, 30: 3 }, "1, 3"],
    ["a use on no sheet", [10, 20], { 10: 2 }, "2"],
    ["no pages at all", [10], {}, ""],
  ])("prints %s as %j", (_name, positions, pages, shown) => {
    expect(pagesText(positions, (pos) => pages[pos])).toBe(shown);
  });

  it("draws terms with their pages, sub-entries after their term, and sends in the document's language", () => {
    const d = doc(
      hebrew,
      p(["a", entry("ring"), "b", entry("ring", { sub: "commutative" }), "c", entry("ring", { sub: "Boolean" }), entry("ring", { see: "field", seeKind: "seealso" }), entry("group"), entry("group", { see: "ring" })]),
      node("indexlist", null),
    );
    const view = drawn(d);
    const positions: number[] = [];
    view.state.doc.descendants((n, pos) => {
      if (n.type.name === "indexentry") positions.push(pos);
    });
    // The entries stand on pages 2, 5, 4, 9 (see), 1 and 9 (see).
    tellPages(view, new Map(positions.map((pos, i) => [pos, [2, 5, 4, 9, 1, 9][i]])), { language: "he" });
    const list = view.dom.querySelector(".doc-index-list")!;
    const rows = Array.from(list.querySelectorAll(":scope > *")).map((el) =>
      el.classList.contains("doc-index-group")
        ? Array.from(el.children).map((r) => [r.className, r.textContent])
        : [el.className, el.textContent],
    );
    expect(rows).toEqual([
      ["doc-index-letter doc-print-row", "G"],
      ["doc-index-row doc-print-row", "group1ראו ring"],
      ["doc-index-letter doc-print-row", "R"],
      [
        ["doc-index-row doc-print-row", "ring2ראו גם field"],
        ["doc-index-row doc-index-sub doc-print-row", "Boolean4"],
        ["doc-index-row doc-index-sub doc-print-row", "commutative5"],
      ],
    ]);
    // A press on a sub-entry goes to its use.
    list.querySelectorAll<HTMLElement>(".doc-index-sub")[1].dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
    expect(view.state.selection.from).toBe(positions[1]);
  });
});

describe("the list of symbols", () => {
  it("lists a symbol once, with its first description, sorted by symbol", () => {
    const sym = (symbol: string, description: string) => node("nomenclature", { symbol, description });
    const d = doc(p(["Let ", sym("α", "the angle"), " and ", sym("x10", "tenth"), sym("x2", "second"), sym(" α ", "another angle"), sym("", "nothing")]), node("nomenclist", null));
    expect(gatherSymbols(d).map((s) => [s.symbol, s.description])).toEqual([["x2", "second"], ["x10", "tenth"], ["α", "the angle"]]);
    const view = drawn(d);
    expect(texts(view, ".doc-nomenclist-row")).toEqual(["x2second", "x10tenth", "αthe angle"]);
    const drawnSymbol = view.dom.querySelector<HTMLElement>(".doc-nomen")!;
    expect([drawnSymbol.textContent, drawnSymbol.title]).toEqual(["α", "α — the angle"]);
  });
});

describe("empty lists and the nodes in the text", () => {
  it.each<[string, PMNode, string]>([
    ["contents", doc(p("No headings."), node("contents", null)), "Nothing to list yet."],
    ["a list of tables", doc(section("A heading"), node("contents", { of: "tables" })), "Nothing to list yet."],
    ["index", doc(p("Nothing marked."), node("indexlist", null)), "Nothing is indexed yet. Mark a word with Index entry first."],
    ["index with only blank terms", doc(p(["x", entry("   ")]), node("indexlist", null)), "Nothing is indexed yet. Mark a word with Index entry first."],
    ["list of symbols", doc(p("No symbols."), node("nomenclist", null)), "No symbols recorded yet."],
  ])("an empty %s says so", (_name, d, said) => {
    expect(texts(drawn(d), ".doc-printed-empty")).toEqual([said]);
  });

  it("draws an index entry as a mark, with its term and sub-entry or where it is indexed on hover", () => {
    const view = drawn(doc(p(["a", entry("ring", { sub: "ideal" }), "b", entry("group")])));
    expect(Array.from(view.dom.querySelectorAll<HTMLElement>(".doc-index")).map((e) => [e.textContent, e.dataset.term, e.title, e.contentEditable])).toEqual([
      ["", "ring", "ring → ideal", "false"],
      ["", "group", "Indexed under group", "false"],
    ]);
  });

  it("draws a citation as its label, marked unknown when a key has no entry or it has no key, its keys on hover", () => {
    const bib = node("bibliography", null, "@book{halvek, author = {A. Halvek}, title = {Tides}, year = {1907}}");
    const view = drawn(doc(p(["See ", node("cite", { keys: "halvek" }), ", ", node("cite", { keys: "halvek,nobody" }), " and ", node("cite", { keys: "" })]), bib));
    expect(Array.from(view.dom.querySelectorAll<HTMLElement>(".doc-cite")).map((c) => [c.textContent, c.title, c.classList.contains("unknown"), c.dir])).toEqual([
      ["[1]", "halvek", false, "ltr"],
      ["[1, ?nobody]", "halvek,nobody", true, "ltr"],
      ["[?]", "", true, "ltr"],
    ]);
  });
});
