// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection, type Command } from "prosemirror-state";
import { boxKindLabels, fieldLabels, hspaceLabels, schema, vspaceLabels } from "../document/schema";
import { doc, p } from "../document/testDocuments";
import { listDepths, numberDepths, paraSepKinds, readSettings } from "../document/settings";
import { shippedFaces } from "../fonts/catalogue";
import { specialCharacters } from "../formatting/specialCharacters";
import type { EditorOperations } from "../provider/EditorProvider";
import type { RegistryHost } from "./item";
import { buildRegistry } from "./registry";
import { insetOperations } from "../insets/insetOperations";

/// A document's operations over a real editor state, the caret after "bounded".
function opsOver() {
  let state = EditorState.create({ schema, doc: doc(p("Every convergent sequence is bounded."), p("The converse is false.")) });
  state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, 37)));
  const inserted: string[] = [];
  const run = (command: Command) => command(state, (tr) => (state = state.apply(tr)));
  const ops = { get core() { return { state }; }, readOnly: false, view: null, recent: [], run, insertSpecialChar: (name: string) => (inserted.push(name), true) };
  return { ops: ops as unknown as EditorOperations, state: () => state, inserted };
}

const hostOf = (editor: EditorOperations | null): RegistryHost => ({
  editor, newDoc: () => {}, openPath: () => {}, recent: [], openRecent: () => {}, keyAction: () => false, zoom: () => {},
});

describe("the families from the document model's tables", () => {
  const ids = (prefix: string, withWaiting = false) =>
    buildRegistry(hostOf(opsOver().ops), { withWaiting }).filter((i) => i.id.startsWith(prefix)).map((i) => i.id);

  it("have one row per value of their table", () => {
    expect(ids("doc.parasep.")).toEqual(paraSepKinds.map((k) => `doc.parasep.${k}`));
    expect(ids("doc.listdepth.")).toEqual(listDepths.map((n) => `doc.listdepth.${n}`));
    expect(ids("doc.numberdepth.")).toEqual(numberDepths.map((n) => `doc.numberdepth.${n}`));
    expect(ids("doc.face.")).toEqual(shippedFaces().filter((f) => f.latin).map((f) => `doc.face.${f.family}`));
    expect(ids("insert.special.")).toEqual([...specialCharacters.keys()].map((n) => `insert.special.${n}`));
    expect(ids("insert.contents.")).toEqual(["sections", "figures", "tables", "listings"].map((k) => `insert.contents.${k}`));
    // The typeface forms and the program commands are not offered yet, but listed for shortcuts.
    expect(ids("font.")).toEqual([]);
    expect(ids("font.", true)).toEqual(["font.choose", "font.forNew", "font.hebrew", "font.arabic", "font.selection"]);
    expect(ids("insert.code.")).toEqual([]);
    expect(ids("insert.code.", true)).toContain("insert.code.python");
  });

  it("run their commands on the document", () => {
    const o = opsOver();
    const run = (id: string) => buildRegistry(hostOf(o.ops)).find((i) => i.id === id)!.run!();
    expect(run("doc.parasep.indent")).toBe(true);
    expect(run("doc.numberdepth.2")).toBe(true);
    expect(run("doc.listdepth.3")).toBe(true);
    expect(run("doc.face.Latin Modern Roman")).toBe(true);
    const s = readSettings(o.state().doc.attrs);
    expect([s.paraSep, s.numberDepth, s.listDepth, s.docFace]).toEqual(["indent", 2, 3, "modern"]);
    expect(run("insert.contents.figures")).toBe(true);
    // The list comes after the paragraph the caret is in.
    expect(o.state().doc.child(1).type.name).toBe("contents");
    expect(o.state().doc.child(1).attrs.of).toBe("figures");
    expect(run("insert.special.thin")).toBe(true);
    expect(o.inserted).toEqual(["thin"]);
  });

  it("show the keys the key maps give the special characters", () => {
    const items = buildRegistry(hostOf(opsOver().ops));
    const dots = items.find((i) => i.id === "insert.special.dots")!;
    expect(dots.keys).toBeTruthy();
    expect(items.find((i) => i.id === "insert.special.ligature-break")!.keys).toBe("Ctrl+Shift+L");
  });
});

/// Operations over `d` with the caret at the start of the first text block holding `text`.
function opsAt(d: PMNode, text: string) {
  let at = -1;
  d.descendants((node, pos) => {
    if (at < 0 && node.isTextblock && node.textContent.includes(text)) at = pos + 1;
    return at < 0;
  });
  let state = EditorState.create({ schema, doc: d });
  state = state.apply(state.tr.setSelection(TextSelection.create(state.doc, at)));
  const run = (command: Command) => command(state, (tr) => (state = state.apply(tr)));
  const own = { get core() { return { state }; }, readOnly: false, view: null, recent: [], run };
  const ops = { ...own, ...insetOperations({ view: null, readOnly: false, run, runInsert: run }), core: own.core } as unknown as EditorOperations;
  Object.defineProperty(ops, "core", { get: () => ({ state }) });
  const item = (id: string) => buildRegistry(hostOf(ops), { withWaiting: true }).find((i) => i.id === id);
  return { item, state: () => state };
}

describe("the families that act on the block at the caret", () => {
  const n = schema.nodes;
  const figure = n.figure.create({ src: "a.png" }, n.caption.create(null, schema.text("The first few terms.")));
  const list = n.ordered_list.create(null, n.list_item.create(null, p("First")));
  const macros = n.macros.create(null, schema.text("\\newtheorem{guess}{Guess}"));

  it.each([
    ["figure.wrap.left wraps the figure", doc(figure, p("After.")), "The first", (d: PMNode) => d.child(0).attrs.wrap === "l"],
    ["list.label.roman numbers the list in Roman numerals", doc(list), "First", (d: PMNode) => d.child(0).attrs.label === "roman"],
  ] as const)("%s", (_what, d, at, holds) => {
    const id = _what.split(" ")[0];
    const o = opsAt(d, at);
    expect(o.item(id)!.run!()).toBe(true);
    expect(holds(o.state().doc)).toBe(true);
  });

  it("need their block, and say so", () => {
    const o = opsAt(doc(p("Plain.")), "Plain");
    for (const id of ["figure.wrap.left", "list.label.roman"]) expect(o.item(id)!.run!(), id).toBe(false);
    expect(o.item("figure.wrap.none")!.needs).toBe("Put the caret on a figure or a table with a caption first.");
  });

  it("offer the document's own layouts, which apply them", () => {
    const o = opsAt(doc(macros, p("Every bounded sequence has a convergent subsequence.")), "Every");
    const own = o.item("layout.Guess")!;
    expect([own.kind, own.label]).toEqual(["layout", "Guess"]);
    expect(own.run!()).toBe(true);
    expect(o.state().doc.child(1).attrs.layout).toBe("Guess");
  });

  it("put in the schema's spaces, boxes and fields by kind; a custom size waits for its form", () => {
    for (const [prefix, table, type, attr] of [
      ["insert.hspace.", hspaceLabels, "hspace", "size"], ["insert.vspace.", vspaceLabels, "vspace", "size"],
      ["insert.box.", boxKindLabels, "box", "kind"], ["insert.field.", fieldLabels, "field", "kind"],
    ] as const) {
      for (const [kind, label] of Object.entries(table)) {
        const o = opsAt(doc(p("Plain.")), "Plain");
        const item = o.item(prefix + kind)!;
        expect(item.label, prefix + kind).toBe(label);
        if (kind === "custom") {
          expect(item.waits, prefix + kind).toBeTruthy();
          continue;
        }
        expect(item.run!(), prefix + kind).toBe(true);
        const kinds: string[] = [];
        o.state().doc.descendants((n) => {
          if (n.type.name === type) kinds.push(String(n.attrs[attr]));
          return true;
        });
        expect(kinds, prefix + kind).toEqual([kind]);
      }
    }
  });
});
