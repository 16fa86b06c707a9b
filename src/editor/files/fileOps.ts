/// The page's way to files: the system's dialogs, the native file commands
/// with the page's own conventions on top (no byte-order mark, readable
/// failure texts, a packed folder unpacked), and the path helpers every part
/// of the interface uses, for POSIX and Windows paths alike.
///
/// In a plain browser there is no file system to reach: every wrapper of a
/// native command fails with `DESKTOP_ONLY`, which callers show as it is.
import { native as pageNative, type Native } from "../native/bridge";
import { errorSentence } from "../native/errors";
import { shownError } from "../language/shownError";
import { t, textKey } from "../language/uiLanguage";
import { documentWriter, type DocumentWriter } from "../document/tsrlWrite";
import { isTessarelFile as isTessarelName, withoutBom, type PackedParts } from "../document/tsrlFile";

/// What an operation that needs the computer's files says in a browser.
export const DESKTOP_ONLY = textKey("This works with files on your computer, which the desktop app can reach.");

/// What an unreadable document file becomes in the words shown to the user.
export const DAMAGED_DOCUMENT = errorSentence("damaged_document");

/// The document formats the open dialog offers, without dots.
export const OPENABLE: readonly string[] = Object.freeze([
  "tsrl", "quvex", "lyx", "tex", "ltx", "zip", "docx", "odt", "md", "markdown", "qmd", "rmd", "Rmd", "ipynb", "html",
  "htm", "typ", "org", "tm", "nb", "rst", "adoc", "pdf", "doc", "rtf", "wpd", "wps", "pages",
]);

/// The picture files the page takes, with their dots.
export const PICTURE_EXTENSIONS: readonly string[] = Object.freeze([
  ".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp", ".svg", ".pdf",
]);

/** One filter of a file dialog. */
export interface FileFilter {
  name: string;
  extensions: readonly string[];
}

const openPictures = ["png", "jpg", "jpeg", "gif", "webp", "bmp", "svg"];

/// The open dialog's filters, in order; "Documents and pictures" comes first
/// only when several files may be chosen.
export function openFilters(multiple: boolean): FileFilter[] {
  const filters: FileFilter[] = [
    { name: t("Document"), extensions: OPENABLE },
    { name: t("Tessarel document"), extensions: ["tsrl"] },
    { name: t("Document (.lyx)"), extensions: ["lyx"] },
    { name: t("LaTeX (.tex, or an Overleaf .zip)"), extensions: ["tex", "ltx", "zip"] },
    { name: t("Word (.docx — also from Google Docs)"), extensions: ["docx", "docm", "dotx"] },
    { name: t("OpenDocument (.odt — LibreOffice)"), extensions: ["odt", "ott"] },
    { name: t("Markdown (.md — Obsidian, Typora, Notion, Quarto)"), extensions: ["md", "markdown", "mdown", "mkd", "mkdn", "qmd", "rmd", "Rmd"] },
    { name: t("Jupyter notebook (.ipynb)"), extensions: ["ipynb"] },
    { name: t("Web page (.html)"), extensions: ["html", "htm", "xhtml"] },
    { name: t("Typst (.typ)"), extensions: ["typ"] },
    { name: t("Org (.org — Emacs)"), extensions: ["org"] },
    { name: t("TeXmacs (.tm)"), extensions: ["tm"] },
    { name: t("Mathematica notebook (.nb)"), extensions: ["nb"] },
    { name: t("reStructuredText (.rst — Sphinx)"), extensions: ["rst", "rest"] },
    { name: t("AsciiDoc (.adoc)"), extensions: ["adoc", "asciidoc"] },
    { name: t("PDF (.pdf)"), extensions: ["pdf"] },
    { name: t("Older documents (.doc, .rtf, WordPerfect, Works, Pages — through LibreOffice)"), extensions: ["doc", "dot", "rtf", "wpd", "wps", "sxw", "pages"] },
  ];
  return multiple ? [{ name: t("Documents and pictures"), extensions: [...OPENABLE, ...openPictures] }, ...filters] : filters;
}

/// True when the lower-cased name ends with ".tsrl" or ".quvex".
export const isTessarelFile: (name: string) => boolean = isTessarelName;

// ------------------------------------------------------------------ the host

let host: Native = pageNative;
let writer: DocumentWriter = documentWriter((name, args) => host.invoke(name, args));

/// Points the file commands at another native side (tests), with a fresh
/// document writer, so no picture is believed held from before. @internal
export function useFileHost(next: Native): void {
  host = next;
  writer = documentWriter((name, args) => host.invoke(name, args));
}

/// Whether files on the computer can be reached (the page is in the desktop app).
export function canReachFiles(): boolean {
  return host.isDesktop;
}

async function call<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  if (!host.isDesktop) throw new Error(t(DESKTOP_ONLY));
  return host.invoke<T>(name, args);
}

// ------------------------------------------------------------------ dialogs

async function dialog(kind: "open" | "save", options: Record<string, unknown>): Promise<unknown> {
  return call<unknown>(`plugin:dialog|${kind}`, { options });
}

function onePath(answer: unknown): string | null {
  if (Array.isArray(answer)) return typeof answer[0] === "string" ? answer[0] : null;
  return typeof answer === "string" && answer ? answer : null;
}

function pathList(answer: unknown): string[] {
  if (Array.isArray(answer)) return answer.filter((p): p is string => typeof p === "string" && p !== "");
  return typeof answer === "string" && answer ? [answer] : [];
}

/// The system open dialog with the document filters; the chosen path or null.
export async function pickOpenPath(): Promise<string | null> {
  return onePath(await dialog("open", { multiple: false, filters: openFilters(false) }));
}

/// The system open dialog for several files; the chosen paths (none when cancelled).
export async function pickOpenPaths(multiple = true): Promise<string[]> {
  return pathList(await dialog("open", { multiple, filters: openFilters(multiple) }));
}

/// The system save dialog with one filter; the chosen path or null.
export async function pickSavePath(defaultPath: string, ext: string, filterName: string): Promise<string | null> {
  return onePath(await dialog("save", { defaultPath, filters: [{ name: filterName, extensions: [ext] }] }));
}

/// The system folder dialog; the chosen folder or null.
export async function pickFolderPath(title: string): Promise<string | null> {
  return onePath(await dialog("open", { directory: true, multiple: false, title }));
}

function pickOne(name: string, extensions: string[]): Promise<string | null> {
  return dialog("open", { multiple: false, filters: [{ name, extensions }] }).then(onePath);
}

/// A file of LaTeX macros to import.
export const pickMacrosPath = () => pickOne(t("LaTeX macros"), ["tex", "sty", "def", "txt", "lyx"]);
/// A file of keyboard shortcuts.
export const pickBindPath = () => pickOne(t("Keyboard shortcuts"), ["bind"]);
/// A file of references.
export const pickBibPath = () => pickOne(t("References"), ["bib"]);
/// A document to include as a chapter.
export const pickChildPath = () => pickOne(t("Tessarel document"), ["tsrl"]);
/// A picture file.
export const pickImagePath = () => pickOne(t("Image"), ["png", "jpg", "jpeg", "gif", "webp", "svg"]);
/// Font files (several may be chosen).
export async function pickFontPaths(): Promise<string[]> {
  return pathList(await dialog("open", { multiple: true, filters: [{ name: t("Font"), extensions: ["ttf", "otf", "woff", "woff2"] }] }));
}

// ------------------------------------------------------------------ browser files

/// A browser file as a data URL; fails "no file" without one and
/// "unreadable" when the browser cannot read it.
export function readAsDataUrl(file: Blob | null | undefined): Promise<string> {
  return new Promise((resolve, reject) => {
    if (!file) return reject(new Error("no file"));
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("unreadable")));
    reader.onerror = () => reject(new Error("unreadable"));
    reader.readAsDataURL(file);
  });
}

/// Lets the user choose one file through a hidden file input; null when
/// nothing was chosen 400 ms after the window has the focus back (a
/// cancelled chooser sends no event of its own). @internal
export function chooseBrowserFile(accept: string): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.style.display = "none";
    let settled = false;
    const finish = (file: File | null) => {
      if (settled) return;
      settled = true;
      window.removeEventListener("focus", onFocus);
      input.remove();
      resolve(file);
    };
    const onFocus = () => setTimeout(() => finish(input.files?.[0] ?? null), 400);
    input.addEventListener("change", () => finish(input.files?.[0] ?? null));
    window.addEventListener("focus", onFocus);
    document.body.append(input);
    input.click();
  });
}

/// A picture chosen in the browser, as {name, dataUrl}; null when nothing was chosen.
export async function pickImageInBrowser(): Promise<{ name: string; dataUrl: string } | null> {
  const file = await chooseBrowserFile(".png,.jpg,.jpeg,.gif,.webp,.svg,image/png,image/jpeg,image/gif,image/webp,image/svg+xml");
  return file ? { name: file.name, dataUrl: await readAsDataUrl(file) } : null;
}

// ------------------------------------------------------------------ native commands

/// A text file's content without its byte-order mark. A file that is not
/// UTF-8 fails with code `not_utf8` ("{name} is not saved as UTF-8 text, so
/// it cannot be read."); other failures carry the system's reason.
export async function readTextFile(path: string): Promise<string> {
  return withoutBom(await call<string>("read_text_file", { path }));
}

/// A chapter's file as text, named by its master `document` as `path`
/// (relative to the master's folder, or absolute): only a `.tsrl` or
/// `.quvex` file, a regular one reached without following any link, within
/// the size cap of every read; fails with the native side's sentence.
export async function readChapterFile(document: string, path: string): Promise<string> {
  return withoutBom(await call<string>("read_chapter_file", { document, path }));
}

function asBytes(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  throw new Error(t("The file's bytes did not arrive."));
}

/// A file's bytes.
export async function readFileBytes(path: string): Promise<Uint8Array> {
  return asBytes(await call<unknown>("read_file_bytes", { path }));
}

/// An office document converted by the office suite; answers what the command answers.
export function convertWithOffice(path: string): Promise<unknown> {
  return call<unknown>("convert_with_office", { path });
}

/// Unpacks a packed folder read: while at least 4 bytes remain, a path
/// length, the path (UTF-8), a content length and the content, the lengths
/// 4 bytes little-endian. A record cut short ends the reading. @internal
export function unpackFolder(bytes: Uint8Array): Map<string, Uint8Array> {
  const files = new Map<string, Uint8Array>();
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const utf8 = new TextDecoder();
  let at = 0;
  while (bytes.length - at >= 4) {
    const pathLength = view.getUint32(at, true);
    at += 4;
    if (at + pathLength + 4 > bytes.length) break;
    const path = utf8.decode(bytes.subarray(at, at + pathLength));
    at += pathLength;
    const length = view.getUint32(at, true);
    at += 4;
    if (at + length > bytes.length) break;
    files.set(path, bytes.slice(at, at + length));
    at += length;
  }
  return files;
}

/// The files with the given extensions (without dots) in a folder and the
/// folders below it, by path relative to `dir`.
export async function readFolderFiles(dir: string, exts: readonly string[], depth = 4, budget = 209715200): Promise<Map<string, Uint8Array>> {
  return unpackFolder(asBytes(await call<unknown>("read_folder_files", { dir, exts: [...exts], depth, budget })));
}

/// A picture file as a data URL.
export function readImageDataUrl(path: string): Promise<string> {
  return call<string>("read_image_data_url", { path });
}

/// A picture named by a document, looked for beside it, as a data URL.
export function readImageBeside(documentPath: string, filename: string): Promise<string> {
  return call<string>("read_image_beside", { document: documentPath, filename });
}

/// Writes a data URL's bytes to a file.
export async function writeDataUrl(path: string, dataUrl: string): Promise<void> {
  await call<unknown>("write_data_url", { path, dataUrl });
}

/// Writes a text file.
export async function writeTextFile(path: string, text: string): Promise<void> {
  await call<unknown>("write_text_file", { path, contents: text });
}

/// Writes a packed document through `write_tsrl`, sending only the pictures
/// the native side does not hold for that path; saves of one path never overlap.
export async function writeDocumentFile(path: string, parts: PackedParts): Promise<void> {
  if (!host.isDesktop) throw new Error(t(DESKTOP_ONLY));
  await writer.writeDocumentFile(path, parts);
}

/// Makes a folder.
export async function makeDir(path: string): Promise<void> {
  await call<unknown>("make_dir", { path });
}

/// Renames a file within its folder; answers the new path.
export function renameFile(path: string, name: string): Promise<string> {
  return call<string>("rename_file", { path, name });
}

/// Puts files on the clipboard, to be pasted (or moved, when `cut`) in the file manager.
export async function copyFilesToClipboard(paths: readonly string[], cut = false, label = ""): Promise<void> {
  await call<unknown>("copy_files_to_clipboard", { paths: [...paths], cut, label });
}

/// Opens an exported PDF in its usual program; fails with the native side's
/// sentence (not a PDF just written, or no program took it), for the user.
export async function openExported(path: string): Promise<void> {
  await call<unknown>("open_exported", { path });
}

/// Shows a file in the file manager; fails with the native side's sentence
/// (the file is gone, or neither a file manager nor the folder's program
/// answered), for the user.
export async function revealInFolder(path: string): Promise<void> {
  await call<unknown>("reveal_in_folder", { path });
}

// ------------------------------------------------------------------ words and paths

/// The text of a failure to open a document: the JSON reader's complaint
/// (a SyntaxError) becomes `DAMAGED_DOCUMENT`; every other failure, a native
/// one whatever its code, shows its own sentence.
export function openingError(e: unknown): string {
  return e instanceof SyntaxError ? t(DAMAGED_DOCUMENT) : shownError(e);
}

/// Whether a path is a Windows one: a drive letter, a colon and a separator,
/// or two backslashes at the start.
export function isWindowsPath(p: string): boolean {
  return /^[A-Za-z]:[\\/]/.test(p) || p.startsWith("\\\\");
}

/// The index of the last separator: `/`, or for a Windows path the later of
/// `/` and `\`; -1 when there is none.
export function lastSeparator(p: string): number {
  const slash = p.lastIndexOf("/");
  return isWindowsPath(p) ? Math.max(slash, p.lastIndexOf("\\")) : slash;
}

/// The part after the last separator (the whole path when there is none).
export function baseName(p: string): string {
  return p.slice(lastSeparator(p) + 1);
}

/// The part before the last separator; "/" when there is none.
export function parentDir(p: string): string {
  const at = lastSeparator(p);
  return at < 0 ? "/" : p.slice(0, at);
}

/// `dir` without its trailing separators, a backslash for a Windows path or
/// `/` otherwise, then `name`.
export function joinPath(dir: string, name: string): string {
  const windows = isWindowsPath(dir);
  const trimmed = dir.replace(windows ? /[\\/]+$/ : /\/+$/, "");
  return trimmed + (windows ? "\\" : "/") + name;
}

function comparable(p: string): string {
  if (isWindowsPath(p)) return p.replace(/\//g, "\\").replace(/\\+$/, "").toLowerCase();
  return p.replace(/\/+$/, "");
}

/// Whether two paths name one file: with an empty side, plain equality;
/// Windows paths without regard to letter case, separator or a trailing
/// backslash; other paths exactly, but for trailing `/`.
export function samePath(a: string, b: string): boolean {
  if (!a || !b) return a === b;
  return comparable(a) === comparable(b);
}

/// The name without its last extension.
export function withoutExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

/// Whether a path is absolute: starting with "/", a drive letter with a
/// colon and a separator, or two backslashes.
export function isAbsolutePath(p: string): boolean {
  return p.startsWith("/") || isWindowsPath(p);
}

/// A path named by a document, resolved against a folder: an absolute path
/// unchanged, else joined to the folder.
export function resolveAgainst(dir: string, p: string): string {
  return isAbsolutePath(p) ? p : joinPath(dir, p);
}
