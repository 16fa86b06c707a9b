import { EditorState, TextSelection } from "prosemirror-state";
import { history, undoDepth } from "prosemirror-history";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, docWith, p } from "../document/testDocuments";
import { MacroLibraryStore, type LibraryStore } from "./library";
import { libraryNeeds, macrosBlockPlugin, macrosKey, macrosPlugin } from "./macrosPlugin";
import { parseMacroDefinitions } from "./definitions";

const block = (text: string) => schema.nodes.macros.create({ open: false }, text ? schema.text(text) : null);
const math = (tex: string) => schema.nodes.math_inline.create({ tex });

function libraryOf(source: string): MacroLibraryStore {
  const data: Record<string, string> = {};
  const store: LibraryStore = { getItem: (k) => data[k] ?? null, setItem: (k, v) => { data[k] = v; }, removeItem: (k) => { delete data[k]; } };
  const lib = new MacroLibraryStore(() => store);
  if (source) lib.write({ source, from: "" });
  return lib;
}

function stateOf(d: ReturnType<typeof doc>, library = libraryOf("")) {
  return EditorState.create({ schema, doc: d, plugins: [macrosBlockPlugin(), macrosPlugin(library), history()] });
}

const firstBlockText = (s: EditorState) => (s.doc.firstChild?.type.name === "macros" ? s.doc.firstChild.textContent : null);

describe("the document's macros", () => {
  it("joins the preamble setting and every macros block; the document wins over the library", () => {
    const lib = libraryOf("\\newcommand{\\R}{L}\n\\newcommand{\\lib}{x}");
    const s = stateOf(docWith({ preamble: "\\newcommand{\\pre}{p}" }, block("\\newcommand{\\R}{\\mathbb{R}}"), p("a")), lib);
    const eff = macrosKey.getState(s)!.effective;
    expect(eff.definitions.map((d) => d.name)).toEqual(["pre", "R", "lib"]);
    expect(eff.map["\\R"]).toBe("\\mathbb{R}");
  });
});

describe("the macros block keeps its place", () => {
  it("several blocks merge into one at the start, empty ones dropped", () => {
    const s = stateOf(doc(block("\\newcommand{\\a}{1}"), p("x"), block(""), p("y")));
    const tr = s.tr.insert(s.doc.content.size, block("\\newcommand{\\b}{2}"));
    const next = s.applyTransaction(tr).state;
    expect(firstBlockText(next)).toBe("\\newcommand{\\a}{1}\n\\newcommand{\\b}{2}");
    let blocks = 0;
    next.doc.forEach((n) => { if (n.type.name === "macros") blocks++; });
    expect(blocks).toBe(1);
  });

  it("Backspace at the start of the first paragraph after the block does nothing", () => {
    const d = doc(block("\\newcommand{\\a}{1}"), p("text"));
    let s = stateOf(d);
    const start = d.firstChild!.nodeSize + 1;
    s = s.apply(s.tr.setSelection(TextSelection.create(s.doc, start)));
    const plugin = s.plugins[0];
    const key = (name: string) => ({ key: name, ctrlKey: false, altKey: false, metaKey: false }) as KeyboardEvent;
    const fakeView = { state: s } as never;
    expect(plugin.props.handleKeyDown!.call(plugin, fakeView, key("Backspace"))).toBe(true);
    const later = s.apply(s.tr.setSelection(TextSelection.create(s.doc, start + 2)));
    expect(plugin.props.handleKeyDown!.call(plugin, { state: later } as never, key("Backspace"))).toBe(false);
  });
});

describe("library macros used in a formula", () => {
  const lib = () => libraryOf([
    "\\newcommand{\\R}{\\mathbb{R}}",
    "\\newcommand{\\vecs}{\\R^n}",
    "\\newcommand{\\ping}{\\pong}",
    "\\newcommand{\\pong}{\\ping}",
    "\\newcommand{\\unused}{u}",
  ].join("\n"));

  it("are copied into the block with what their bodies use, outside the undo history", () => {
    let s = stateOf(doc(p("see ")), lib());
    s = s.applyTransaction(s.tr.insert(5, math("x \\in \\vecs"))).state;
    expect(firstBlockText(s)).toBe("\\newcommand{\\vecs}{\\R^n}\n\\newcommand{\\R}{\\mathbb{R}}");
    expect(s.doc.firstChild!.attrs.open).toBe(false);
    // Only the insertion is in the history; undoing it leaves the copied block.
    expect(undoDepth(s)).toBe(1);
  });

  it("a name the document defines is not copied", () => {
    let s = stateOf(doc(block("\\newcommand{\\R}{R}"), p("see ")), lib());
    const at = s.doc.firstChild!.nodeSize + 5;
    s = s.applyTransaction(s.tr.insert(at, math("\\R"))).state;
    expect(firstBlockText(s)).toBe("\\newcommand{\\R}{R}");
  });

  it("two macros that use each other are copied once each and the copy ends", () => {
    const needs = libraryNeeds(["ping"], parseMacroDefinitions(lib().read().source).definitions, new Set());
    expect(needs.map((d) => d.name)).toEqual(["ping", "pong"]);
    let s = stateOf(doc(p("see ")), lib());
    s = s.applyTransaction(s.tr.insert(5, math("\\ping"))).state;
    expect(firstBlockText(s)).toBe("\\newcommand{\\ping}{\\pong}\n\\newcommand{\\pong}{\\ping}");
  });
});

describe("the macros block is not lost", () => {
  it("a deletion reaching into it from after it puts it back; replacing the whole document may drop it", () => {
    const d = doc(block("\\newcommand{\\a}{1}"), p("text"));
    let s = stateOf(d);
    const after = d.firstChild!.nodeSize + 2;
    s = s.apply(s.tr.setSelection(TextSelection.create(s.doc, after)));
    const cut = s.applyTransaction(s.tr.delete(0, after)).state;
    expect(firstBlockText(cut)).toBe("\\newcommand{\\a}{1}");
    const whole = s.applyTransaction(s.tr.replaceWith(0, s.doc.content.size, p("new"))).state;
    expect(firstBlockText(whole)).toBeNull();
  });
});

describe("the definitions kept through edits", () => {
  it("are those read anew from the document and the library after every edit", () => {
    const lib = libraryOf("\\newcommand{\\lib}{x}");
    let state = stateOf(doc(block("\\newcommand{\\R}{\\mathbb{R}}"), p("plain words"), p("more")), lib);
    const blockEnd = (s: EditorState) => s.doc.child(0).nodeSize - 1;
    // Each edit, applied in turn: `library` changes the library first.
    const edits: [string, (s: EditorState) => ReturnType<EditorState["tr"]["insertText"]>, string?][] = [
      ["a letter in a plain paragraph", (s) => s.tr.insertText("x", blockEnd(s) + 3)],
      ["a definition typed into the block", (s) => s.tr.insertText("\n\\newcommand{\\N}{\\mathbb{N}}", blockEnd(s))],
      ["a second block pasted at the end", (s) => s.tr.insert(s.doc.content.size, block("\\newcommand{\\Z}{\\mathbb{Z}}"))],
      ["a letter typed after the library changed", (s) => s.tr.insertText("y", blockEnd(s) + 3), "\\newcommand{\\lib}{y}"],
      ["the preamble set", (s) => s.tr.setDocAttribute("preamble", "\\newcommand{\\pre}{p}")],
      ["the first block's text deleted", (s) => s.tr.delete(1, blockEnd(s))],
    ];
    for (const [what, edit, library] of edits) {
      if (library) lib.write({ source: library, from: "" });
      state = state.apply(edit(state));
      const fresh = stateOf(state.doc, lib);
      expect(macrosKey.getState(state)!.source, what).toBe(macrosKey.getState(fresh)!.source);
    }
    const { map } = macrosKey.getState(state)!.effective;
    expect([map["\\lib"], map["\\pre"]]).toEqual(["y", "p"]);
  });
});
