/// Chapters kept in files of their own: a master document's `child` blocks
/// are filled, when it is opened, from the files they name.
import { unpackFile, type Json } from "../document/tsrlFile";
import { readStoredDocument } from "../document/storedDocument";
import { parentDir, resolveAgainst } from "./fileOps";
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

/// Fills every chapter of a stored document (a copy; `doc` is not changed)
/// from its file, one after another in document order: its path resolved
/// against the master's folder (an absolute path as it is), the file read
/// and its blocks put into the chapter, whose state becomes "read", "empty"
/// (no blocks) or "missing" (no path, or the file could not be read). An
/// empty path is never read and is not listed.
export async function loadChildren(
  doc: Json,
  masterPath: string,
  readText: (path: string) => Promise<string>,
): Promise<{ doc: Json; chapters: ChapterRead[] }> {
  const chapters: ChapterRead[] = [];
  const folder = parentDir(masterPath);
  const fill = async (node: Json): Promise<Json> => {
    if (!isObject(node)) return node;
    if (node.type === "child") {
      const attrs: JsonObject = isObject(node.attrs) ? { ...node.attrs } : {};
      const path = typeof attrs.path === "string" ? attrs.path : "";
      const out: JsonObject = { ...node, attrs: { ...attrs, state: "missing" } };
      delete out.content;
      if (!path) return out;
      try {
        const blocks = chapterBlocks(await readText(resolveAgainst(folder, path)));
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
