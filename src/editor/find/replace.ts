/// Replacing matches in a transaction: the matched part of a formula's
/// LaTeX, of a listing's title or note, or the matched text. Replacing
/// several runs from the last match to the first, so that what an earlier
/// replacement changes never moves a later one's place.
import type { Transaction } from "prosemirror-state";
import { normaliseCodeHead } from "../document/schema";
import type { SearchMatch } from "./findMatches";
import { replacementText } from "./matching";

/// The text a match is replaced with under the mode of the search.
export function replacementFor(match: SearchMatch, text: string, pattern: boolean): string {
  const found = match.formula ?? { text: match.text ?? "", groups: match.groups ?? [] };
  return replacementText(text, { text: found.text, groups: found.groups ?? [] }, pattern);
}

/// Replaces one match in `tr` (positions in `tr.doc`); false, with nothing
/// changed, for a drawn name or a match whose node is no longer there.
export function replaceMatch(tr: Transaction, match: SearchMatch, text: string, pattern: boolean): boolean {
  if (match.drawn) return false;
  const replacement = replacementFor(match, text, pattern);
  if (match.formula) {
    const node = tr.doc.nodeAt(match.from);
    const tex = node?.attrs.tex;
    if (!node || typeof tex !== "string") return false;
    const { at, length } = match.formula;
    tr.setNodeMarkup(match.from, undefined, { ...node.attrs, tex: tex.slice(0, at) + replacement + tex.slice(at + length) });
    return true;
  }
  if (match.head) {
    const node = tr.doc.nodeAt(match.from);
    const head = node ? normaliseCodeHead(node.attrs.head) : null;
    const field = head?.[match.head.field];
    if (!node || !head || typeof field !== "string") return false;
    const { at, length } = match.head;
    const changed = { ...head, [match.head.field]: field.slice(0, at) + replacement + field.slice(at + length) };
    tr.setNodeMarkup(match.from, undefined, { ...node.attrs, head: normaliseCodeHead(changed) });
    return true;
  }
  if (replacement === "") tr.delete(match.from, match.to);
  else tr.insertText(replacement, match.from, match.to);
  return true;
}

/// Replaces every match in `tr`, from the last to the first, skipping drawn
/// names. Answers how many were replaced and whether a drawn name was skipped.
export function replaceEveryMatch(tr: Transaction, matches: readonly SearchMatch[], text: string, pattern: boolean): { replaced: number; skippedDrawn: boolean } {
  let replaced = 0;
  let skippedDrawn = false;
  for (let i = matches.length - 1; i >= 0; i--) {
    const m = matches[i];
    if (m.drawn) {
      skippedDrawn = true;
      continue;
    }
    if (replaceMatch(tr, m, text, pattern)) replaced++;
  }
  return { replaced, skippedDrawn };
}
