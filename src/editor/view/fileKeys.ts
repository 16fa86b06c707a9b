/// The window's keys for files: Ctrl+S saves, Ctrl+Shift+S saves under a
/// new name, Ctrl+O opens, Ctrl+N starts a new document, Ctrl+W closes the
/// shown one, Ctrl+P exports the PDF. A key that types a Latin letter counts
/// as that letter; on a Hebrew or Arabic layout the key counts as the Latin
/// letter of its position, so the shortcuts work there too.

export type FileKeyAction = "save" | "saveAs" | "open" | "new" | "close" | "exportPdf";

/// The fields of a key press the decision needs.
export interface KeyPress {
  readonly key: string;
  readonly code?: string;
  readonly ctrlKey: boolean;
  readonly metaKey?: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
}

function letter(e: KeyPress): string {
  if (/^[a-z]$/i.test(e.key)) return e.key.toLowerCase();
  const code = e.code ?? "";
  return /^Key[A-Z]$/.test(code) ? code.slice(3).toLowerCase() : "";
}

/// The file action a key press asks for, or null.
export function fileKeyAction(e: KeyPress): FileKeyAction | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const l = letter(e);
  if (l === "s") return e.shiftKey ? "saveAs" : "save";
  if (e.shiftKey) return null;
  if (l === "o") return "open";
  if (l === "n") return "new";
  if (l === "w") return "close";
  if (l === "p") return "exportPdf";
  return null;
}
