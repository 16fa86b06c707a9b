/// Keys in and around the notes written in the text (footnotes and margin
/// notes): Backspace and Delete, by words, select-all, Shift with the
/// arrows, Up and Down, and arrows that step over a note's edge rather than
/// entering it; a selection reaching into a note from outside covers it.
import type { ResolvedPos } from "prosemirror-model";
import { NodeSelection, Plugin, PluginKey, TextSelection, type Selection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { keydownHandler } from "prosemirror-keymap";
import { inlineInsetDepth, inlineInsets, selectWholeInset } from "./insetCommands";

const isInset = (node: { type: { name: string } } | null | undefined) => !!node && inlineInsets.has(node.type.name);

/// Backspace (−1) or Delete (1): in an empty note, the note goes; at its
/// inside edges nothing happens; right next to a note, the note is selected.
export function deleteAtInset(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const $h = sel.$head;
    const d = inlineInsetDepth($h);
    if (d !== null && $h.depth === d) {
      const note = $h.node(d);
      if (note.content.size === 0) {
        if (dispatch) {
          const at = $h.before(d);
          const tr = state.tr.delete(at, $h.after(d));
          dispatch(tr.setSelection(TextSelection.create(tr.doc, at)).scrollIntoView());
        }
        return true;
      }
      if ((dir < 0 && $h.pos === $h.start(d)) || (dir > 0 && $h.pos === $h.end(d))) return true;
      // A character of the note goes by the editor's own change, not the
      // browser's, which would take the caret out of a note it empties.
      const beside = dir < 0 ? $h.nodeBefore : $h.nodeAfter;
      if (beside?.isText) {
        const text = beside.text!;
        const ch = dir < 0 ? Array.from(text.slice(-2)).pop()! : Array.from(text.slice(0, 2))[0];
        if (dispatch) {
          const from = dir < 0 ? $h.pos - ch.length : $h.pos;
          const tr = state.tr.delete(from, from + ch.length);
          dispatch(tr.setSelection(TextSelection.create(tr.doc, from)).scrollIntoView());
        }
        return true;
      }
    }
    const beside = dir < 0 ? $h.nodeBefore : $h.nodeAfter;
    if (isInset(beside)) {
      if (dispatch) dispatch(state.tr.setSelection(NodeSelection.create(state.doc, dir < 0 ? $h.pos - beside!.nodeSize : $h.pos)).scrollIntoView());
      return true;
    }
    return false;
  };
}

/// The end of the word beside `pos` inside the note at depth `d` of `$pos`,
/// white space skipped first, never past the note's own edges.
function wordEdge($pos: ResolvedPos, d: number, dir: -1 | 1): number {
  const start = $pos.start(d);
  const end = $pos.end(d);
  const doc = $pos.doc;
  const charAt = (pos: number) => (dir < 0 ? doc.textBetween(pos - 1, pos, "\n", "\uFFFC") : doc.textBetween(pos, pos + 1, "\n", "\uFFFC"));
  let pos = $pos.pos;
  const inside = (p: number) => (dir < 0 ? p > start : p < end);
  while (inside(pos) && /\s/u.test(charAt(pos))) pos += dir;
  while (inside(pos) && charAt(pos) !== "" && !/\s/u.test(charAt(pos))) pos += dir;
  return pos;
}

/// Ctrl (Alt) with Backspace (−1) or Delete (1): right next to a note, the
/// note is selected; inside one, deletes to the word's edge without leaving it.
export function deleteWordAtInset(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const $h = sel.$head;
    const d = inlineInsetDepth($h);
    if (d !== null) {
      const to = wordEdge($h, d, dir);
      if (to === $h.pos) return true;
      if (dispatch) dispatch(state.tr.delete(Math.min(to, $h.pos), Math.max(to, $h.pos)).scrollIntoView());
      return true;
    }
    const beside = dir < 0 ? $h.nodeBefore : $h.nodeAfter;
    if (!isInset(beside)) return false;
    if (dispatch) dispatch(state.tr.setSelection(NodeSelection.create(state.doc, dir < 0 ? $h.pos - beside!.nodeSize : $h.pos)).scrollIntoView());
    return true;
  };
}

/// Whether the text at `pos` runs right to left in the view.
function rightToLeft(view: EditorView | undefined, pos: number): boolean {
  if (!view) return false;
  const { node } = view.domAtPos(pos);
  const el = node instanceof Element ? node : node.parentElement;
  return !!el && view.dom.ownerDocument.defaultView?.getComputedStyle(el).direction === "rtl";
}

/// Shift with Left or Right at a note's inside edge stops there.
export function stopAtInsetEdge(key: "left" | "right"): Command {
  return (state, _dispatch, view) => {
    const $h = state.selection.$head;
    const d = inlineInsetDepth($h);
    if (d === null) return false;
    const backward = (key === "left") !== rightToLeft(view, $h.pos);
    return backward ? $h.pos === $h.start(d) : $h.pos === $h.end(d);
  };
}

/// Leaves the note holding the caret forward: right after it, with a blank
/// added first when it ends its block.
export const leaveInsetForward: Command = (state, dispatch) => {
  const $h = state.selection.$head;
  const d = inlineInsetDepth($h);
  if (d === null) return false;
  if (dispatch) {
    const after = $h.after(d);
    const tr = state.tr;
    const ends = after === $h.end(d - 1);
    if (ends) tr.insertText(" ", after);
    dispatch(tr.setSelection(TextSelection.create(tr.doc, after + (ends ? 1 : 0))).scrollIntoView());
  }
  return true;
};

/// Up or Down in a note drawn on one line leaves it forward.
const upDownInOneLine: Command = (state, dispatch, view) => {
  const $h = state.selection.$head;
  const d = inlineInsetDepth($h);
  if (d === null || !view) return false;
  const first = view.coordsAtPos($h.start(d), 1);
  const last = view.coordsAtPos($h.end(d), -1);
  if (Math.abs(first.top - last.top) > Math.max(4, (first.bottom - first.top) / 2)) return false;
  return leaveInsetForward(state, dispatch, view);
};

/// Left or Right, visually backward, at a note's start: the caret goes before it.
function outAtStart(key: "left" | "right"): Command {
  return (state, dispatch, view) => {
    const sel = state.selection;
    if (!sel.empty) return false;
    const $h = sel.$head;
    const d = inlineInsetDepth($h);
    if (d === null || $h.pos !== $h.start(d)) return false;
    if ((key === "left") === rightToLeft(view, $h.pos)) return false;
    if (dispatch) dispatch(state.tr.setSelection(TextSelection.create(state.doc, $h.before(d))).scrollIntoView());
    return true;
  };
}

const mac = typeof navigator !== "undefined" && /Mac|iP(hone|[oa]d)/.test(navigator.platform);

/// The keys of the notes in the text, in ProseMirror's key notation.
export function insetKeyBindings(): Record<string, Command> {
  const word = mac ? "Alt" : "Mod";
  return {
    Backspace: deleteAtInset(-1),
    Delete: deleteAtInset(1),
    [`${word}-Backspace`]: deleteWordAtInset(-1),
    [`${word}-Delete`]: deleteWordAtInset(1),
    "Mod-a": selectWholeInset,
    "Shift-ArrowLeft": stopAtInsetEdge("left"),
    "Shift-ArrowRight": stopAtInsetEdge("right"),
    ArrowUp: upDownInOneLine,
    ArrowDown: upDownInOneLine,
    ArrowLeft: outAtStart("left"),
    ArrowRight: outAtStart("right"),
  };
}

/// How long after a navigation key a caret put on a note's edge counts as moved there by it.
const STEP_OVER_MS = 400;

const navigationKeys = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End", "PageUp", "PageDown"]);

/// A caret that arrived on a note's edge from outside it, by a navigation
/// key within `STEP_OVER_MS`, steps over the note; a selection from outside
/// that ends inside a note is widened to cover it. Answers the selection
/// to put, or null.
export function adjustedSelection(old: EditorState, state: EditorState, { byKey }: { byKey: boolean }): Selection | null {
  const sel = state.selection;
  if (!(sel instanceof TextSelection)) return null;
  const $h = sel.$head;
  const d = inlineInsetDepth($h);
  if (d === null) return null;
  const before = $h.before(d);
  const after = $h.after(d);
  const anchorInside = sel.anchor > before && sel.anchor < after;
  if (!sel.empty) {
    if (anchorInside) return null;
    return TextSelection.create(state.doc, sel.anchor, sel.head > sel.anchor ? after : before);
  }
  if (!byKey) return null;
  const was = old.selection.head;
  if (was > before && was < after) return null;
  if ($h.pos === $h.start(d) && was <= before) return TextSelection.create(state.doc, after);
  if ($h.pos === $h.end(d) && was >= after) return TextSelection.create(state.doc, before);
  return null;
}

/// A letter typed with the caret in an empty note goes into the note. The
/// page (WebKit) puts text typed into an empty inline element beside it,
/// and the editor would read the letters as written after the note: they
/// are put in at the caret instead. Once the note holds text, the page's
/// own typing goes on inside it.
export function typeIntoEmptyNote(view: EditorView, event: InputEvent): boolean {
  if (event.inputType !== "insertText" || !event.data || event.isComposing || view.composing) return false;
  const sel = view.state.selection;
  const note = sel.$head.parent;
  if (!sel.empty || !isInset(note) || note.content.size > 0) return false;
  event.preventDefault();
  view.dispatch(view.state.tr.insertText(event.data).scrollIntoView());
  return true;
}

export const insetKeysKey = new PluginKey("tessarel-inset-keys");

/// The plugin of the notes' keys (before the editor's other keys).
export function insetKeysPlugin(): Plugin {
  const handle = keydownHandler(insetKeyBindings());
  let navAt = -Infinity;
  return new Plugin({
    key: insetKeysKey,
    props: {
      handleKeyDown(view, event) {
        if (navigationKeys.has(event.key)) navAt = Date.now();
        return handle(view, event);
      },
      handleDOMEvents: {
        beforeinput: (view, event) => typeIntoEmptyNote(view, event as InputEvent),
      },
    },
    appendTransaction(trs: readonly Transaction[], old, state) {
      if (!trs.some((tr) => tr.selectionSet)) return null;
      const changed = trs.some((tr) => tr.docChanged);
      if (changed && state.selection.empty) return null;
      const byKey = !changed && Date.now() - navAt < STEP_OVER_MS;
      const next = adjustedSelection(old, state, { byKey });
      return next && !next.eq(state.selection) ? state.tr.setSelection(next) : null;
    },
  });
}

// The notes whose words the sheet shows while the caret is in them.
const caretNotes = new Set(["marginal", "footnote"]);

/// The plugin that marks a margin note or a footnote holding the caret
/// with `caret-in`.
export function marginCaretPlugin(): Plugin {
  return new Plugin({
    props: {
      decorations(state) {
        const $h = state.selection.$head;
        for (let d = $h.depth; d > 0; d--) {
          if (caretNotes.has($h.node(d).type.name)) return DecorationSet.create(state.doc, [Decoration.node($h.before(d), $h.after(d), { class: "caret-in" })]);
        }
        return null;
      },
    },
  });
}

