/// What the rails' drawer and the cards share: the rail plugin's key and
/// state, the key of a note, asking for a layout and floating a card.
import { PluginKey } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";

/// Sent up from the page when the rails in use beside it change (its
/// `data-rails` and `--rail-room`): the zoom fits the page again and sizes
/// its frame to hold them.
export const RAILS_CHANGED_EVENT = "tessarel-rails-changed";

/// Tells the zoom that `view`'s rails changed.
export function railsChanged(view: EditorView): void {
  view.dom.dispatchEvent(new CustomEvent(RAILS_CHANGED_EVENT, { bubbles: true }));
}

/// The rail's state: the lit note and the note whose card floats over the
/// page while the rails are tucked, each as a note key (its id, or "block:"
/// and its position).
export interface NoteRailState {
  lit: string | null;
  floated: string | null;
}

export const noteRailKey = new PluginKey<NoteRailState>("note-rail");

/// The key of the note `node` at `pos`.
export function noteKey(node: PMNode, pos: number): string {
  return node.attrs.id ? String(node.attrs.id) : `block:${pos}`;
}

/// The rail drawer of each editor view: asked for a layout, and told when
/// a pass of the view's pages has run (see `pagesPassed`).
export const rails = new WeakMap<EditorView, { ask(): void; passed(kept: boolean): void }>();

// Whether a pass of each view's pages is to run in the coming frame, as the
// pages tell it.
const pagePasses = new WeakMap<EditorView, () => boolean>();

/// The pages of `view` say how to tell whether a pass of theirs is to run
/// in the coming frame; they must then call `pagesPassed` after every such
/// frame. The rail lays its cards out after that pass, over the pages as
/// it draws them: laid out before it, an edit that moves a page's end
/// would leave the cards beside the text of the drawing before for a
/// frame, and lay the page out twice. Answers the way to stop.
export function watchPagePasses(view: EditorView, pending: () => boolean): () => void {
  pagePasses.set(view, pending);
  return () => {
    if (pagePasses.get(view) === pending) pagePasses.delete(view);
  };
}

/// Whether a pass of `view`'s pages is to run in the coming frame.
export function pagesPassPending(view: EditorView): boolean {
  return pagePasses.get(view)?.() ?? false;
}

/// Told by the pages of `view` after the frame of a pass asked for (or its
/// end, when the pass will not run): `kept` when it found the edits since
/// the last pass confined to one block that kept its height, so that
/// nothing outside that block moved.
export function pagesPassed(view: EditorView, kept: boolean): void {
  rails.get(view)?.passed(kept);
}

/// Asks for a layout of `view`'s cards in the next animation frame.
export function askRailLayout(view: EditorView): void {
  rails.get(view)?.ask();
}

/// Floats the card of the note at `pos` over the page (tucked rails), or
/// lets the floating card go when `pos` is null.
export function floatNote(view: EditorView, pos: number | null): void {
  const node = pos === null ? null : view.state.doc.nodeAt(pos);
  const floated = node && pos !== null ? noteKey(node, pos) : null;
  view.dispatch(view.state.tr.setMeta(noteRailKey, { floated }));
}

