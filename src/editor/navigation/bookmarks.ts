/// Numbered bookmarks: slots 1–9 are the user's, slot 0 is where the caret
/// was before the last jump, slot −1 the last selection head. Every change
/// maps them, and a bookmark whose place was deleted is dropped.
import { Plugin, PluginKey, Selection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";

/// The slots and their positions.
export type BookmarkSlots = ReadonlyMap<number, number>;

/// What a transaction asks of the bookmarks: empty them, or set a slot
/// (nothing for `at` removes it).
export type BookmarkMeta = { clear: true } | { slot: number; at: number | null };

/// The bookmarks plugin's key.
export const bookmarksKey = new PluginKey<BookmarkSlots>("bookmarks");

/// The bookmarks of a state (empty without the plugin).
export function bookmarksOf(state: EditorState): BookmarkSlots {
  return bookmarksKey.getState(state) ?? new Map();
}

/// The user's bookmark numbers in use, ascending.
export function bookmarkNumbers(state: EditorState): number[] {
  return [...bookmarksOf(state).keys()].filter((n) => n >= 1 && n <= 9).sort((a, b) => a - b);
}

function applyMeta(slots: Map<number, number>, meta: BookmarkMeta): void {
  if ("clear" in meta) slots.clear();
  else if (meta.at === null) slots.delete(meta.slot);
  else slots.set(meta.slot, meta.at);
}

function nextSlots(tr: Transaction, old: BookmarkSlots): BookmarkSlots {
  const meta = tr.getMeta(bookmarksKey) as BookmarkMeta | BookmarkMeta[] | undefined;
  if (!tr.docChanged && !meta && !tr.selectionSet) return old;
  const slots = new Map<number, number>();
  for (const [slot, pos] of old) {
    const mapped = tr.mapping.mapResult(pos, -1);
    if (!mapped.deletedAcross) slots.set(slot, mapped.pos);
  }
  if (meta) for (const m of Array.isArray(meta) ? meta : [meta]) applyMeta(slots, m);
  else if (tr.selectionSet) slots.set(-1, tr.selection.head);
  return slots;
}

const marker = (slot: number) => () => {
  const el = document.createElement("span");
  el.className = "doc-bookmark";
  el.contentEditable = "false";
  el.setAttribute("data-screen", "");
  el.setAttribute("aria-hidden", "true");
  el.textContent = String(slot);
  return el;
};

function decorations(state: EditorState): DecorationSet {
  const found: Decoration[] = [];
  const seen = new Set<number>();
  for (const slot of bookmarkNumbers(state)) {
    const pos = bookmarksOf(state).get(slot)!;
    if (pos > state.doc.content.size) continue;
    const $pos = state.doc.resolve(pos);
    let d = $pos.depth;
    while (d > 0 && !$pos.node(d).isTextblock) d--;
    if (d === 0) continue;
    const start = $pos.before(d);
    if (!seen.has(start)) {
      seen.add(start);
      found.push(Decoration.node(start, start + $pos.node(d).nodeSize, { class: "has-bookmark" }));
    }
    found.push(Decoration.widget(start + 1, marker(slot), { side: -1, key: `bookmark-${slot}`, ignoreSelection: true }));
  }
  return DecorationSet.create(state.doc, found);
}

/// The bookmarks plugin: keeps the slots and marks the blocks holding
/// bookmarks 1–9 with their numbers at their start.
export function bookmarksPlugin(): Plugin<BookmarkSlots> {
  return new Plugin<BookmarkSlots>({
    key: bookmarksKey,
    state: {
      init: (_config, state) => new Map([[-1, state.selection.head]]),
      apply: (tr, old) => nextSlots(tr, old),
    },
    props: { decorations },
  });
}

// The text block holding a position: its start, or null outside any.
function blockStart(state: EditorState, pos: number): number | null {
  if (pos > state.doc.content.size) return null;
  const $pos = state.doc.resolve(pos);
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).isTextblock) return $pos.before(d);
  return null;
}

/// Sets bookmark n at the selection's start (`setBookmark`), or removes it
/// when it is already in the same text block. Always handled.
export function setBookmark(n: number): Command {
  return (state, dispatch) => {
    const at = state.selection.from;
    const old = bookmarksOf(state).get(n);
    const here = blockStart(state, at);
    const same = old !== undefined && here !== null && blockStart(state, old) === here;
    if (dispatch) dispatch(state.tr.setMeta(bookmarksKey, { slot: n, at: same ? null : at } satisfies BookmarkMeta));
    return true;
  };
}

/// The meta that remembers where a jump starts: slot 0 takes slot −1.
function jumpStartMeta(state: EditorState): BookmarkMeta {
  const last = bookmarksOf(state).get(-1) ?? state.selection.head;
  return { slot: 0, at: last };
}

/// Before a jump, slot 0 takes the last caret place (`rememberJumpStart`).
export function rememberJumpStart(view: EditorView): void {
  view.dispatch(view.state.tr.setMeta(bookmarksKey, jumpStartMeta(view.state)).setMeta("addToHistory", false));
}

/// Moves the caret to bookmark n (`goToBookmark`), clamped to the
/// document, remembering the jump's start in slot 0; fails when it is not
/// set. Slot 0 goes back to where the last jump started.
export function goToBookmark(n: number): Command {
  return (state, dispatch) => {
    const target = bookmarksOf(state).get(n);
    if (target === undefined) return false;
    if (dispatch) {
      const pos = Math.max(0, Math.min(state.doc.content.size, target));
      const tr = state.tr.setSelection(Selection.near(state.doc.resolve(pos)));
      tr.setMeta(bookmarksKey, [jumpStartMeta(state)]);
      dispatch(tr);
    }
    return true;
  };
}

/// Empties the bookmarks (`clearBookmarks`); fails when none of 1–9 is set.
export const clearBookmarks: Command = (state, dispatch) => {
  if (bookmarkNumbers(state).length === 0) return false;
  if (dispatch) dispatch(state.tr.setMeta(bookmarksKey, { clear: true } satisfies BookmarkMeta));
  return true;
};
