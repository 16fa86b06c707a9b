// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { macrosOffPagePlugin } from "./macrosOffPage";

const macros = () => schema.nodes.macros.create({ open: false }, schema.text("\\newcommand{\\gr}{\\Longrightarrow}"));
const para = (text: string) => schema.nodes.paragraph.create(null, text ? schema.text(text) : []);

describe("the macros block stays off the page", () => {
  it.each([
    ["a caret put inside it goes to the text after it", [macros(), para("Title")], "Title"],
    ["with nothing after it, to the text before it", [para("Before"), macros()], "Before"],
  ])("%s", (_name, blocks, landsIn) => {
    const doc = schema.nodes.doc.create(null, blocks);
    const state = EditorState.create({ schema, doc, plugins: [macrosOffPagePlugin()] });
    const macrosAt = blocks[0].type.name === "macros" ? 0 : blocks[0].nodeSize;
    const next = state.apply(state.tr.setSelection(TextSelection.create(doc, macrosAt + 3)));
    expect(next.selection.$from.parent.textContent).toBe(landsIn);
    // What is typed then goes into the text, never into the macros.
    const typed = next.apply(next.tr.insertText("x"));
    expect(typed.doc.child(blocks[0].type.name === "macros" ? 0 : 1).textContent).toBe("\\newcommand{\\gr}{\\Longrightarrow}");
  });

  it("a document put in whole does not start with its caret in its macros", async () => {
    const doc = schema.nodes.doc.create(null, [macros(), para("First words")]);
    const place = document.createElement("div");
    document.body.append(place);
    const view = new EditorView(place, {
      state: EditorState.create({ schema, doc: schema.nodes.doc.create(null, [para("old")]), plugins: [macrosOffPagePlugin()] }),
    });
    try {
      view.updateState(EditorState.create({ schema, doc, plugins: view.state.plugins }));
      expect(view.state.selection.$from.parent.type.name).toBe("macros");
      await Promise.resolve();
      expect(view.state.selection.$from.parent.textContent).toBe("First words");
    } finally {
      view.destroy();
      place.remove();
    }
  });
});
