/// Opening documents of other formats: which files are readable, which
/// sibling files a format needs, and reading a LyX file with the files it
/// includes and the pictures beside it. The readers of the other formats and
/// the office conversion are reached through the services passed in.
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { errorText } from "../native/errors";
import { readLyx } from "./lyx";
import { t } from "../language/uiLanguage";

/// Extensions read directly by a foreign-format reader.
export const importableExtensions: ReadonlySet<string> = new Set([
  "tex", "ltx", "latex", "zip", "docx", "docm", "dotx", "odt", "ott", "md", "markdown", "mdown", "mkd", "mkdn", "qmd",
  "rmd", "ipynb", "html", "htm", "xhtml", "typ", "org", "tm", "nb", "rst", "rest", "adoc", "asciidoc", "pdf",
]);

/// Extensions the office suite converts first.
export const officeExtensions: ReadonlySet<string> = new Set(["doc", "dot", "rtf", "wpd", "wps", "sxw", "pages"]);

const pictureExt = ["png", "jpg", "jpeg", "gif", "svg", "webp", "bmp"];

/// Files looked for beside a document of each format.
export const siblingExtensions: Readonly<Record<string, readonly string[]>> = Object.freeze({
  latex: ["tex", "ltx", "sty", "cls", "bib", "bbl", ...pictureExt, "pdf", "eps"],
  markdown: [...pictureExt, "avif", "bib", "md", "qmd", "rmd", "tex"],
  notebook: [...pictureExt, "avif", "bib"],
  html: [...pictureExt, "avif", "pdf"],
  typst: ["typ", "png", "jpg", "jpeg", "gif", "svg", "webp", "pdf", "bib"],
  org: ["org", "png", "jpg", "jpeg", "gif", "svg", "webp", "pdf", "eps", "bib"],
  texmacs: ["tm", "png", "jpg", "jpeg", "gif", "svg", "webp", "pdf", "eps", "ps"],
  rst: ["rst", "txt", "png", "jpg", "jpeg", "gif", "svg", "webp", "pdf", "py"],
  asciidoc: ["adoc", "asciidoc", "png", "jpg", "jpeg", "gif", "svg", "webp", "pdf"],
});

/// The lower-cased extension of a path's file name, without its dot ("" for none or a dot file).
export function extensionOf(name: string): string {
  const base = name.replace(/^.*[\\/]/, "");
  const dot = base.lastIndexOf(".");
  return dot <= 0 ? "" : base.slice(dot + 1).toLowerCase();
}

/// True for a file a foreign-format reader (or the office step) can open.
export function isImportable(name: string): boolean {
  const ext = extensionOf(name);
  return importableExtensions.has(ext) || officeExtensions.has(ext);
}

/// What a dropped or opened path is, by its extension.
export function kindOfPath(path: string, pictureExtensions: ReadonlySet<string>): "pdf" | "document" | "picture" | "other" {
  const ext = extensionOf(path);
  if (ext === "pdf") return "pdf";
  if (ext === "tsrl" || ext === "quvex" || ext === "lyx" || importableExtensions.has(ext) || officeExtensions.has(ext)) return "document";
  if (pictureExtensions.has(ext)) return "picture";
  return "other";
}

/// An included file as the include reader found it.
export interface IncludedFile {
  /// The macro definitions it holds.
  macros: string;
  /// Where it was found, when that is not where the document says.
  foundAt?: string;
}

/// The services reading a LyX file needs from the rest of the editor.
export interface LyxFileServices {
  /// Reads an included file beside the document (only `.lyx` files, no links
  /// followed); null when it is not found.
  readIncluded(name: string, documentPath: string): Promise<IncludedFile | null>;
  /// Reads a picture beside the document as a data URL; fails when it cannot.
  readImageBeside(documentPath: string, filename: string): Promise<string>;
}

/// The document with a picture's data put into every figure naming that file.
export function withPicture(doc: PMNode, filename: string, dataUrl: string): PMNode {
  const map = (node: PMNode): PMNode => {
    if (node.type.name === "figure" && node.attrs.name === filename && !node.attrs.src) {
      return node.type.create({ ...node.attrs, src: dataUrl }, node.content, node.marks);
    }
    if (!node.childCount || node.isTextblock) return node;
    const children: PMNode[] = [];
    node.forEach((c) => children.push(map(c)));
    return node.copy(Fragment.fromArray(children));
  };
  return map(doc);
}

/// The document with macro definitions added to its macros block (a closed
/// one is made at the start when it has none).
export function withMacros(doc: PMNode, macros: string): PMNode {
  const first = doc.firstChild;
  if (first && first.type.name === "macros") {
    const text = first.textContent ? first.textContent + "\n" + macros : macros;
    return doc.replace(0, first.nodeSize, new Slice(Fragment.from(first.type.create(first.attrs, schema.text(text))), 0, 0));
  }
  return doc.copy(Fragment.from(schema.nodes.macros.create({ open: false }, schema.text(macros))).append(doc.content));
}

export interface OpenedForeign {
  doc: PMNode;
  skipped: string[];
  /// Included files that were not found, to ask the user for.
  asked: string[];
}

/// Reads a LyX file: the document, then the files it includes (only their
/// macros come in), then the pictures beside it.
export async function readLyxFile(text: string, path: string | null, services: LyxFileServices): Promise<OpenedForeign> {
  const read = readLyx(text);
  let doc = read.doc;
  const skipped = [...read.skipped];
  const asked: string[] = [];
  for (const name of read.includes) {
    const found = path ? await services.readIncluded(name, path).catch(() => null) : null;
    if (!found) {
      asked.push(name);
      continue;
    }
    skipped.push(t("An included file ({name}) — only its macros were brought in.", { name }));
    if (found.foundAt) skipped.push(t("{name} was not where the document says. Its macros were taken from {path}.", { name, path: found.foundAt }));
    if (found.macros.trim()) doc = withMacros(doc, found.macros);
  }
  if (path) {
    for (const name of read.pictures) {
      try {
        doc = withPicture(doc, name, await services.readImageBeside(path, name));
      } catch {
        skipped.push(t("A picture ({name}) — the file is not beside the document.", { name }));
      }
    }
  }
  return { doc, skipped, asked };
}

/// The notice after an import: its text and kind.
export function importNotice(file: string, skipped: readonly string[]): { kind: "success" | "info"; text: string } {
  if (!skipped.length) return { kind: "success", text: t("Opened {file}. Save it to keep it as a Tessarel document.", { file }) };
  const list = skipped.slice(0, 3).join(" ") + (skipped.length > 3 ? " …" : "");
  if (skipped.length === 1) return { kind: "info", text: t("Opened {file}. One thing could not come across: {list}", { file, list }) };
  return { kind: "info", text: t("Opened {file}. {n} things could not come across: {list}", { file, n: skipped.length, list }) };
}

/// The paths to try for a PDF's source beside it, in order.
export function sourceCandidates(path: string): string[] {
  if (!/\.pdf$/i.test(path)) return [];
  const stem = path.slice(0, -4);
  return [stem + ".lyx", stem + ".tex"];
}

/// The readers of the other formats, the folder reader and the office step,
/// as the dispatch reaches them.
export interface ForeignServices {
  /// The format of a file's bytes, or null when no reader knows it.
  formatOf(name: string, bytes: Uint8Array): string | null;
  /// Reads the document; a reader's own refusal is thrown as an error whose
  /// message is shown as it is.
  importNow(name: string, bytes: Uint8Array, siblings: readonly { name: string; bytes: Uint8Array }[]): Promise<{ doc: PMNode; skipped: string[] }>;
  /// Files with the given extensions in a folder (up to four levels, 200 MiB).
  readFolderFiles(folder: string, extensions: readonly string[]): Promise<{ name: string; bytes: Uint8Array }[]>;
  /// Turns an office document into one the readers know; absent where the
  /// office suite cannot be reached.
  convertOffice?(name: string, bytes: Uint8Array): Promise<{ name: string; bytes: Uint8Array }>;
  readImageBeside(documentPath: string, filename: string): Promise<string>;
}

export type ForeignResult = { ok: true; doc: PMNode; skipped: string[] } | { ok: false; message: string };

/// Pictures of figures that still have no data, by file name.
function picturesWithoutData(doc: PMNode): string[] {
  const names = new Set<string>();
  doc.descendants((n) => {
    if (n.type.name === "figure" && !n.attrs.src && n.attrs.name && !n.attrs.drawing) names.add(n.attrs.name);
    return true;
  });
  return [...names];
}

/// Reads a file of another format: the office step for office documents,
/// then the reader of its format, with sibling files when it has a path and
/// its format needs them, then the pictures beside it.
export async function readForeign(file: { name: string; bytes: Uint8Array }, path: string | null, services: ForeignServices): Promise<ForeignResult | null> {
  let { name, bytes } = file;
  try {
    if (officeExtensions.has(extensionOf(name))) {
      if (!services.convertOffice) return null;
      ({ name, bytes } = await services.convertOffice(name, bytes));
    }
    const format = services.formatOf(name, bytes);
    if (!format) return null;
    const wanted = siblingExtensions[format];
    const siblings = path && wanted ? await services.readFolderFiles(path.replace(/[\\/][^\\/]*$/, ""), wanted) : [];
    const read = await services.importNow(name, bytes, siblings);
    let doc = read.doc;
    const skipped = [...read.skipped];
    if (path) {
      for (const picture of picturesWithoutData(doc)) {
        try {
          doc = withPicture(doc, picture, await services.readImageBeside(path, picture));
        } catch {
          skipped.push(t("A picture ({name}) — the file is not beside the document.", { name: picture }));
        }
      }
    }
    return { ok: true, doc, skipped };
  } catch (e) {
    const reason = errorText(e);
    return { ok: false, message: e instanceof ReaderRefusal ? reason : `${file.name} could not be read: ${reason}` };
  }
}

/// A reader's own refusal of a file, shown to the user as it is.
export class ReaderRefusal extends Error {}
