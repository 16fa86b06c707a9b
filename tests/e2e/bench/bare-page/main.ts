// The floor under the pagination benchmark's key figures: the document's
// schema in a plain editing view with nothing of the editor's own (no
// plugins beyond undo and the base keys, no node views, no pages, the same
// type), so that the figures of the editor can be read against what the
// browser and the view alone cost for the same document.
import "prosemirror-view/style/prosemirror.css";
import { baseKeymap } from "prosemirror-commands";
import { history } from "prosemirror-history";
import { keymap } from "prosemirror-keymap";
import { EditorState, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { pageBox } from "../../../../src/editor/document/derived";
import { schema } from "../../../../src/editor/document/schema";
import { latinFaceFamily, readSettings } from "../../../../src/editor/document/settings";
import { readLyx } from "../../../../src/editor/import/lyx";

declare global {
  interface Window {
    bareView: {
      /// Replaces the document with one made from JSON content.
      load(content: unknown[]): void;
      /// Replaces the document with one read from a LyX file's text, as the editor reads it.
      loadLyx(text: string): void;
      /// Puts the caret at a document position.
      caretAt(pos: number): void;
      /// Puts the caret `offset` letters into the `index`th paragraph whose text is `text`.
      caretInParagraph(text: string, index: number, offset: number): void;
      firstBlockSize(): number;
      /// Sets the text as the editor's page sets it for document settings
      /// (`attrs`, the document's attributes): the text's width and the
      /// Latin face, and the zoom, so that a change of them costs what the
      /// engine alone takes to draw the text anew.
      lookOf(attrs: Record<string, unknown>, zoom: number): void;
    };
  }
}

const root = document.getElementById("root")!;
root.style.cssText = "width: 794px; margin: 0 auto; font: 15.5px/1.6 Georgia, serif;";
const stateOf = (content: unknown[]) =>
  EditorState.create({ doc: schema.nodeFromJSON({ type: "doc", content }), plugins: [history(), keymap(baseKeymap)] });
const view = new EditorView(root, { state: stateOf([{ type: "paragraph" }]) });

window.bareView = {
  load(content) {
    view.updateState(stateOf(content));
  },
  loadLyx(text) {
    view.updateState(EditorState.create({ doc: readLyx(text).doc, plugins: [history(), keymap(baseKeymap)] }));
  },
  caretInParagraph(text, index, offset) {
    let seen = 0;
    let found: number | null = null;
    view.state.doc.descendants((node, pos) => {
      if (found !== null) return false;
      if (!node.isTextblock) return true;
      if (node.type.name === "paragraph" && node.textContent === text && seen++ === index) found = pos + 1 + offset;
      return false;
    });
    if (found === null) throw new Error(`no paragraph ${index} reading "${text.slice(0, 40)}"`);
    window.bareView.caretAt(found);
  },
  caretAt(pos) {
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)).scrollIntoView());
    view.focus();
  },
  firstBlockSize: () => view.state.doc.child(0).nodeSize,
  lookOf(attrs, zoom) {
    const settings = readSettings(attrs);
    const box = pageBox(settings);
    root.style.width = `${box.width - box.padLeft - box.padRight}px`;
    root.style.fontFamily = `"${latinFaceFamily(settings.docFace)}", serif`;
    root.style.zoom = String(zoom);
  },
};
