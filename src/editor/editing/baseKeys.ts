/// The editor's own keys, as chains: each key runs its members in order
/// until one handles it. Backspace first undoes a typing rule that fired on
/// a blank; Tab nests a list item, indents, selects the next formula, or
/// says that the indent is as far in as it goes; PageUp and PageDown move
/// the caret a screen and go to the document's ends in its first and last
/// screen. Beside them, the plugins of the visual arrows and of the keys
/// next to formulas, which sit at their own places in the editor's plugins.
import {
  chainCommands, createParagraphNear, deleteSelection, joinBackward, joinForward, liftEmptyBlock, newlineInCode,
  selectNodeBackward, selectNodeForward, splitBlock,
} from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import { keydownHandler } from "prosemirror-keymap";
import { liftListItem, sinkListItem, splitListItem } from "prosemirror-schema-list";
import { addRowAfter, goToNextCell, isInTable } from "prosemirror-tables";
import { NodeSelection, Plugin, Selection, TextSelection, type Command, type Transaction } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import {
  indentBlocks, leaveItemBlock, liftEmptyItem, liftNestedItem, outdentAtStart, sinkItem, splitKeepingLook, splitListLayout, standardAgain,
} from "../document/lists";
import { toast } from "../notices/notices";
import { keepEqualOutOfHistory } from "./editorCore";
import { deleteWord, visualArrow } from "../document/visualMotion";
import { arrowIntoFormula, deleteBesideFormula, insertDisplayFormula, insertInlineFormula } from "../formulas/formulaCommands";
import { formulaLeftKey, withEntry } from "../formulas/formulaEntry";
import { codeBackspace, codeNewline, codeTab, codeUntab } from "./codeKeys";
import { caretOffSelectedFormula } from "../formulas/insertAtCaret";
import { undoBlankRule, undoTypingRule } from "./inputRules";
import { deleteEmptyPair, toggleMarkCommand } from "../formatting";
import { insertPageBreak } from "../insertion/insertCommands";
import { leaveByArrow, leaveContainer } from "../insertion/leaving";
import { askForLink, goToBookmark, revealPosition, setBookmark } from "../navigation";

// Mod-n: to bookmark n, brought into view; not handled when it is not set,
// so the window's own key (the nth tab) takes it.
const jumpToBookmark = (n: number): Command => (state, dispatch, view) => {
  if (!goToBookmark(n)(state)) return false;
  if (!dispatch) return true;
  goToBookmark(n)(state, dispatch, view);
  if (view) revealPosition(view, view.state.selection.head);
  return true;
};

const notice = (message: string) => {
  toast(message, "info");
};

const swallow: Command = () => true;

// A command that inserts at the caret: a selected formula is never
// replaced, the caret moving past it first.
const besideFormula = (command: Command): Command => (state, dispatch, view) => {
  const move = caretOffSelectedFormula(state);
  if (move === "blocked") return false;
  if (!move) return command(state, dispatch, view);
  if (!dispatch) return command(state.apply(move), undefined, view);
  if (!view) return false;
  dispatch(move);
  return command(view.state, view.dispatch, view);
};

const atBlockStart = (command: Command): Command => (state, dispatch, view) => {
  const { $from, empty } = state.selection;
  return empty && $from.parent.isTextblock && $from.parentOffset === 0 ? command(state, dispatch, view) : false;
};

/// Indents (+1) or outdents (−1) the blocks in the selection; when no block
/// can move any more, only with `notify` does the key count as handled, the
/// notice then saying why.
function indentStep(step: 1 | -1, notify?: (message: string) => void): Command {
  return (state, dispatch) => {
    let refused: string | null = null;
    if (!indentBlocks(step, (m) => { refused = m; })(state, () => {})) return false;
    if (refused !== null) {
      if (!notify) return false;
      if (dispatch) notify(refused);
      return true;
    }
    return indentBlocks(step, () => {})(state, dispatch);
  };
}

/// Selects the next (`dir` 1) or previous (−1) inline formula from the
/// caret, within its text block or, with `crossBlocks`, anywhere in the
/// document; the formula is entered at its first empty cell.
export function selectFormulaToward(dir: 1 | -1, crossBlocks: boolean): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection)) return false;
    const $h = sel.$head;
    const from = crossBlocks ? (dir > 0 ? sel.to : 0) : dir > 0 ? sel.to : $h.start();
    const to = crossBlocks ? (dir > 0 ? state.doc.content.size : sel.from) : dir > 0 ? $h.end() : sel.from;
    let found: number | null = null;
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (node.type !== schema.nodes.math_inline) return true;
      if (dir > 0 ? pos >= from && found === null : pos + node.nodeSize <= to) found = pos;
      return false;
    });
    if (found === null) return false;
    if (dispatch) dispatch(withEntry(state.tr.setSelection(NodeSelection.create(state.doc, found)), { at: "slot" }).scrollIntoView());
    return true;
  };
}

/// Next to an inline formula, Backspace (−1) or Delete (1) selects it
/// rather than deleting it, entered on the side the caret comes from.
function selectInlineBeside(dir: -1 | 1): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const node = dir < 0 ? sel.$head.nodeBefore : sel.$head.nodeAfter;
    if (node?.type !== schema.nodes.math_inline) return false;
    const pos = dir < 0 ? sel.head - node.nodeSize : sel.head;
    if (dispatch) dispatch(withEntry(state.tr.setSelection(NodeSelection.create(state.doc, pos)), { at: dir < 0 ? "end" : "start", logical: true }).scrollIntoView());
    return true;
  };
}

// A whole selected node is first stepped over, then a line break goes in.
const lineBreak: Command = (state, dispatch) => {
  let tr = state.tr;
  if (state.selection instanceof NodeSelection) {
    const after = Selection.findFrom(state.doc.resolve(state.selection.to), 1, false);
    if (!after) return false;
    tr = tr.setSelection(after);
  }
  const $from = tr.selection.$from;
  if (!$from.parent.isTextblock || !$from.parent.canReplaceWith($from.index(), $from.index(), schema.nodes.hard_break)) return false;
  if (dispatch) dispatch(tr.replaceSelectionWith(schema.nodes.hard_break.create()).scrollIntoView());
  return true;
};

const pageBreak: Command = insertPageBreak();

/// To the start of the text block, or of the previous one when already
/// there (`dir` −1); to the start of the next text block (1).
function blockStep(dir: -1 | 1, select: boolean): Command {
  return (state, dispatch) => {
    const { $head } = state.selection;
    let target: Selection | null = null;
    if ($head.parent.isTextblock && dir < 0 && $head.parentOffset > 0) target = TextSelection.create(state.doc, $head.start());
    else {
      const edge = $head.depth > 0 ? (dir < 0 ? $head.before() : $head.after()) : $head.pos;
      const found = Selection.findFrom(state.doc.resolve(edge), dir, true);
      if (found instanceof TextSelection) target = TextSelection.create(state.doc, found.$head.start());
      else if (found) target = found;
    }
    if (!target) return false;
    if (dispatch) dispatch(state.tr.setSelection(select ? TextSelection.between(state.selection.$anchor, target.$head) : target).scrollIntoView());
    return true;
  };
}

function docEdge(end: boolean, select: boolean): Command {
  return (state, dispatch) => {
    const target = end ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
    if (dispatch) dispatch(state.tr.setSelection(select ? TextSelection.between(state.selection.$anchor, target.$head) : target).scrollIntoView());
    return true;
  };
}

// The element that scrolls the editor: its nearest scrolling ancestor.
function scrollerOf(view: EditorView): HTMLElement {
  const doc = view.dom.ownerDocument;
  for (let el: HTMLElement | null = view.dom as HTMLElement; el; el = el.parentElement) {
    const overflow = doc.defaultView?.getComputedStyle(el).overflowY ?? "";
    if ((overflow === "auto" || overflow === "scroll") && el.scrollHeight > el.clientHeight) return el;
  }
  return (doc.scrollingElement as HTMLElement | null) ?? doc.documentElement;
}

/// PageDown (1) or PageUp (−1): scrolls the editor by its height less two
/// lines (at least one line of 16 px), then puts the
/// caret at the same horizontal place (`x`, the goal column of a row of
/// vertical moves, when given) on the line now at the caret's old
/// height, probing one caret height further at a time, up to 12 lines and
/// not past the screen's edge, for a place in the direction of the key; when the scroll did not
/// move, or the document's end (start) is now on the screen, to the
/// document's end (start). The probes stay on the screen: a caret near
/// the screen's far edge would otherwise probe below what is drawn, find
/// nothing, and send the caret to the document's end from its first page.
/// When the probes ahead find nothing (a page break can leave most of a
/// screen blank: the rest of its page, then the gap before the next), as
/// many are tried back toward the screen's other edge, and then any place now at the caret's height in
/// the key's direction is taken, or, on a blank stretch between blocks, the
/// first text place past it in that direction that is drawn on the screen:
/// the caret stays on the screen the key scrolled to.
export function pageStep(dir: -1 | 1, select: boolean, options: { x?: number | null } = {}): Command {
  return (state, dispatch, view) => {
    if (!view) return false;
    const head = state.selection.head;
    const measured = view.coordsAtPos(head);
    const caret = { top: measured.top, bottom: measured.bottom, left: options.x ?? measured.left };
    const caretHeight = Math.max(16, caret.bottom - caret.top);
    const scroller = scrollerOf(view);
    const line = Math.max(16, linePitch(view, head) ?? caretHeight);
    const step = Math.max(line, scroller.clientHeight - 2 * line);
    const before = scroller.scrollTop;
    scroller.scrollTop = before + dir * step;
    const moved = scroller.scrollTop !== before;
    let target: number | null = null;
    let block: number | null = null;
    if (moved) {
      const screen = screenOf(view, scroller);
      const low = screen.top + caretHeight / 2;
      const high = Math.max(low, screen.bottom - caretHeight / 2);
      const middle = Math.min(high, Math.max(low, (caret.top + caret.bottom) / 2));
      const ahead = (pos: number) => (dir > 0 ? pos > head : pos < head) && state.doc.resolve(pos).parent.inlineContent;
      const placeAt = (y: number): number | null => {
        const hit = view.posAtCoords({ left: caret.left, top: y });
        if (!hit || !ahead(hit.pos)) return null;
        // Only a place on a line drawn at that height counts, not the
        // nearest place to an empty stretch of the page.
        const line = view.coordsAtPos(hit.pos);
        return line.top - caretHeight / 2 <= y && y <= line.bottom + caretHeight / 2 ? hit.pos : null;
      };
      const onScreen = (y: number) => y >= low && y <= high;
      // In the document's last (first) screen the key goes to its end (start).
      const edge = view.coordsAtPos(dir > 0 ? Selection.atEnd(state.doc).head : Selection.atStart(state.doc).head);
      if (edge.top < screen.top || edge.bottom > screen.bottom) {
        const reach = probeLines * line;
        for (let y = middle; target === null && onScreen(y) && Math.abs(y - middle) <= reach; y += dir * caretHeight) target = placeAt(y);
        for (let y = middle - dir * caretHeight; target === null && onScreen(y) && Math.abs(y - middle) <= reach; y -= dir * caretHeight) target = placeAt(y);
        if (target === null) {
          const hit = view.posAtCoords({ left: caret.left, top: middle });
          if (hit && ahead(hit.pos)) target = hit.pos;
          else if (hit) {
            const next = Selection.findFrom(state.doc.resolve(hit.pos), dir, true);
            if (next && ahead(next.head)) {
              const line = view.coordsAtPos(next.head);
              if (line.bottom > screen.top && line.top < screen.bottom) target = next.head;
            }
            // A block with no text place of its own drawn across the screen
            // (a long printed contents list) is chosen whole: the key stays
            // on the screen it scrolled to, not at the document's end.
            if (target === null) block = blockAcross(state.doc, hit.inside, head, dir);
          }
        }
      }
    }
    if (!dispatch) return true;
    if (target === null && block !== null) {
      const node = state.doc.nodeAt(block)!;
      const sel = select
        ? TextSelection.between(state.selection.$anchor, state.doc.resolve(dir > 0 ? block + node.nodeSize : block))
        : NodeSelection.create(state.doc, block);
      dispatch(state.tr.setSelection(sel));
      return true;
    }
    if (target === null) return docEdge(dir > 0, select)(state, dispatch, view);
    const $target = state.doc.resolve(target);
    const sel = select ? TextSelection.between(state.selection.$anchor, $target) : Selection.near($target, dir);
    dispatch(state.tr.setSelection(sel));
    return true;
  };
}

// The block with no text places that the pointer found itself inside
// (`inside`, or −1: none) when it is one a node selection can choose and it
// lies wholly past `head` in the direction `dir`.
function blockAcross(doc: PMNode, inside: number, head: number, dir: -1 | 1): number | null {
  const node = inside >= 0 ? doc.nodeAt(inside) : null;
  if (!node || !node.isBlock || !node.isAtom || !NodeSelection.isSelectable(node)) return null;
  return (dir > 0 ? inside >= head : inside + node.nodeSize <= head) ? inside : null;
}

// How many lines away from the caret's old height PageUp and PageDown look
// for a line to land on, each way.
const probeLines = 12;

// The distance from one line to the next in the block at `pos`, in screen
// pixels: its line height, scaled by the page's zoom; null for "normal".
// The caret's own box is only the font's height, shorter than a line.
function linePitch(view: EditorView, pos: number): number | null {
  const dom = view.domAtPos(pos).node;
  const el = dom instanceof Element ? dom : dom.parentElement;
  if (!el) return null;
  const pitch = parseFloat(getComputedStyle(el).lineHeight);
  if (!Number.isFinite(pitch)) return null;
  const root = view.dom as HTMLElement;
  const zoom = root.offsetHeight > 0 ? root.getBoundingClientRect().height / root.offsetHeight : 1;
  return pitch * zoom;
}

// The part of the window the editor's scroller shows, in client pixels.
function screenOf(view: EditorView, scroller: HTMLElement): { top: number; bottom: number } {
  const win = view.dom.ownerDocument.defaultView;
  const windowBottom = win?.innerHeight ?? Infinity;
  if (scroller === view.dom.ownerDocument.scrollingElement || scroller === view.dom.ownerDocument.documentElement) return { top: 0, bottom: windowBottom };
  const box = scroller.getBoundingClientRect();
  return { top: Math.max(0, box.top), bottom: Math.min(windowBottom, box.top + scroller.clientHeight) };
}

// ArrowUp in the first text block of the document, on its first line: to
// its start. ArrowDown at the end of a document whose last block is no text
// block: a paragraph after it, with the caret there.
const upInFirstBlock: Command = (state, dispatch, view) => {
  const { $head, empty } = state.selection;
  if (!empty || !$head.parent.isTextblock || $head.parentOffset === 0) return false;
  if (Selection.findFrom(state.doc.resolve($head.before()), -1, true)) return false;
  if (view && !view.endOfTextblock("up")) return false;
  if (dispatch) dispatch(state.tr.setSelection(TextSelection.create(state.doc, $head.start())));
  return true;
};

const downAtDocumentEnd: Command = (state, dispatch, view) => {
  const last = state.doc.lastChild;
  if (!last || last.isTextblock) return false;
  const { $head } = state.selection;
  if (Selection.findFrom(state.doc.resolve(state.selection.to), 1, true)) {
    if (!(state.selection instanceof NodeSelection && state.selection.to === state.doc.content.size)) {
      if (!$head.parent.isTextblock || Selection.findFrom(state.doc.resolve($head.after()), 1, true)) return false;
    }
  }
  if (view && $head.parent.isTextblock && !view.endOfTextblock("down")) return false;
  if (dispatch) {
    const end = state.doc.content.size;
    const tr = state.tr.insert(end, schema.nodes.paragraph.create());
    dispatch(tr.setSelection(TextSelection.create(tr.doc, end + 1)).scrollIntoView());
  }
  return true;
};

// Enter right after the formula editor left a displayed formula at its end,
// the caret at the start of the next text block: an empty paragraph between
// them, with the caret there; when that block is empty, nothing more.
const enterAfterFormula: Command = (state, dispatch) => {
  const { $head, empty } = state.selection;
  if (!empty || formulaLeftKey.getState(state) !== $head.pos || $head.parentOffset !== 0 || !$head.parent.isTextblock) return false;
  if ($head.parent.content.size === 0) return true;
  if (dispatch) {
    const tr = state.tr.insert($head.before(), schema.nodes.paragraph.create());
    dispatch(tr.setSelection(TextSelection.create(tr.doc, $head.before() + 1)).scrollIntoView());
  }
  return true;
};

// Tab in the last cell of a table: a new row, and the caret in its first cell.
const addRowAtEnd: Command = (state, dispatch) => {
  if (!isInTable(state) || goToNextCell(1)(state)) return false;
  let added: Transaction | null = null;
  addRowAfter(state, (tr) => { added = tr; });
  if (!added) return false;
  if (dispatch) {
    const tr: Transaction = added;
    goToNextCell(1)(state.apply(tr), (moved) => { tr.setSelection(moved.selection); });
    dispatch(tr.scrollIntoView());
  }
  return true;
};

// Escape or Enter in a footnote or a margin note: to the text after it,
// with a blank added when the note ends its paragraph.
const leaveNote: Command = (state, dispatch) => {
  const { $head } = state.selection;
  for (let d = $head.depth; d > 0; d--) {
    const type = $head.node(d).type;
    if (type !== schema.nodes.footnote && type !== schema.nodes.marginal) continue;
    if (!dispatch) return true;
    const after = $head.after(d);
    const tr = state.tr;
    if (after === $head.end(d - 1)) tr.insertText(" ", after);
    dispatch(tr.setSelection(TextSelection.create(tr.doc, after + (after === $head.end(d - 1) ? 1 : 0))).scrollIntoView());
    return true;
  }
  return false;
};

const outsideTables = (command: Command): Command => (state, dispatch, view) => (isInTable(state) ? false : command(state, dispatch, view));

const wrappers = new Set(["bullet_list", "ordered_list", "list_item", "blockquote"]);

/// Delete at the end of a text block whose next text block starts right
/// after list and quotation wrappers only (no code block on either side,
/// the next list item holding that block alone): the next block's content
/// comes up into this one, the wrappers it leaves empty go too, and the
/// caret stays.
export const pullNextBlock: Command = (state, dispatch) => {
  const sel = state.selection;
  if (!(sel instanceof TextSelection) || !sel.empty) return false;
  const $h = sel.$head;
  const here = $h.parent;
  if (!here.isTextblock || here.type === schema.nodes.code_block || $h.parentOffset !== here.content.size) return false;
  // Up through the wrappers this block ends.
  let depth = $h.depth - 1;
  let pos = $h.after();
  let crossed = false;
  while (depth > 0 && pos === $h.end(depth) && wrappers.has($h.node(depth).type.name)) {
    pos = $h.after(depth);
    depth--;
    crossed = true;
  }
  // Down through the wrappers the next block starts, remembering where its
  // lone chain of single children begins.
  let node = state.doc.resolve(pos).nodeAfter;
  let at = pos;
  let loneFrom: number | null = null;
  while (node && !node.isTextblock) {
    if (!wrappers.has(node.type.name) || node.childCount === 0) return false;
    if (node.type === schema.nodes.list_item && node.childCount !== 1) return false;
    if (node.childCount === 1) loneFrom ??= at;
    else loneFrom = null;
    crossed = true;
    at += 1;
    node = node.firstChild;
  }
  if (!node || !crossed || node.type === schema.nodes.code_block) return false;
  if (dispatch) {
    const from = loneFrom ?? at;
    const to = from + state.doc.resolve(from).nodeAfter!.nodeSize;
    const tr = state.tr.delete(from, to).insert($h.pos, node.content);
    dispatch(tr.setSelection(TextSelection.create(tr.doc, $h.pos)).scrollIntoView());
  }
  return true;
};

const mac = typeof navigator !== "undefined" && /Mac|iP(hone|[oa]d)/.test(navigator.platform);

const backspace = chainCommands(
  undoBlankRule, outdentAtStart, deleteEmptyPair, standardAgain, liftEmptyItem, deleteBesideFormula(-1), codeBackspace, selectInlineBeside(-1),
  deleteSelection, joinBackward, selectNodeBackward,
);
const del = chainCommands(pullNextBlock, deleteBesideFormula(1), selectInlineBeside(1), deleteSelection, joinForward, selectNodeForward);

/// The base key map, in ProseMirror's key notation.
export function baseKeyBindings(): Record<string, Command> {
  const keys: Record<string, Command> = {
    "Mod-b": toggleMarkCommand(schema.marks.strong),
    "Mod-i": toggleMarkCommand(schema.marks.em),
    "Mod-u": toggleMarkCommand(schema.marks.underline),
    "Shift-Mod-k": askForLink,
    "Mod-m": besideFormula(insertInlineFormula(notice)),
    "Shift-Mod-m": besideFormula(insertDisplayFormula()),
    "Mod-z": chainCommands(undoTypingRule, undo),
    "Mod-y": chainCommands(redo, swallow),
    "Shift-Mod-z": chainCommands(redo, swallow),
    Backspace: backspace,
    Delete: del,
    Enter: chainCommands(leaveNote, enterAfterFormula, codeNewline, leaveItemBlock, splitListItem(schema.nodes.list_item), splitListLayout, splitKeepingLook, newlineInCode, createParagraphNear, liftEmptyBlock, splitBlock),
    "Mod-Enter": lineBreak,
    "Shift-Enter": lineBreak,
    "Shift-Mod-Enter": lineBreak,
    "Mod-Alt-Enter": pageBreak,
    Tab: chainCommands(codeTab, goToNextCell(1), addRowAtEnd, outsideTables(sinkItem), atBlockStart(indentStep(1)), selectFormulaToward(1, false), indentStep(1), selectFormulaToward(1, true), indentStep(1, notice), swallow),
    "Shift-Tab": chainCommands(codeUntab, goToNextCell(-1), outsideTables(liftNestedItem), atBlockStart(indentStep(-1)), selectFormulaToward(-1, false), indentStep(-1), selectFormulaToward(-1, true), indentStep(-1, notice), swallow),
    PageUp: pageStep(-1, false),
    PageDown: pageStep(1, false),
    "Shift-PageUp": pageStep(-1, true),
    "Shift-PageDown": pageStep(1, true),
    Escape: chainCommands(leaveNote, leaveContainer),
    ArrowUp: chainCommands(upInFirstBlock, leaveByArrow("up")),
    ArrowDown: chainCommands(leaveByArrow("down"), downAtDocumentEnd),
  };
  for (let n = 1; n <= 9; n++) {
    keys[`Shift-Mod-${n}`] = setBookmark(n);
    keys[`Mod-${n}`] = jumpToBookmark(n);
  }
  const word = mac ? "Alt" : "Mod";
  keys[`${word}-Backspace`] = chainCommands(standardAgain, liftEmptyItem, deleteWord(false));
  keys[`${word}-Delete`] = deleteWord(true);
  const block = mac ? "Alt" : "Mod";
  keys[`${block}-ArrowUp`] = blockStep(-1, false);
  keys[`${block}-ArrowDown`] = blockStep(1, false);
  keys[`Shift-${block}-ArrowUp`] = blockStep(-1, true);
  keys[`Shift-${block}-ArrowDown`] = blockStep(1, true);
  if (!mac) {
    keys["Mod-Home"] = docEdge(false, false);
    keys["Mod-End"] = docEdge(true, false);
    keys["Shift-Mod-Home"] = docEdge(false, true);
    keys["Shift-Mod-End"] = docEdge(true, true);
    keys["Alt-Shift-ArrowRight"] = chainCommands(sinkListItem(schema.nodes.list_item), visualArrow({ key: "right", word: true, shift: true }));
    keys["Alt-Shift-ArrowLeft"] = chainCommands(liftListItem(schema.nodes.list_item), visualArrow({ key: "left", word: true, shift: true }));
  }
  return keys;
}

// Keys run their commands with the editor's rule for commands: a change
// that leaves the document equal stays out of the undo history.
function keyPlugin(bindings: Record<string, Command>): Plugin {
  const through: Record<string, Command> = {};
  for (const [key, command] of Object.entries(bindings)) {
    through[key] = (state, dispatch, view) => command(state, dispatch && ((tr) => dispatch(keepEqualOutOfHistory(tr))), view);
  }
  return new Plugin({ props: { handleKeyDown: keydownHandler(through) } });
}

/// The base key map's plugin.
export function baseKeysPlugin(): Plugin {
  return keyPlugin(baseKeyBindings());
}

// The visual arrows leave a key next to a formula to the formula keys.
const unlessFormula = (key: "left" | "right", command: Command): Command => (state, dispatch, view) =>
  arrowIntoFormula(key)(state) ? false : command(state, dispatch, view);

/// The visual arrows of mixed-direction text: Left and Right, with Shift to
/// select, with Ctrl (Alt on a Mac) by words.
export function visualArrowsPlugin(): Plugin {
  const word = mac ? "Alt" : "Mod";
  return keyPlugin({
    ArrowLeft: unlessFormula("left", chainCommands(leaveByArrow("left"), visualArrow({ key: "left" }))),
    ArrowRight: unlessFormula("right", chainCommands(leaveByArrow("right"), visualArrow({ key: "right" }))),
    "Shift-ArrowLeft": visualArrow({ key: "left", shift: true }),
    "Shift-ArrowRight": visualArrow({ key: "right", shift: true }),
    [`${word}-ArrowLeft`]: visualArrow({ key: "left", word: true }),
    [`${word}-ArrowRight`]: visualArrow({ key: "right", word: true }),
    [`Shift-${word}-ArrowLeft`]: visualArrow({ key: "left", word: true, shift: true }),
    [`Shift-${word}-ArrowRight`]: visualArrow({ key: "right", word: true, shift: true }),
  });
}

/// The arrows next to a formula: into it, on the side they come from.
export function formulaKeysPlugin(): Plugin {
  return keyPlugin({ ArrowLeft: arrowIntoFormula("left"), ArrowRight: arrowIntoFormula("right") });
}

/// A Tab whose key the system reports as "Unidentified" is a Tab.
export function unidentifiedTabPlugin(): Plugin {
  const bindings = baseKeyBindings();
  return new Plugin({
    props: {
      handleKeyDown: (view, event) => {
        if (event.key !== "Unidentified" || event.code !== "Tab" || event.ctrlKey || event.altKey || event.metaKey) return false;
        const command = event.shiftKey ? bindings["Shift-Tab"] : bindings.Tab;
        return command(view.state, (tr) => view.dispatch(keepEqualOutOfHistory(tr)), view);
      },
    },
  });
}
