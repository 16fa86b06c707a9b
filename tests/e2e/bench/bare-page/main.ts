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
import { schema } from "../../../../src/editor/document/schema";

declare global {
  interface Window {
    bareView: {
      /// Replaces the document with one made from JSON content.
      load(content: unknown[]): void;
      /// Puts the caret at a document position.
      caretAt(pos: number): void;
      firstBlockSize(): number;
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
  caretAt(pos) {
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)).scrollIntoView());
    view.focus();
  },
  firstBlockSize: () => view.state.doc.child(0).nodeSize,
};
