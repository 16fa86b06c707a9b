/// How deeply stored JSON may nest before a reader refuses it. Every walk
/// over a document (restoring its pictures, bringing it up to date, making
/// it a ProseMirror node, drawing it) recurses once per level, so a file
/// nested thousands of levels deep would end each of them with a stack
/// overflow instead of a sentence; the check itself never recurses.
import { t } from "../language/uiLanguage";

/// The deepest nesting of arrays and objects a stored document may have:
/// a node costs two levels (the node and its content), so this allows 500
/// nested nodes, far past any real document, and about half of what the
/// editor's walks survive.
export const STORED_NESTING_LIMIT = 1000;

/// The sentence of a document nested deeper than `STORED_NESTING_LIMIT`.
export const TOO_DEEP = t("It nests deeper than {n} levels, more than Tessarel reads, so it may be damaged.", { n: STORED_NESTING_LIMIT });

/// Whether JSON text opens more than `limit` arrays and objects inside one
/// another, read character by character (strings skipped), before the text
/// is parsed at all. Text that is not JSON answers as far as it goes.
export function textNestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i++; // a backslash escapes the next character
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) inString = true;
    else if (c === 0x5b || c === 0x7b) {
      if (++depth > limit) return true;
    } else if (c === 0x5d || c === 0x7d) depth--;
  }
  return false;
}

/// Whether a JSON value nests arrays and objects more than `limit` levels
/// deep, walked with a stack of its own.
export function valueNestsDeeperThan(value: unknown, limit: number): boolean {
  const pending: Array<[unknown, number]> = [[value, 0]];
  while (pending.length > 0) {
    const [item, depth] = pending.pop()!;
    if (item === null || typeof item !== "object") continue;
    if (depth + 1 > limit) return true;
    const children = Array.isArray(item) ? item : Object.values(item);
    for (const child of children) if (child !== null && typeof child === "object") pending.push([child, depth + 1]);
  }
  return false;
}
