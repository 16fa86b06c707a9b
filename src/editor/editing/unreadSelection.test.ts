// @vitest-environment jsdom
// A selection the page shows before the editor has read it (the browser
// reports it a task later) survives a change landing in between, and keys
// act on it; a change with a selection of its own keeps its own.
import { afterEach, describe, expect, it } from "vitest";
import { TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { EditorCore } from "./editorCore";
import { readUnreadSelection } from "./unreadSelection";
import { doc as docOf, p } from "../document/testDocuments";

const WORDS = "Every convergent sequence is bounded";
const cores: EditorCore[] = [];
const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
  for (const c of cores.splice(0)) c.destroy();
  document.body.innerHTML = "";
});

/// A core with one focused view over one paragraph, the caret at its end.
function drawn() {
  const core = new EditorCore({ doc: docOf(p(WORDS)), plugins: [] });
  const place = document.createElement("div");
  document.body.append(place);
  const view = new EditorView(place, { state: core.state, dispatchTransaction: (tr) => core.apply(tr) });
  core.attach(view);
  cores.push(core);
  views.push(view);
  view.focus();
  core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 1 + WORDS.length)));
  return { core, view };
}

/// Selects characters [from, to) of the paragraph's text on the page only,
/// as the browser does before telling the editor.
function selectOnPage(view: EditorView, from: number, to: number) {
  const text = view.dom.querySelector("p")!.firstChild!;
  document.getSelection()!.setBaseAndExtent(text, from, text, to);
}

const selected = (core: EditorCore) => core.state.doc.textBetween(core.state.selection.from, core.state.selection.to);

describe("a selection the editor has not read yet", () => {
  it("is kept by a change that only redraws", () => {
    const { core, view } = drawn();
    const start = WORDS.indexOf("bounded");
    selectOnPage(view, start + "bounded".length, start);
    core.apply(core.state.tr.setMeta("page count", 2));
    expect(selected(core)).toBe("bounded");
    // Selected from its end backwards, as Shift+Ctrl+Left does.
    expect(core.state.selection.head).toBe(1 + start);
    expect(String(document.getSelection())).toBe("bounded");
  });

  it("is left to a change of the document, which sets what follows it", () => {
    const { core, view } = drawn();
    selectOnPage(view, 0, 5);
    core.apply(core.state.tr.insertText("Yes ", 1));
    expect(core.state.selection.empty).toBe(true);
    expect(core.state.selection.from).toBe(1 + "Yes ".length + WORDS.length);
  });

  it("gives way to a change that sets a selection of its own", () => {
    const { core, view } = drawn();
    selectOnPage(view, 0, 5);
    core.apply(core.state.tr.setSelection(TextSelection.create(core.state.doc, 3)));
    expect(core.state.selection.from).toBe(3);
    expect(core.state.selection.empty).toBe(true);
  });

  it("is read before a key, so the key acts on it", () => {
    const { core, view } = drawn();
    selectOnPage(view, 0, 5);
    expect(readUnreadSelection(view)).toBe(false);
    expect(selected(core)).toBe("Every");
  });

  it("is left alone while the editor does not have the keys", () => {
    const { core, view } = drawn();
    const field = document.createElement("input");
    document.body.append(field);
    selectOnPage(view, 0, 5);
    field.focus();
    core.apply(core.state.tr.setMeta("page count", 2));
    expect(core.state.selection.empty).toBe(true);
    expect(core.state.selection.from).toBe(1 + WORDS.length);
  });
});
