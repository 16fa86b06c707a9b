/// The macros of the files a LyX document includes: each included file is
/// looked for (where the document says, else by the tail of its name in the
/// folders above), read with the LyX reader, and only its macro definitions
/// are brought in, merged into the document's own macros block.
import { Fragment, type Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { readLyx } from "../import/lyx";
import { isAbsolutePath, joinPath, parentDir, resolveAgainst } from "./fileOps";
import { t } from "../language/uiLanguage";

/** What gathering the included files found. */
export interface GatheredIncludes {
  /// The definitions found, one entry each, in the order met.
  definitions: string[];
  /// The names of the included files the definitions came from.
  sources: string[];
  /// Lines for the list of what could not come across.
  skipped: string[];
  /// Notices of files found elsewhere than the document says.
  moved: string[];
  /// Names that could not be found, to ask the user for.
  asked: string[];
}

/// How deep inclusions are followed.
export const INCLUDE_DEPTH = 3;
/// How many folders, the including file's own first, a misplaced file is looked for in.
export const SEARCH_FOLDERS = 6;

const starter = "\\\\(?:newcommand|renewcommand|providecommand|DeclareMathOperator|DeclareRobustCommand|newenvironment|renewenvironment|newtheorem|theoremstyle|def|let)(?![A-Za-z])";

/// The definitions of a macros block's text, one entry each: a new entry
/// starts at a line that starts a definition.
export function splitDefinitions(text: string): string[] {
  return text.split(new RegExp(`\\n(?=\\s*${starter})`)).map((d) => d.trim()).filter(Boolean);
}

/// The name a definition defines ("\foo", or "env:" and an environment's
/// or theorem's name); the whole definition when no name is recognised.
export function definedName(definition: string): string {
  const d = definition.trim();
  const command = /^\\(?:newcommand|renewcommand|providecommand|DeclareMathOperator|DeclareRobustCommand|def|let)\*?\s*\{?\s*(\\(?:[A-Za-z@]+|.))/.exec(d);
  if (command) return command[1];
  const env = /^\\(?:newenvironment|renewenvironment|newtheorem)\*?\s*\{([^}]*)\}/.exec(d);
  if (env) return `env:${env[1].trim()}`;
  return d;
}

function macrosOf(doc: PMNode): { text: string; from: string } | null {
  const first = doc.firstChild;
  return first && first.type.name === "macros" ? { text: first.textContent, from: String(first.attrs.from ?? "") } : null;
}

/// Whether a read document holds anything but its macros block and empty paragraphs.
function hasOtherContent(doc: PMNode): boolean {
  let other = false;
  doc.forEach((block, _offset, index) => {
    if (index === 0 && block.type.name === "macros") return;
    if (block.type.name === "paragraph" && block.content.size === 0) return;
    other = true;
  });
  return other;
}

/// The name's last one, two and three parts, without "." and ".." parts.
function tails(name: string): string[] {
  const parts = name.split(/[\\/]/).filter((p) => p && p !== "." && p !== "..");
  const out: string[] = [];
  for (let k = 1; k <= Math.min(3, parts.length); k++) out.push(parts.slice(-k).join("/"));
  return out;
}

/// The parts of a path with "." and ".." worked out; null when ".." climbs
/// above its start.
function pathParts(p: string): string[] | null {
  const out: string[] = [];
  for (const part of p.split(/[\\/]/)) {
    if (!part || part === ".") continue;
    if (part === "..") {
      if (!out.length) return null;
      out.pop();
    } else {
      out.push(part);
    }
  }
  return out;
}

/// Whether an included `name`, met in a file of folder `folder`, stays in
/// the document's folder `top`: not an absolute name, and no ".." that
/// climbs above `top`. A shared document could otherwise have the editor
/// read any file of the user's that LyX can read.
function staysInside(name: string, folder: string, top: string): boolean {
  if (isAbsolutePath(name) || /^[A-Za-z]:/.test(name) || name.startsWith("~")) return false;
  const base = pathParts(top), at = pathParts(folder), whole = pathParts(joinPath(folder, name));
  if (!base || !at || !whole) return false;
  const within = (parts: string[]) => parts.length >= base.length && base.every((b, i) => parts[i] === b);
  return within(at) && within(whole);
}

/// The folder and the folders above it, at most `SEARCH_FOLDERS` in all.
function foldersUp(folder: string): string[] {
  const out = [folder];
  while (out.length < SEARCH_FOLDERS) {
    const last = out[out.length - 1];
    const up = parentDir(last);
    if (up === last || out.includes(up)) break;
    out.push(up);
    // "" is the root of a POSIX path; nothing is above it.
    if (up === "") break;
  }
  return out;
}

/// Reads the files `names` includes, from the document at `documentPath`:
/// each name resolved against the including file's folder, at most three
/// levels deep, each file once. A name that is absolute, or that climbs
/// with ".." above the document's folder, is never read nor looked for: it
/// adds a line to `skipped`. Only `.lyx` files are read. A name that
/// cannot be read is looked for by its tail in the including folder and
/// the folders above; a candidate already read ends that search silently.
/// Without a path (or without file access) every name is asked for.
export async function gatherIncludes(
  names: readonly string[],
  documentPath: string | null,
  readText: ((path: string) => Promise<string>) | null,
): Promise<GatheredIncludes> {
  const out: GatheredIncludes = { definitions: [], sources: [], skipped: [], moved: [], asked: [] };
  if (!documentPath || !readText) {
    out.asked.push(...names);
    return out;
  }
  const read = new Set<string>([documentPath]);
  const tryRead = async (path: string): Promise<string | null> => {
    if (!/\.lyx$/i.test(path)) return null;
    try {
      return await readText(path);
    } catch {
      return null;
    }
  };
  const find = async (name: string, folder: string): Promise<{ path: string; text: string; moved: boolean } | "seen" | null> => {
    const direct = resolveAgainst(folder, name);
    if (read.has(direct)) return "seen";
    const text = await tryRead(direct);
    if (text !== null) return { path: direct, text, moved: false };
    for (const dir of foldersUp(folder)) {
      for (const tail of tails(name)) {
        const candidate = joinPath(dir, tail);
        if (read.has(candidate)) return "seen";
        const found = await tryRead(candidate);
        if (found !== null) return { path: candidate, text: found, moved: true };
      }
    }
    return null;
  };
  const top = parentDir(documentPath);
  const visit = async (list: readonly string[], including: string, level: number): Promise<void> => {
    for (const name of list) {
      if (!staysInside(name, parentDir(including), top)) {
        out.skipped.push(t("An included file ({name}) is named outside the document's folder, so it was not read.", { name }));
        continue;
      }
      const found = await find(name, parentDir(including));
      if (found === "seen") continue;
      if (!found) {
        out.asked.push(name);
        continue;
      }
      read.add(found.path);
      if (found.moved) out.moved.push(t("{name} was not where the document says. Its macros were taken from {path}.", { name, path: found.path }));
      const lyx = readLyx(found.text);
      const macros = macrosOf(lyx.doc);
      if (macros) out.definitions.push(...splitDefinitions(macros.text));
      out.sources.push(name);
      if (hasOtherContent(lyx.doc)) out.skipped.push(t("An included file ({name}) — only its macros were brought in.", { name }));
      if (level < INCLUDE_DEPTH && lyx.includes.length) await visit(lyx.includes, found.path, level + 1);
    }
  };
  await visit(names, documentPath, 1);
  return out;
}

/// The definitions that `more` adds to `existing`: the first definition of
/// each name wins, and each definition is taken once.
export function newDefinitions(existing: readonly string[], more: readonly string[]): string[] {
  const names = new Set(existing.map(definedName));
  const added: string[] = [];
  for (const d of more) {
    const name = definedName(d);
    if (names.has(name)) continue;
    names.add(name);
    added.push(d);
  }
  return added;
}

/// The document with `definitions` merged after its own macros block's, the
/// first definition of each name winning, in one closed block at the start
/// whose `from` lists the earlier sources and `sources`, comma-separated.
/// The document itself when there is nothing to add and no source to name.
export function withIncludedMacros(doc: PMNode, definitions: readonly string[], sources: readonly string[]): PMNode {
  const own = macrosOf(doc);
  const ownDefinitions = own ? splitDefinitions(own.text) : [];
  const added = newDefinitions(ownDefinitions, definitions);
  if (!added.length && !sources.length) return doc;
  const from = [...(own?.from ? own.from.split(/,\s*/) : []), ...sources].filter((s, i, all) => s && all.indexOf(s) === i).join(", ");
  const text = (own ? [own.text.trim(), ...added] : added).filter(Boolean).join("\n");
  const block = schema.nodes.macros.create({ open: false, from }, text ? schema.text(text) : null);
  const rest = own ? doc.content.cut(doc.firstChild!.nodeSize) : doc.content;
  return doc.copy(Fragment.from(block).append(rest));
}
