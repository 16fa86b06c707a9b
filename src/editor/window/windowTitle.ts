/// The window's title: the shown document's name, with the mark its tab
/// carries while it has unsaved changes, and the program's name.

/// The program's name, which ends every title and is the title before a
/// document is shown.
export const PROGRAM_NAME = "Tessarel";

/// The mark after the name of a document with unsaved changes, as on its tab.
export const DIRTY_NAME_MARK = "•";

/// The title for the shown document, or the program's name alone without one.
export function windowTitle(shown: { name: string; dirty: boolean } | null | undefined): string {
  if (!shown) return PROGRAM_NAME;
  return `${shown.name}${shown.dirty ? ` ${DIRTY_NAME_MARK}` : ""} — ${PROGRAM_NAME}`;
}
