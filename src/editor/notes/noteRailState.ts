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

/// The rail drawer of each editor view.
export const rails = new WeakMap<EditorView, { ask(): void }>();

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

