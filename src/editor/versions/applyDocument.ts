/// Putting a whole document given from outside (an agent's edit, a merged
/// copy) into the editor as one undoable change that keeps the view's place,
/// and naming the version kept before it.
import type { Node as PMNode } from "prosemirror-model";
import { closeHistory } from "prosemirror-history";
import type { EditorState, Transaction } from "prosemirror-state";
import { differingRange } from "../document/changeTouches";
import { readStoredDocument } from "../document/storedDocument";

/// What `applyDocument` needs of a view.
export interface DocumentTarget {
  readonly state: EditorState;
  dispatch(tr: Transaction): void;
}

/// A document that does not fit the schema: `message` says why, in the reader's words.
export class DocumentRefusedError extends Error {
  readonly code = "invalid-document";
}

/// Reads a document given as JSON with the schema and checks it; throws
/// `DocumentRefusedError` with the reader's sentence when it does not fit.
export function documentFromJson(docJson: unknown): PMNode {
  const read = readStoredDocument(docJson);
  if (!read.ok) throw new DocumentRefusedError(read.error);
  return read.doc;
}

/// Replaces the view's document by `docJson` in one transaction that starts
/// an undo step of its own: only the stretch between the first and the last
/// difference is replaced (so the selection and the scroll stay put), and
/// every setting whose JSON differs is set. Each of `metas` is attached.
/// Answers whether anything changed (nothing is dispatched when not);
/// throws `DocumentRefusedError` for a document that does not fit.
export function applyDocument(view: DocumentTarget, docJson: unknown, metas: Readonly<Record<string, unknown>> = {}): boolean {
  const next = documentFromJson(docJson);
  const state = view.state;
  const old = state.doc;
  const tr = closeHistory(state.tr);
  const differ = differingRange(old, next);
  if (differ) tr.replace(differ.from, differ.toA, next.slice(differ.from, differ.toB));
  for (const [key, value] of Object.entries(next.attrs)) {
    if (JSON.stringify(old.attrs[key]) !== JSON.stringify(value)) tr.setDocAttribute(key, value);
  }
  if (tr.steps.length === 0) return false;
  for (const [name, value] of Object.entries(metas)) tr.setMeta(name, value);
  view.dispatch(tr);
  return true;
}

/// `name` when no name of `taken` is it (letter case aside), else the first
/// of "name (2)", "name (3)" … that is free.
export function uniqueVersionName(name: string, taken: readonly string[]): string {
  const used = new Set(taken.map((n) => n.toLocaleLowerCase()));
  if (!used.has(name.toLocaleLowerCase())) return name;
  for (let n = 2; ; n++) {
    const candidate = `${name} (${n})`;
    if (!used.has(candidate.toLocaleLowerCase())) return candidate;
  }
}
