/// With detailed recording on, a Backspace or Delete from the keyboard that
/// changed nothing leaves a line in the diagnostic trail saying where the
/// editor's selection and the page's own caret stood: the two disagreeing
/// is the usual reason a key seems dead.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Plugin, PluginKey, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { detailedRecording } from "../responsiveness/detailedRecording";
import { addToTrail } from "../responsiveness/trail";

/// The plugin's key.
export const emptyDeleteTrailKey = new PluginKey("tessarel-empty-delete-trail");

/// How long after the key the document is compared.
export const emptyDeleteDelayMs = 120;

/// The editor's place: "caret", "… chosen" or "a selection", then " in " and
/// the enclosing nodes joined by " › " (or "the document").
export function editorPlace(state: EditorState): string {
  const sel = state.selection;
  const what = sel instanceof NodeSelection ? `${sel.node.type.name} chosen` : sel.empty ? "caret" : "a selection";
  const $from = sel.$from;
  const names: string[] = [];
  for (let d = 1; d <= $from.depth; d++) names.push($from.node(d).type.name);
  return `${what} in ${names.length ? names.join(" › ") : "the document"}`;
}

/// An element named by its tag, a full stop and its first class ("nothing" for none).
export function elementName(el: Element | null): string {
  if (!el) return "nothing";
  const tag = el.tagName.toLowerCase();
  const cls = el.classList[0];
  return cls ? `${tag}.${cls}` : tag;
}

/// The page's place: up to four elements from the caret's element upward,
/// "outside the editor (…)" or "nowhere".
export function pagePlace(view: EditorView): string {
  const sel = view.dom.ownerDocument.getSelection();
  const node = sel && sel.rangeCount > 0 ? sel.focusNode : null;
  if (!node) return "nowhere";
  const el = node.nodeType === 1 ? (node as Element) : node.parentElement;
  if (!el || !view.dom.contains(el)) return `outside the editor (${elementName(el)})`;
  const path: string[] = [];
  for (let at: Element | null = el; at && path.length < 4; at = at === view.dom ? null : at.parentElement) path.push(elementName(at));
  return path.join(" › ");
}

/// The plugin that notes dead Backspace and Delete keys.
export function emptyDeleteTrailPlugin(): Plugin {
  return new Plugin({
    key: emptyDeleteTrailKey,
    props: {
      handleKeyDown(view, e) {
        if ((e.key !== "Backspace" && e.key !== "Delete") || !detailedRecording()) return false;
        const doc: PMNode = view.state.doc;
        const key = e.key;
        setTimeout(() => {
          if (view.isDestroyed || view.state.doc !== doc) return;
          const focused = view.dom.ownerDocument.activeElement;
          addToTrail(`${key} changed nothing: ${editorPlace(view.state)}; the page's caret in ${pagePlace(view)}; the keys on ${elementName(focused)}`);
        }, emptyDeleteDelayMs);
        return false;
      },
    },
  });
}
