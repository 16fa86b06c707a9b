// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { schema } from "../document/schema";
import { doc, heading, p } from "../document/testDocuments";
import { bookmarksPlugin, setBookmark } from "../navigation/bookmarks";
import { setLabel, toggleEquationLineNumber } from "../formulas/equationCommands";
import { pendingAsk } from "../ui/askStore";
import { setUserBindsStorage, writeUserBinds } from "../commands/userBinds";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import type { EditorOperations } from "../provider/EditorProvider";
import type { RegistryHost } from "./item";
import { buildRegistry } from "./registry";
import { fixedItems } from "./fixedItems";
import { useFamilyTables } from "./families";
import { missingFeatureSynonyms } from "./otherProgramNames";
import he from "../language/catalogs/he.json";
import ar from "../language/catalogs/ar.json";

/// A document's operations over a real editor state: commands apply to it.
function opsOver(start: EditorState): EditorOperations {
  const core = { state: start };
  const run = (command: Command) => command(core.state, (tr) => (core.state = core.state.apply(tr)));
  return {
    core, readOnly: false, view: null, recent: [],
    run,
    setBookmark: (n: number) => run(setBookmark(n)),
    toggleEquationLineNumber: () => run(toggleEquationLineNumber(null)),
    setLabel: (text: string) => run(setLabel(text)),
  } as unknown as EditorOperations;
}

const hostOf = (editor: EditorOperations | null): RegistryHost => ({
  editor, newDoc: () => {}, openPath: () => {}, recent: [], openRecent: () => {}, keyAction: () => false, zoom: () => {},
});

/// A state of `d` with the caret at the first place `text` begins, when given.
function stateOf(d: PMNode, text?: string): EditorState {
  const state = EditorState.create({ schema, doc: d, plugins: [bookmarksPlugin()] });
  if (text === undefined) return state;
  let at = -1;
  d.descendants((node, pos) => {
    if (at < 0 && node.isText && node.text!.includes(text)) at = pos + node.text!.indexOf(text);
    return at < 0;
  });
  return state.apply(state.tr.setSelection(TextSelection.create(state.doc, at)));
}

const plain = () => stateOf(doc(p("Every convergent sequence is bounded.")), "bounded");

function withBookmarks(...slots: number[]): EditorOperations {
  const ops = opsOver(plain());
  for (const n of slots) ops.setBookmark(n);
  return ops;
}

const program = schema.nodes.code_block.create({ lang: "python" }, schema.text("print(1)"));
const fixture = doc(
  heading(2, "Sequences"),
  p("Every convergent sequence is bounded."),
  heading(3, "Boundedness", { label: "sec:bounded" }),
  p(["As shown in ", schema.nodes.cite.create({ keys: "halvek1907" }), "."]),
  program,
);

afterEach(() => setUserBindsStorage(null));

describe("the registry over an editor state", () => {
  const byId = (ops: EditorOperations | null) => new Map(buildRegistry(hostOf(ops)).map((i) => [i.id, i]));
  const cases: [string, () => void][] = [
    ["with bookmarks 1 and 3: their rows, the clearing row, and the free slot's keys on the setting row", () => {
      const items = byId(withBookmarks(1, 3));
      expect([...items.keys()].filter((id) => id.startsWith("nav.bookmark."))).toEqual(["nav.bookmark.clear", "nav.bookmark.set", "nav.bookmark.1", "nav.bookmark.3"]);
      expect(items.get("nav.bookmark.set")!.keys).toBe("Ctrl+Shift+2");
      expect(items.get("nav.bookmark.3")!.keys).toBe("Ctrl+3");
    }],
    ["without bookmarks: no clearing row, and the first slot", () => {
      const items = byId(withBookmarks());
      expect(items.has("nav.bookmark.clear")).toBe(false);
      expect(items.get("nav.bookmark.set")!.keys).toBe("Ctrl+Shift+1");
    }],
    ["the user's key for an action shows on its row", () => {
      const stored = new Map<string, string>();
      setUserBindsStorage({ getItem: (k) => stored.get(k) ?? null, setItem: (k, v) => void stored.set(k, v), removeItem: (k) => void stored.delete(k) });
      writeUserBinds({ binds: [{ key: "C-S-x", command: "tessarel-action file.exportTex" }], unbinds: [], from: "" });
      const all = new Map(buildRegistry(hostOf(withBookmarks()), { withWaiting: true }).map((i) => [i.id, i]));
      expect(all.get("file.exportTex")!.keys).toBe("Ctrl+Shift+X");
      expect(all.get("file.exportPdf")!.keys).toBe("Ctrl+P");
    }],
    ["names of other programs' features find the command that stands in", () => {
      const items = byId(withBookmarks());
      expect(items.get("math.env.eqnarray")!.names).toContain("eqnarray");
      expect(items.get("math.env.eqnarray")!.names).toContain("Equations in three columns, with the relation in a column of its own.");
      expect(items.get("table.split")!.names).toContain("cell-split");
      expect(items.get("doc.columns.3")!.names ?? []).not.toContain("eqnarray");
    }],
    ["Hebrew and Arabic labels are names, the Arabic also without harakat and tatweel", () => {
      const items = byId(withBookmarks());
      for (const item of [...items.values()].filter((i) => !i.labelValues)) {
        const arabic = (ar as Record<string, string>)[item.label];
        expect(item.names, item.id).toContain((he as Record<string, string>)[item.label]);
        expect(item.names, item.id).toContain(arabic);
        expect(item.names, item.id).toContain(arabic.replace(/[\u064B-\u0652\u0670\u0640]/g, ""));
      }
    }],
    ["a document's headings, labels, citation keys and program language rows", () => {
      const items = [...buildRegistry(hostOf(opsOver(stateOf(fixture, "bounded"))))];
      const headings = items.filter((i) => i.kind === "heading").map((i) => [i.label, i.mark, i.labelValues?.n]);
      expect(headings).toEqual([["Sequences", "1", "2"], ["Boundedness", "1.1", "3"]]);
      const ref = items.find((i) => i.id === "ref.sec:bounded")!;
      expect([ref.kind, ref.mono]).toEqual(["ref", "\\ref{sec:bounded}"]);
      const cite = items.find((i) => i.id === "cite.halvek1907")!;
      expect([cite.kind, cite.mono]).toEqual(["ref", "\\cite{halvek1907}"]);
      // An entry of the bibliography not cited yet is offered too, to cite it a first time.
      const withBib = doc(p("Nothing cited yet."), schema.nodes.bibliography.create(null, schema.text("@book{brennick2002, author = {Bo Brennick}, title = {Zeta Values}, year = 2002}")));
      const offered = buildRegistry(hostOf(opsOver(stateOf(withBib, "cited")))).filter((i) => i.kind === "ref").map((i) => [i.id, i.names]);
      expect(offered).toEqual([["cite.brennick2002", ["brennick2002", "Zeta Values", "Brennick", "2002"]]]);
      const python = items.find((i) => i.id === "code.lang.python")!;
      expect(python.demote).toBe(true);
      const inside = buildRegistry(hostOf(opsOver(stateOf(fixture, "print")))).find((i) => i.id === "code.lang.python")!;
      expect(inside.demote).toBe(false);
    }],
  ];
  it.each(cases)("%s", (_name, check) => check());
});

describe("running an item", () => {
  let shown: readonly Toast[] = [];
  const stop = onToasts((l) => (shown = l));
  afterEach(() => {
    for (const t of shown) dismissToast(t.id);
  });

  it("says its needs sentence when it finds nothing to act on", () => {
    const item = buildRegistry(hostOf(opsOver(plain()))).find((i) => i.id === "math.numberLine")!;
    expect(item.run!()).toBe(false);
    expect(shown.map((t) => [t.text, t.kind])).toContainEqual(["Put the caret on a line of an equation with several lines first.", "info"]);
  });

  it("Label… asks for the label of the formula at the caret, offering the suggested one, and the answer labels and numbers it", async () => {
    const d = doc(p("The law"), schema.nodes.math_display.create({ tex: "V=IR" }));
    let at = -1;
    d.descendants((node, pos) => void (node.type.name === "math_display" && (at = pos)));
    const start = EditorState.create({ schema, doc: d });
    const ops = opsOver(start.apply(start.tr.setSelection(NodeSelection.create(d, at))));
    const item = buildRegistry(hostOf(ops)).find((i) => i.id === "insert.label")!;
    expect(item.run!()).toBe(true);
    await vi.waitFor(() => expect(pendingAsk()).not.toBeNull());
    expect(pendingAsk()!.field).toMatchObject({ value: "eq:", caretAtEnd: true });
    pendingAsk()!.settle!("eq:ohm");
    await vi.waitFor(() => expect(ops.core.state.doc.nodeAt(at)!.attrs).toMatchObject({ label: "eq:ohm", numbered: true }));
  });

  it("Label… says what can be labelled when nothing at the caret can, and asks nothing", () => {
    const item = buildRegistry(hostOf(opsOver(plain()))).find((i) => i.id === "insert.label")!;
    expect(item.run!()).toBe(false);
    expect(pendingAsk()).toBeNull();
    expect(shown.map((t) => t.text)).toContain("Put the caret on a heading, an equation, a figure or a table to label it.");
  });

  it("says what a waiting item waits for, and the item is not offered", () => {
    const host = hostOf(opsOver(plain()));
    expect(buildRegistry(host).some((i) => i.id === "file.template")).toBe(false);
    const item = buildRegistry(host, { withWaiting: true }).find((i) => i.id === "file.template")!;
    expect(item.run!()).toBe(true);
    expect(shown.map((t) => t.text)).toContain("Templates are not part of Tessarel yet.");
    stop;
  });
});

describe("the fixed items", () => {
  it("are each present once, with their label, where and keys, in the table's order", () => {
    const items = buildRegistry(hostOf(withBookmarks(1)), { withWaiting: true });
    const fixedIds = new Set(fixedItems.map((f) => f.id));
    const present = items.filter((i) => fixedIds.has(i.id));
    expect(present.map((i) => i.id)).toEqual(fixedItems.map((f) => f.id));
    for (const [i, row] of fixedItems.entries()) {
      expect([present[i].label, present[i].where], row.id).toEqual([row.label, row.where]);
      if (row.keys && row.id !== "nav.bookmark.set") expect(present[i].keys, row.id).toBeTruthy();
    }
  });

  it("have every label, where and sentence in both catalogs", () => {
    const items = buildRegistry(hostOf(withBookmarks(1)), { withWaiting: true });
    const texts = items.flatMap((i) => [i.kind === "heading" || i.kind === "ref" || i.kind === "file" || i.id.startsWith("macro.") ? null : i.label, i.where, i.note, i.needs, i.waits]);
    for (const text of texts) {
      if (!text || text.startsWith("\\")) continue;
      expect(Object.hasOwn(he, text), text).toBe(true);
      expect(Object.hasOwn(ar, text), text).toBe(true);
    }
  });

  it("name only labels of the registry as stand-ins for other programs' features, but for those still to come", () => {
    const labels = new Set(buildRegistry(hostOf(withBookmarks()), { withWaiting: true }).map((i) => i.label.toLowerCase()));
    const missing = missingFeatureSynonyms.filter((e) => !labels.has(e.instead.label.toLowerCase())).map((e) => e.instead.label);
    // The formula's text styles and delimiters come with the symbol tables.
    expect(missing).toEqual(["Text small caps", "Text slanted", "Delimiters"]);
  });
});

describe("the families whose tables come from elsewhere", () => {
  it("take the symbols and alphabets they are given", () => {
    const stop = useFamilyTables({
      symbols: () => [{ tex: "\\alpha", title: "alpha", group: "Greek" }],
      mathFonts: () => [{ id: "mathbb", label: "Blackboard bold", tex: "mathbb" }],
    });
    try {
      const items = buildRegistry(hostOf(withBookmarks()));
      const symbol = items.find((i) => i.id === "symbol.\\alpha")!;
      expect([symbol.kind, symbol.label, symbol.where, symbol.tex]).toEqual(["symbol", "alpha", "Greek", "\\alpha"]);
      const font = items.find((i) => i.id === "math.font.mathbb")!;
      expect([font.demote, font.needs]).toEqual([true, "Put the caret in a formula first."]);
      // Symbols come after the document's own rows.
      expect(items.at(-1)!.id).toBe("symbol.\\alpha");
    } finally {
      stop();
    }
    expect(buildRegistry(hostOf(withBookmarks())).some((i) => i.id.startsWith("symbol."))).toBe(false);
  });
});
