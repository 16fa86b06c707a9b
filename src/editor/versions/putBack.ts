/// Putting one block or one change of a version back into the document,
/// each as one transaction (one undo step once the history is closed).
import { Fragment, type Node as PMNode } from "prosemirror-model";
import { closeHistory } from "prosemirror-history";
import type { EditorState, Transaction } from "prosemirror-state";
import { alignDocuments, inlineText, leafBlocks, leafPositions, wordRanges, type AlignedRow } from "./compare";

// The position inside `node` (content-relative) of the character offset `o`
// of its comparison text: text counts by characters, an inline node by the
// length of its text.
export function offsetToPos(node: PMNode, o: number): number {
  let chars = 0;
  let pos = 0;
  for (let i = 0; i < node.childCount; i++) {
    const child = node.child(i);
    const length = child.isText ? child.text!.length : inlineText(child).length;
    if (child.isText && o <= chars + length) return pos + (o - chars);
    if (!child.isText && o <= chars) return pos;
    chars += length;
    pos += child.nodeSize;
    if (o <= chars) return pos;
  }
  return pos;
}

// The first enclosing node (or the node itself) that carries `numbered`.
function numberedHolder(doc: PMNode, pos: number): number | null {
  const $pos = doc.resolve(pos);
  for (let d = $pos.depth; d > 0; d--) {
    if ("numbered" in $pos.node(d).attrs) return $pos.before(d);
  }
  return null;
}

function rowAt(state: EditorState, version: PMNode, index: number): AlignedRow | null {
  const rows = alignDocuments(version, state.doc);
  return rows[index] ?? null;
}

/// The transaction putting back row `index` of the version's comparison
/// with `state`'s document; null when the row is "same" or missing.
export function restoreBlockTr(state: EditorState, version: PMNode, index: number): Transaction | null {
  const rows = alignDocuments(version, state.doc);
  const row = rows[index];
  if (!row || row.change === "same") return null;
  const here = leafPositions(state.doc);
  const old = row.atBefore === null ? null : leafBlocks(version)[row.atBefore].node;
  const tr = state.tr;
  if (row.change === "added") {
    const pos = here[row.atAfter!];
    const node = state.doc.nodeAt(pos)!;
    tr.delete(pos, pos + node.nodeSize);
  } else if (row.change === "changed") {
    const pos = here[row.atAfter!];
    const node = state.doc.nodeAt(pos)!;
    tr.replaceWith(pos, pos + node.nodeSize, old!);
    if (row.numbered) {
      const holder = numberedHolder(tr.doc, tr.mapping.map(pos) + 1);
      if (holder !== null) tr.setNodeAttribute(holder, "numbered", row.numbered.was);
    }
  } else {
    let at = 0;
    for (let k = index - 1; k >= 0; k--) {
      const earlier = rows[k];
      if (earlier.atAfter === null) continue;
      const pos = here[earlier.atAfter];
      const node = state.doc.nodeAt(pos)!;
      const $pos = state.doc.resolve(pos);
      // A leaf inside a paragraph (a lone formula): after the paragraph.
      at = node.isInline ? $pos.after($pos.depth) : pos + node.nodeSize;
      break;
    }
    tr.insert(at, old!);
  }
  return tr;
}

/// The transaction putting back change `change` of changed row `index`:
/// the document's stretch of that change becomes the version's (text keeps
/// its marks, inline nodes are copied); null when there is no such change.
export function restoreChangeTr(state: EditorState, version: PMNode, index: number, change: number): Transaction | null {
  const row = rowAt(state, version, index);
  if (!row || row.change !== "changed" || !row.parts) return null;
  const range = wordRanges(row.parts)[change];
  if (!range) return null;
  const pos = leafPositions(state.doc)[row.atAfter!];
  const mine = state.doc.nodeAt(pos)!;
  const theirs = leafBlocks(version)[row.atBefore!].node;
  // A block that is a formula (or has no inline content) changes whole.
  if (typeof mine.attrs.tex === "string" || typeof theirs.attrs.tex === "string" || !mine.inlineContent || !theirs.inlineContent) {
    return restoreBlockTr(state, version, index);
  }
  const from = pos + 1 + offsetToPos(mine, range.afterFrom);
  const to = pos + 1 + offsetToPos(mine, range.afterTo);
  const content = range.beforeTo > range.beforeFrom
    ? theirs.slice(offsetToPos(theirs, range.beforeFrom), offsetToPos(theirs, range.beforeTo)).content
    : Fragment.empty;
  const tr = state.tr;
  if (content.size === 0) tr.delete(from, to);
  else tr.replaceWith(from, to, content);
  return tr;
}

/// What putting back needs of the editor's view.
export interface PutBackView {
  readonly state: EditorState;
  dispatch(tr: Transaction): void;
  focus(): void;
}

function putBack(view: PutBackView, tr: Transaction | null): boolean {
  if (!tr || !tr.docChanged) return false;
  view.dispatch(closeHistory(tr.scrollIntoView()));
  view.focus();
  return true;
}

/// Puts back change `partIndex` of the version's comparison row
/// `blockIndex` (a "changed" row): its stretch of the current block becomes
/// the version's, text with its marks and inline nodes (formulas,
/// footnotes) whole; scrolled into view, the editor focused. Answers
/// whether the document changed.
export function restoreChangePart(view: PutBackView, version: PMNode, blockIndex: number, partIndex: number): boolean {
  return putBack(view, restoreChangeTr(view.state, version, blockIndex, partIndex));
}

/// Puts back the version's comparison row `blockIndex` whole: an added
/// block goes, a changed one becomes the version's (its numbering too), a
/// removed one comes back after the nearest earlier block that is still
/// there; a "same" row changes nothing. Answers whether the document changed.
export function restoreWholeBlock(view: PutBackView, version: PMNode, blockIndex: number): boolean {
  return putBack(view, restoreBlockTr(view.state, version, blockIndex));
}
