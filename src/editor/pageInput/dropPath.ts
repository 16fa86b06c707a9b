/// Where dropped files go: the one drop path the page registers (the
/// editor's, once it is there), handed each drop with its files and place.

/// One dropped file: its name, with its path (desktop) or its file (browser).
export interface DroppedSource {
  readonly name: string;
  readonly path?: string;
  readonly file?: File;
}

/// A drop: its files, the place in CSS pixels of the window (absent for
/// files handed over otherwise), and the editor view of the active document
/// the drop may go into, when the caller knows one.
export interface Drop {
  readonly sources: readonly DroppedSource[];
  readonly position?: { readonly x: number; readonly y: number };
  readonly view?: unknown;
}

/// What takes drops.
export type DropPath = (drop: Drop) => void | Promise<void>;

let registered: DropPath | null = null;

/// Registers the drop path (null takes it away); answers the function that
/// takes this one away again.
export function setDropPath(path: DropPath | null): () => void {
  registered = path;
  return () => {
    if (registered === path) registered = null;
  };
}

/// The registered drop path, or null.
export function dropPath(): DropPath | null {
  return registered;
}

/// The file name of a path: what follows its last slash.
export function fileNameOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut < 0 ? path : path.slice(cut + 1);
}

/// What kind of file a name is, by its extension in lower case.
export type DroppedKind = "pdf" | "document" | "picture" | "other";

const DOCUMENTS = new Set([
  "tsrl", "quvex", "lyx", "tex", "ltx", "latex", "zip", "docx", "docm", "dotx", "odt", "ott", "md", "markdown", "mdown", "mkd", "mkdn",
  "qmd", "rmd", "ipynb", "html", "htm", "xhtml", "typ", "org", "tm", "nb", "rst", "rest", "adoc", "asciidoc",
  "doc", "dot", "rtf", "wpd", "wps", "sxw", "pages",
]);
const PICTURES = new Set(["png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"]);

/// The extension of a file name, lower case, without its dot; "" for none.
export function extensionOf(name: string): string {
  const file = fileNameOf(name);
  const dot = file.lastIndexOf(".");
  return dot <= 0 ? "" : file.slice(dot + 1).toLowerCase();
}

/// The kind of a dropped or pasted file.
export function droppedKind(name: string): DroppedKind {
  const ext = extensionOf(name);
  if (ext === "pdf") return "pdf";
  if (DOCUMENTS.has(ext)) return "document";
  if (PICTURES.has(ext)) return "picture";
  return "other";
}
