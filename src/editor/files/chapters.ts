/// Chapters kept in files of their own: a master document's `child` blocks
/// are filled, when it is opened, from the files they name.
import { unpackFile, type Json } from "../document/tsrlFile";
import { readStoredDocument } from "../document/storedDocument";
import { baseName, isAbsolutePath, isTessarelFile, isWindowsPath, parentDir, resolveAgainst, withoutExtension } from "./fileOps";
import { t } from "../language/uiLanguage";

type JsonObject = { [key: string]: Json };

/** How one chapter was read. */
export interface ChapterRead {
  path: string;
  ok: boolean;
}

function isObject(v: unknown): v is JsonObject {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

/// Whether a stored document holds a `child` block anywhere.
export function hasChildren(doc: Json): boolean {
  if (!isObject(doc)) return false;
  if (doc.type === "child") return true;
  return Array.isArray(doc.content) && doc.content.some(hasChildren);
}

/// The blocks of a chapter file's document, as the editor reads them; fails
/// when the file is not a document or its blocks do not fit the editor.
function chapterBlocks(text: string): Json[] {
  const file = unpackFile(text);
  if (!file.ok) throw new Error(file.error);
  const content = isObject(file.doc) && Array.isArray(file.doc.content) ? file.doc.content : [];
  if (content.length === 0) return [];
  // Checked as a document of its own, so one bad chapter cannot keep the master from opening.
  const read = readStoredDocument({ type: "doc", content });
  if (!read.ok) throw new Error(read.error);
  return read.doc.content.toJSON() as Json[];
}

/// The path a picked chapter is kept under in its master: below the
/// master's folder, the rest of the path (backslashes written as "/"); below
/// the folder above it, "../" and the rest; anywhere else the path as
/// picked. A master without a folder keeps the path as picked too.
export function relativeChapterPath(masterPath: string, picked: string): string {
  const windows = isWindowsPath(masterPath) || isWindowsPath(picked);
  // Windows paths compare with "/" for "\" and without regard to case.
  const norm = (p: string) => (windows ? p.replace(/\\/g, "/") : p);
  const key = (p: string) => (windows ? p.toLowerCase() : p);
  const file = norm(picked);
  const rest = (folder: string): string | null => {
    const prefix = folder.replace(/\/+$/, "") + "/";
    return file.length > prefix.length && key(file.slice(0, prefix.length)) === key(prefix) ? file.slice(prefix.length) : null;
  };
  const master = norm(masterPath);
  const cut = master.lastIndexOf("/");
  if (cut <= 0) return picked;
  const folder = master.slice(0, cut);
  const inside = rest(folder);
  if (inside !== null) return inside;
  const up = folder.lastIndexOf("/");
  if (up > 0) {
    const beside = rest(folder.slice(0, up));
    if (beside !== null) return "../" + beside;
  }
  return picked;
}

/// A chapter's title from its file: the file's name without its extension.
export function chapterTitle(path: string): string {
  return withoutExtension(baseName(path.replace(/\\/g, "/")));
}

/// Whether a chapter's path leads out of its master's folder: an absolute
/// path, or a relative one whose ".." parts climb above the folder.
export function leavesMasterFolder(path: string): boolean {
  if (isAbsolutePath(path)) return true;
  let depth = 0;
  for (const part of path.split(/[\\/]/)) {
    if (part === "..") depth--;
    else if (part && part !== ".") depth++;
    if (depth < 0) return true;
  }
  return false;
}

/// The chapters' paths of a stored document, in document order.
function chapterPaths(doc: Json): string[] {
  if (!isObject(doc)) return [];
  if (doc.type === "child") {
    const attrs = isObject(doc.attrs) ? doc.attrs : {};
    return typeof attrs.path === "string" && attrs.path ? [attrs.path] : [];
  }
  return Array.isArray(doc.content) ? doc.content.flatMap(chapterPaths) : [];
}

/// How chapters are read for their master.
export interface ChapterReader {
  /// The text of the chapter kept at `path` (as the master names it).
  read(path: string): Promise<string>;
  /// Asked once, before anything is read, when chapters lead out of the
  /// master's folder (their paths as the master names them); a refusal
  /// leaves them unread. Without it such chapters are not read.
  allowOutside?(paths: readonly string[]): Promise<boolean>;
}

/// Fills every chapter of a stored document (a copy; `doc` is not changed)
/// from its file, one after another in document order: its path resolved
/// against the master's folder (an absolute path as it is), the file read
/// and its blocks put into the chapter, whose state becomes "read", "empty"
/// (no blocks) or "missing" (no path, or the file could not be read). An
/// empty path is never read and is not listed.
///
/// Only `.tsrl` and `.quvex` files are read as chapters; a chapter that
/// leads out of the master's folder is read only when the reader's
/// `allowOutside` agrees (one question for all of them). Chapters not read
/// for these reasons are "missing" and listed as failed.
export async function loadChildren(
  doc: Json,
  masterPath: string,
  reader: ChapterReader | ((path: string) => Promise<string>),
): Promise<{ doc: Json; chapters: ChapterRead[] }> {
  const chapters: ChapterRead[] = [];
  const folder = parentDir(masterPath);
  const { read, allowOutside } = typeof reader === "function"
    ? { read: (p: string) => reader(resolveAgainst(folder, p)), allowOutside: undefined }
    : reader;
  const outside = [...new Set(chapterPaths(doc).filter((p) => isTessarelFile(p) && leavesMasterFolder(p)))];
  const outsideAllowed = outside.length > 0 && allowOutside ? await allowOutside(outside) : false;
  const fill = async (node: Json): Promise<Json> => {
    if (!isObject(node)) return node;
    if (node.type === "child") {
      const attrs: JsonObject = isObject(node.attrs) ? { ...node.attrs } : {};
      const path = typeof attrs.path === "string" ? attrs.path : "";
      const out: JsonObject = { ...node, attrs: { ...attrs, state: "missing" } };
      delete out.content;
      if (!path) return out;
      if (!isTessarelFile(path) || (leavesMasterFolder(path) && !outsideAllowed)) {
        chapters.push({ path, ok: false });
        return out;
      }
      try {
        const blocks = chapterBlocks(await read(path));
        (out.attrs as JsonObject).state = blocks.length ? "read" : "empty";
        if (blocks.length) out.content = blocks;
        chapters.push({ path, ok: true });
      } catch {
        chapters.push({ path, ok: false });
      }
      return out;
    }
    if (!Array.isArray(node.content)) return { ...node };
    const content: Json[] = [];
    for (const child of node.content) content.push(await fill(child));
    return { ...node, content };
  };
  return { doc: await fill(doc), chapters };
}

/// The notice naming the chapters that could not be read (the first three
/// paths, " …" when there are more); null when all were read.
export function chaptersNotice(chapters: readonly ChapterRead[]): string | null {
  const failed = chapters.filter((c) => !c.ok).map((c) => c.path);
  if (!failed.length) return null;
  const names = failed.slice(0, 3).join(", ") + (failed.length > 3 ? " …" : "");
  return t("Chapters that could not be read ({n}): {names}", { n: failed.length, names });
}
