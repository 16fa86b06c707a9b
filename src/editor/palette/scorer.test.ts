// @vitest-environment jsdom
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { doc, heading, p } from "../document/testDocuments";
import type { EditorOperations } from "../provider/EditorProvider";
import type { PaletteItem, RegistryHost } from "./item";
import { buildRegistry } from "./registry";
import { useFamilyTables } from "./families";
import { expandSynonyms, matchText, matchTypo, rankMatches, swapKeyboardLayout, withinOneTypo } from "./scorer";
import { modeOf, orderRows, paletteMatches } from "./contents";

/// The registry over a small document with a program in it.
const fixture = doc(heading(2, "Sequences"), p("Every convergent sequence is bounded."), schema.nodes.code_block.create({ lang: "python" }, schema.text("print(1)")));
const ops = { core: { state: EditorState.create({ schema, doc: fixture }) }, readOnly: false, view: null, recent: [], run: () => true } as unknown as EditorOperations;
const host: RegistryHost = { editor: ops, newDoc: () => {}, openPath: () => {}, recent: [], openRecent: () => {}, keyAction: () => false, zoom: () => {} };

// The symbol table is not in the page yet: a few rows stand for it.
let restore = () => {};
let items: PaletteItem[] = [];
beforeAll(() => {
  restore = useFamilyTables({
    symbols: () => [
      { tex: "\\alpha", title: "alpha", group: "Greek" },
      { tex: "\\aleph", title: "aleph", group: "Hebrew letters" },
      { tex: "\\beta", title: "beta", group: "Greek" },
    ],
  });
  items = buildRegistry(host);
});
afterAll(() => restore());

const ids = (query: string, limit = 40) => rankMatches(query, items, limit).map((m) => m.item.id);

describe("matching one text", () => {
  const cases: [string, string, string | null, number | null][] = [
    ["bold", "Bold", "exact", 1000],
    ["bo", "Bold", "prefix", 750],
    // The first word start is index 0, the second index 1: 500 + 48 + round(60 × 4 / 14).
    ["line", "Numbered lines", "word", 500 + 48 + 17],
    ["dm", "Display math", "initials", 460],
    ["bld", "Bold", "loose", 200 + 60 + 12],
    ["xyz", "Bold", null, null],
    // Hebrew word starts are after the gershayim of an abbreviation, not inside it.
    ["מ", "צה\u05F4ל מבצע", "word", 500 + 48 + Math.round(60 / 9)],
    ["alp", "\\alpha", "prefix", 700 + 60],
    // Arabic alif with hamza is read as a bare alif.
    ["ادراج", "إدراج", "exact", 1000],
  ];
  it.each(cases)("%s in %s: %s %s", (q, text, kind, score) => {
    const m = matchText(q, text);
    expect(m?.kind ?? null).toBe(kind);
    expect(m?.score ?? null).toBe(score);
  });

  it("tells positions in the text as written", () => {
    expect(matchText("alp", "\\alpha")!.spans).toEqual([1, 2, 3]);
    expect(matchText("bld", "Bold")!.spans).toEqual([0, 2, 3]);
  });

  it("forgives one typo, of words of four characters and more", () => {
    const pairs: [string, string, boolean][] = [
      ["boldd", "bold", true], ["bodl", "bold", true], ["bokd", "bold", true], ["bld", "bold", false], ["bolder", "bold", false], ["ab", "ba", false],
    ];
    for (const [a, b, within] of pairs) expect(withinOneTypo(a, b), `${a} ~ ${b}`).toBe(within);
    expect(matchTypo("boldd", "Bold")).toMatchObject({ kind: "typo", score: 130 });
    expect(matchTypo("itlaic", "Toggle italic")).toMatchObject({ kind: "typo", score: 90, spans: [7, 8, 9, 10, 11, 12] });
  });

  it("swaps the keyboard layout both ways, and says when nothing changed", () => {
    expect(swapKeyboardLayout("bold")).toBe("נםךג");
    expect(swapKeyboardLayout("נםךג")).toBe("bold");
    expect(swapKeyboardLayout("123")).toBeNull();
  });

  it("expands a query to its synonyms, without a Hebrew prefix letter and by phrases", () => {
    expect(expandSynonyms("formula")).toEqual(expect.arrayContaining(["equation", "משוואה", "נוסחה"]));
    expect(expandSynonyms("בנוסחה")).toEqual(expect.arrayContaining(["נוסחה", "equation"]));
    expect(expandSynonyms("add a page break")).toEqual(expect.arrayContaining(["insert", "new page"]));
  });
});

describe("ranking the real registry", () => {
  it("finds Bold by a loose match and puts it first when it is named", () => {
    expect(ids("bld")).toContain("mark.bold");
    const bold = rankMatches("bold", items);
    expect(bold[0].item.id).toBe("mark.bold");
    // Exact, plus the bonus of a label equal to the query.
    expect(bold[0].score).toBe(1000 + 1000 + 220);
  });

  it("finds the equation commands by a Hebrew synonym, with and without a prefix letter", () => {
    for (const q of ["נוסחה", "בנוסחה"]) {
      const found = ids(q);
      expect(found, q).toEqual(expect.arrayContaining(["insert.displayMath", "insert.math"]));
    }
  });

  it("finds Bold typed on the Hebrew layout and through one typo", () => {
    expect(ids("נםךג")[0]).toBe("mark.bold");
    const typo = rankMatches("boldd", items);
    expect(typo[0]).toMatchObject({ kind: "typo" });
    expect(typo.map((m) => m.item.id)).toContain("mark.bold");
  });

  it("finds an item by an Arabic word with the article", () => {
    // عريض is Bold in Arabic; العريض is "the bold".
    const found = rankMatches("العريض", items);
    expect(found[0]).toMatchObject({ kind: "exact", item: { id: "mark.bold" } });
  });

  it("keeps the rows of one family together", () => {
    const rows = orderRows(paletteMatches("program language", items, null), "program language", null, items).map((r) => r.match.item.id);
    const family = rows.map((id, i) => [id, i] as const).filter(([id]) => id.startsWith("code.lang."));
    expect(family.length).toBeGreaterThan(3);
    const first = family[0][1];
    expect(family.map(([, i]) => i)).toEqual(family.map((_, k) => first + k));
    // Together in registry order, not in the order of their scores.
    expect(family.map(([id]) => id)).toEqual(items.map((i) => i.id).filter((id) => family.some(([f]) => f === id)));
  });

  it("lists the symbols whose names start with the macro typed after a backslash", () => {
    const found = paletteMatches("\\alp", items, null).map((m) => m.item.id);
    expect(found).toContain("symbol.\\alpha");
    expect(found).not.toContain("symbol.\\beta");
  });

  it("drops English stop words from a sentence", () => {
    expect(ids("please make this bold")[0]).toBe("mark.bold");
  });
});

describe("the field's text", () => {
  it("chooses a mode by its first character; a backslash only before Latin letters", () => {
    const cases: [string, string | null, string][] = [
      [">bold ", "command", "bold"], ["#Seq", "heading", "Seq"], ["\\alp", "symbol", "alp"], ["\\", "symbol", ""], ["\\al p", null, "\\al p"],
      ["@notes", "file", "notes"], [":Theorem", "layout", "Theorem"], ["&eq", "ref", "eq"], [" bold", null, "bold"],
    ];
    for (const [field, kind, asked] of cases) expect(modeOf(field), field).toMatchObject({ mode: kind === null ? null : { kind }, asked });
  });

  it("offers the suggested commands first and then the headings when it is empty", () => {
    const rows = orderRows(paletteMatches("", items, null), "", null, items);
    expect(rows.map((r) => r.match.item.id)).toEqual(["file.exportPdf", "insert.displayMath", "edit.find", "insert.math", expect.stringMatching(/^heading\./)]);
    expect(rows[0].group).toBe("Suggested");
    expect(rows[4].group).toBe("Headings");
  });

  it("in a mode, lists only that kind", () => {
    const kinds = new Set(paletteMatches(">bold", items, null).map((m) => m.item.kind));
    expect([...kinds]).toEqual(["command"]);
  });
});

