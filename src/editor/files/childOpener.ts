/// Opening a chapter's own file from its head in the master. A received
/// master can name any path, so the chapter rules apply here as when the
/// master is read: only Tessarel documents open, and a file outside the
/// master's folder only after the user agrees.
import { t, textKey } from "../language/uiLanguage";
import type { Question } from "./documentFiles";
import { leavesMasterFolder } from "./chapters";
import { isAbsolutePath, isTessarelFile, parentDir, resolveAgainst } from "./fileOps";

let opener: ((path: string) => void) | null = null;

/// Registers the one function that opens a document's path (the interface
/// gives its own `openPath`); answers the function that takes it away again.
export function setChildOpener(open: (path: string) => void): () => void {
  opener = open;
  return () => {
    if (opener === open) opener = null;
  };
}

/// Opens a document's path through the registered opener; false for an
/// empty path or with no opener.
export function openChildDocument(path: string): boolean {
  if (!path || !opener) return false;
  opener(path);
  return true;
}

export const childOpenerTexts = Object.freeze({
  notDocument: textKey("Only Tessarel documents open as chapters, and {path} is not one."),
  outsideTitle: textKey("Open a chapter from another folder?"),
  outsideMessage: textKey("This chapter is kept outside the document's folder: {path}. Open it only if you know where this document comes from."),
  open: textKey("Open it"),
  leave: textKey("Leave it"),
});

/// Where a chapter's head asks to open its file from.
export interface ChapterOpening {
  /// The master's own path; null while it has none.
  masterPath: string | null;
  /// Asks the user a question with two answers; without it, files outside the master's folder are not opened.
  ask?(question: Question): Promise<0 | 1 | null>;
  /// Shows a notice (already in the interface's language).
  notify(text: string): void;
}

/// Opens the file of a chapter named `chapterPath` in its master: a
/// `.tsrl` or `.quvex` file only; the path joined to the master's folder
/// (an unsaved master opens only absolute paths); outside that folder
/// (absolute, or climbing out with "..") only when the user agrees first.
/// Answers whether it was handed to the opener.
export async function openChapterFile(chapterPath: string, opening: ChapterOpening): Promise<boolean> {
  if (!chapterPath) return false;
  if (!isTessarelFile(chapterPath)) {
    opening.notify(t(childOpenerTexts.notDocument, { path: chapterPath }));
    return false;
  }
  const folder = opening.masterPath ? parentDir(opening.masterPath) : null;
  if (folder === null && !isAbsolutePath(chapterPath)) return false;
  if (leavesMasterFolder(chapterPath)) {
    const answer = opening.ask
      ? await opening.ask({
        title: t(childOpenerTexts.outsideTitle),
        message: t(childOpenerTexts.outsideMessage, { path: chapterPath }),
        choices: [t(childOpenerTexts.open), t(childOpenerTexts.leave)],
      })
      : null;
    if (answer !== 0) return false;
  }
  return openChildDocument(folder === null ? chapterPath : resolveAgainst(folder, chapterPath));
}
