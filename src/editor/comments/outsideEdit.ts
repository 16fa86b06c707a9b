/// A document edited by an outside agent, put into the editor: the document
/// as it was is kept as a version first, and the change is one undo step.
import { t, textKey } from "../language/uiLanguage";
import { applyDocument, documentFromJson, uniqueVersionName, type DocumentTarget } from "../versions/applyDocument";
import type { KeepResult } from "../versions/versionOps";

/// What an outside edit needs of the editor.
export interface OutsideEditHost {
  view: DocumentTarget;
  /// The names of the kept versions and of those in the bin: a new name must differ from all.
  versionNames(): readonly string[];
  /// Keeps the current document as a version (the versions' own rules apply: it may be refused).
  keepVersion(name: string, message?: string): Promise<KeepResult>;
  /// Shows a notice (already in the interface's language).
  notify(text: string): void;
}

export const outsideEditTexts = Object.freeze({
  edited: textKey("{agent} edited this document. What it was before is kept as “{name}”."),
  versionBefore: textKey("the version before"),
});

/// The document changed while the version before an outside edit was being
/// kept (a key typed while the file was saved): the edit is not applied, as
/// it would take back what was typed.
export class DocumentChangedError extends Error {
  constructor() {
    super("changed");
    this.name = "DocumentChangedError";
  }
}

/// Puts an agent's document into the editor: checks it against the schema
/// (a document that does not fit throws `DocumentRefusedError` and changes
/// nothing), keeps the current document as "Before an edit by {agent}"
/// (made unique), applies the new one with the meta {agent} and, when it
/// changed anything, says so. Answers the kept version's name, or null when
/// the versions refused to keep it (the same document is kept already).
/// Throws `DocumentChangedError`, changing nothing but the version kept,
/// when the document changed while that version was being kept.
export async function applyOutsideEdit(editor: OutsideEditHost, docJson: unknown, agent: string, message?: string): Promise<string | null> {
  documentFromJson(docJson);
  const name = uniqueVersionName(`Before an edit by ${agent}`, editor.versionNames());
  const before = editor.view.state.doc;
  const kept = (await editor.keepVersion(name, message)).kept;
  if (editor.view.state.doc !== before) throw new DocumentChangedError();
  if (applyDocument(editor.view, docJson, { agent })) {
    editor.notify(t(outsideEditTexts.edited, { agent, name: kept ? name : t(outsideEditTexts.versionBefore) }));
  }
  return kept ? name : null;
}
