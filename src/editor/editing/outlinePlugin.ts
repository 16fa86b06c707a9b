/// The document's outline kept as editor state: worked out again only when
/// a change reaches a heading, the appendix, a chapter or the document's
/// settings (what its texts and numbers follow); any other change only
/// moves its places, and leaves the outline as it was when nothing moves.
import { Plugin, PluginKey, type EditorState } from "prosemirror-state";
import { movedOutline, outlineEntries, shapesOutline, type OutlineEntry } from "../document/outline";
import { changeTouches } from "../document/changeTouches";

export const outlineKey = new PluginKey<readonly OutlineEntry[]>("tessarel-outline");

/// The plugin that keeps the outline.
export function outlinePlugin(): Plugin<readonly OutlineEntry[]> {
  return new Plugin<readonly OutlineEntry[]>({
    key: outlineKey,
    state: {
      init: (_, state) => outlineEntries(state.doc),
      apply(tr, outline, _old, state) {
        if (!tr.docChanged) return outline;
        // A heading's neighbours do not change its entry, so they are not looked at.
        if (changeTouches(tr, shapesOutline, { beside: false })) return outlineEntries(state.doc);
        return movedOutline(outline, state.doc, (pos) => tr.mapping.map(pos));
      },
    },
  });
}

/// The outline of a state: the plugin's, or worked out from the document
/// for a state without the plugin.
export function outlineOf(state: EditorState): readonly OutlineEntry[] {
  return outlineKey.getState(state) ?? outlineEntries(state.doc);
}

/// The position of the last outline entry at or before `pos`, or null
/// before the first heading.
export function headingPosAt(outline: readonly OutlineEntry[], pos: number): number | null {
  let lo = 0;
  let hi = outline.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (outline[mid].pos <= pos) lo = mid + 1;
    else hi = mid;
  }
  return lo === 0 ? null : outline[lo - 1].pos;
}
