/// Where a block goes when it is put in while the selection is in text:
/// one rule for every command that inserts a block (breaks, rules, spaces,
/// pictures, tables, pasted blocks), so that a block never lands inside a
/// footnote, a caption or the middle of a heading.
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { NodeSelection, type Transaction } from "prosemirror-state";
import { canSplit } from "prosemirror-transform";
import { layoutGroups } from "../document/tables";

/// Paragraph layouts that, like headings, are never split by a block put in
/// after their start: the headings', lists', title's and letter's.
const keptWhole: ReadonlySet<string> = new Set(
  layoutGroups.filter((g) => g.id === "headings" || g.id === "lists" || g.id === "title" || g.id === "letter").flatMap((g) => g.layouts),
);

/// Whether `node` may stand at `pos` of `doc` (between two children of the
/// node there).
function fitsAt(doc: PMNode, pos: number, node: PMNode): boolean {
  const $pos = doc.resolve(pos);
  const index = $pos.index();
  return $pos.parent.canReplaceWith(index, index, node.type, node.marks);
}

/// The depth of the innermost text block at `$pos`, or null.
function textBlockDepth($pos: ResolvedPos): number | null {
  for (let d = $pos.depth; d > 0; d--) if ($pos.node(d).isTextblock) return d;
  return null;
}

/// Puts `node` where it fits at `pos`, answering its position, or null.
function putAt(tr: Transaction, pos: number, node: PMNode): number | null {
  if (!fitsAt(tr.doc, pos, node)) return null;
  tr.insert(pos, node);
  return pos;
}

/// Puts the block `node` in by the block rule, in `tr` at its selection:
/// 1. inside a footnote or margin note, after the text block holding it;
/// 2. inside a figure's caption, after the figure;
/// 3. in a heading, or a paragraph of the headings', lists', title's or
///    letter's layouts, with the caret past its start, after that block;
///    each only where the block may stand, else the rules below apply;
/// 4. a non-empty selection is deleted first; then
/// 5. in a nested text block (in a list, quotation, cell …): an empty block
///    is replaced when allowed, at its end the new block goes after it, at
///    its start before it, in its middle the block is split around it, and
///    failing all of these after the block;
/// 6. otherwise the selection is replaced by the node.
/// A selected block (no text selection) has the node put after it. Answers
/// the position the node now starts at in `tr.doc`, or null when it could
/// not go anywhere (the transaction is then left as it was).
export function insertBlockByRule(tr: Transaction, node: PMNode): number | null {
  const sel = tr.selection;
  if (sel instanceof NodeSelection && sel.node.isBlock) {
    const after = putAt(tr, sel.to, node);
    if (after !== null) return after;
  }
  const $from = sel.$from;
  // 1 and 2: out of a note in the text, or out of a figure.
  for (let d = $from.depth; d > 0; d--) {
    const name = $from.node(d).type.name;
    if (name === "footnote" || name === "marginal") {
      const block = textBlockDepth(tr.doc.resolve($from.before(d)));
      if (block !== null) {
        const at = putAt(tr, $from.after(block), node);
        if (at !== null) return at;
      }
    }
    if (name === "figure") {
      const at = putAt(tr, $from.after(d), node);
      if (at !== null) return at;
    }
  }
  // 3: a heading or a block kept whole, the caret past its start.
  const tb = textBlockDepth($from);
  if (tb !== null && sel.$from.pos > $from.start(tb)) {
    const block = $from.node(tb);
    const whole = block.type.name === "heading" || (block.type.name === "paragraph" && keptWhole.has(String(block.attrs.layout)));
    if (whole) {
      const at = putAt(tr, $from.after(tb), node);
      if (at !== null) return at;
    }
  }
  // 4: the selection goes first.
  const before = tr.steps.length;
  if (!sel.empty) tr.deleteSelection();
  const $at = tr.selection.$from;
  const depth = textBlockDepth($at);
  // 5: a nested text block.
  if (depth !== null && depth > 1) {
    const block = $at.node(depth);
    const start = $at.before(depth);
    const end = $at.after(depth);
    if (block.content.size === 0) {
      const $start = tr.doc.resolve(start);
      if ($start.parent.canReplaceWith($start.index(), $start.index() + 1, node.type, node.marks)) {
        tr.replaceWith(start, end, node);
        return start;
      }
      return putAt(tr, end, node) ?? undo(tr, before);
    }
    if ($at.parentOffset === block.content.size) return putAt(tr, end, node) ?? undo(tr, before);
    if ($at.parentOffset === 0) return putAt(tr, start, node) ?? putAt(tr, end, node) ?? undo(tr, before);
    // In the middle: split, and the node between the halves.
    const splitAt = $at.pos;
    if (canSplit(tr.doc, splitAt)) {
      tr.split(splitAt);
      const at = putAt(tr, splitAt + 1, node);
      if (at !== null) return at;
      undo(tr, before);
      if (!sel.empty) tr.deleteSelection();
    }
    return putAt(tr, tr.selection.$from.after(depth), node) ?? undo(tr, before);
  }
  // 6: in place of the selection.
  const from = tr.selection.from;
  const replacing = tr.steps.length;
  tr.replaceSelectionWith(node);
  if (tr.steps.length === replacing) return undo(tr, before);
  const near = tr.mapping.slice(replacing).map(from, -1);
  let found: number | null = null;
  tr.doc.nodesBetween(Math.max(0, near - 2), Math.min(tr.doc.content.size, near + node.nodeSize + 2), (n, pos) => {
    if (found === null && n.eq(node)) found = pos;
    return found === null && !n.isTextblock;
  });
  return found;
}

// Takes back the steps of `tr` after `count` and answers null.
function undo(tr: Transaction, count: number): null {
  for (let i = tr.steps.length - 1; i >= count; i--) tr.step(tr.steps[i].invert(tr.docs[i]));
  return null;
}
