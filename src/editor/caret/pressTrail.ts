/// With detailed recording on, a press that leaves the page's own caret in
/// another block than the editor's selection (or the editor without the
/// keys) leaves a line in the diagnostic trail: typing then goes where the
/// writer does not see the caret, or nowhere, the usual reason a press
/// seems to have put the caret somewhere it did not.
import type { ResolvedPos } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { detailedRecording } from "../responsiveness/detailedRecording";
import { addToTrail } from "../responsiveness/trail";
import { editorPlace, pagePlace } from "./emptyDeleteTrail";

/// The plugin's key.
export const pressTrailKey = new PluginKey("tessarel-press-trail");

/// How long after the press the two carets are compared.
export const pressTrailDelayMs = 160;

// The innermost block around a resolved position: its start (−1 for the
// document itself) and its name.
function blockAround($pos: ResolvedPos): { at: number; name: string } | null {
  return $pos.depth > 0 ? { at: $pos.before(), name: $pos.parent.type.name } : null;
}

/// The block the editor's selection stands in: for a chosen node, the block
/// that holds it. @internal
export function editorBlock(view: EditorView): { at: number; name: string } | null {
  return blockAround(view.state.selection.$head);
}

/// The block the page's own caret stands in, or null when it stands in
/// none of the editor's blocks (outside the editor, between blocks). @internal
export function pageCaretBlock(view: EditorView): { at: number; name: string } | null {
  const sel = view.dom.ownerDocument.getSelection();
  const node = sel && sel.rangeCount > 0 ? sel.focusNode : null;
  if (!node || !view.dom.contains(node)) return null;
  let pos: number;
  try {
    pos = view.posAtDOM(node, sel!.focusOffset);
  } catch {
    return null;
  }
  if (pos < 0 || pos > view.state.doc.content.size) return null;
  return blockAround(view.state.doc.resolve(pos));
}

// Whether the keys go to the editor: to it, or to a field inside it (a formula's).
function hasKeys(view: EditorView): boolean {
  const active = view.dom.ownerDocument.activeElement;
  return active !== null && view.dom.contains(active) && view.dom.ownerDocument.hasFocus();
}

/// The line for the trail after a press, or null when the two carets agree
/// and the editor has the keys.
export function pressTrailLine(view: EditorView): string | null {
  const mine = editorBlock(view);
  const theirs = pageCaretBlock(view);
  const focused = hasKeys(view);
  const same = mine === null ? theirs === null : theirs !== null && theirs.at === mine.at;
  if (same && focused) return null;
  return `a press left the editor's ${editorPlace(view.state)} but the page's caret in ${theirs ? theirs.name : "no block"} (${pagePlace(view)})${focused ? "" : ", not the editor"}`;
}

/// The plugin that notes presses leaving the two carets apart.
export function pressTrailPlugin(): Plugin {
  return new Plugin({
    key: pressTrailKey,
    view(view) {
      const target: HTMLElement = view.dom.closest<HTMLElement>(".editor-wrap") ?? view.dom;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const press = (e: PointerEvent) => {
        if (e.button !== 0 || !detailedRecording()) return;
        clearTimeout(timer);
        timer = setTimeout(() => {
          if (view.isDestroyed) return;
          const line = pressTrailLine(view);
          if (line) addToTrail(line);
        }, pressTrailDelayMs);
      };
      target.addEventListener("pointerdown", press, true);
      return {
        destroy() {
          clearTimeout(timer);
          target.removeEventListener("pointerdown", press, true);
        },
      };
    },
  });
}
