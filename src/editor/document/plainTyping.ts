import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { ReplaceStep } from "prosemirror-transform";
import type { Transaction } from "prosemirror-state";

/// Containers that change nothing about how a paragraph inside them looks, so
/// typing inside them may still wait before the status is refreshed.
const plainContainers: ReadonlySet<string> = new Set(["doc", "blockquote", "bullet_list", "ordered_list", "list_item"]);

function inStandardParagraph($pos: ResolvedPos): boolean {
  const parent = $pos.parent;
  if (parent.type.name !== "paragraph" || parent.attrs.layout !== "Standard") return false;
  for (let d = $pos.depth - 1; d >= 0; d--) {
    if (!plainContainers.has($pos.node(d).type.name)) return false;
  }
  return true;
}

function onlyText(content: { forEach(f: (n: PMNode) => void): void }): boolean {
  let ok = true;
  content.forEach((n) => {
    if (!n.isText) ok = false;
  });
  return ok;
}

/// Whether a transaction is plain typing: it changed the document, and every
/// step replaces plain text inside one "Standard" paragraph (whose ancestors
/// are only the top level and plain containers) without opening or closing a
/// block. Such changes let the status refresh wait; anything else (a mark, a
/// new block, a selection move without change) does not.
export function isPlainTyping(tr: Transaction): boolean {
  if (!tr.docChanged || tr.storedMarksSet) return false;
  for (let i = 0; i < tr.steps.length; i++) {
    const step = tr.steps[i];
    if (!(step instanceof ReplaceStep)) return false;
    // ReplaceStep keeps from, to and slice private in its typings only.
    const { from, to, slice } = step as unknown as { from: number; to: number; slice: { openStart: number; openEnd: number; content: PMNode["content"] } };
    if (slice.openStart !== 0 || slice.openEnd !== 0 || !onlyText(slice.content)) return false;
    const before = tr.docs[i];
    const $from = before.resolve(from);
    const $to = before.resolve(to);
    if ($from.parent !== $to.parent || !inStandardParagraph($from)) return false;
  }
  return true;
}
