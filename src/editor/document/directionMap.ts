/// The direction map of a document: for every block, list, list item, table
/// and box the direction it is drawn in, and for every text block its
/// script. Computed in one walk in document order and cached by the
/// document's identity. Pure: no DOM.
import type { Node as PMNode } from "prosemirror-model";
import { firstStrongDir, scriptDir, textScript, type TextDir, type TextScript } from "../language/letters";
import { readSetting } from "./settings";
import { documentLanguage } from "./derived";

/// What the walk found for one node, keyed by the node's start position.
export interface DirectionMap {
  /// The document language reduced to the three scripts.
  readonly language: TextScript;
  /// The base direction: left to right for English, else right to left.
  readonly base: TextDir;
  /// The drawn direction of each node that takes one.
  readonly dirs: ReadonlyMap<number, TextDir>;
  /// The script of each text block.
  readonly scripts: ReadonlyMap<number, TextScript>;
}

const lists = new Set(["bullet_list", "ordered_list", "list_item"]);
const tableLike = new Set(["table", "box"]);
const floats = new Set(["figure", "table_float", "code_float"]);

/// A text block's own text: its text nodes only, so a footnote's or a
/// formula's content never decides the paragraph around it.
export function ownText(block: PMNode): string {
  let out = "";
  block.forEach((child) => {
    if (child.isText) out += child.text;
  });
  return out;
}

// The script of a text block's own text, kept per node: the map is made
// anew for every document, and an edit leaves all but a few blocks as they were.
const scriptCache = new WeakMap<PMNode, TextScript | null>();

function ownScript(block: PMNode): TextScript | null {
  let s = scriptCache.get(block);
  if (s === undefined) {
    s = textScript(ownText(block));
    scriptCache.set(block, s);
  }
  return s;
}

// The same for the direction a list, table or box takes from its text.
const textDirCache = new WeakMap<PMNode, TextDir | null>();

function keptTextDir(node: PMNode, find: (node: PMNode) => TextDir | null): TextDir | null {
  let d = textDirCache.get(node);
  if (d === undefined) {
    d = find(node);
    textDirCache.set(node, d);
  }
  return d;
}

function pinned(node: PMNode): TextDir | null {
  const d = node.attrs.dir;
  return d === "ltr" || d === "rtl" ? d : null;
}

// The direction a list takes from its text: the first text block (captions
// skipped) with a pinned direction, or the first whose text holds a letter of
// the three scripts.
function listTextDir(node: PMNode): TextDir | null {
  let found: TextDir | null = null;
  node.descendants((child) => {
    if (found) return false;
    if (child.type.name === "caption" || child.type.name === "code_block") return false;
    if (child.isTextblock) {
      const p = pinned(child);
      if (p) found = p;
      else {
        const s = ownScript(child);
        if (s) found = scriptDir(s);
      }
      return false;
    }
    return true;
  });
  return found;
}

// A table's or box's: block by block, the first pinned direction or the
// first direction its letters give.
function tableTextDir(node: PMNode): TextDir | null {
  let found: TextDir | null = null;
  node.descendants((child) => {
    if (found) return false;
    if (child.type.name === "code_block") return false;
    if (child.isTextblock) {
      found = pinned(child) ?? firstStrongDir(ownText(child));
      return false;
    }
    return true;
  });
  return found;
}

const cache = new WeakMap<PMNode, DirectionMap>();

/// The direction map of `doc`; the same object for the same document.
export function directionMap(doc: PMNode): DirectionMap {
  const known = cache.get(doc);
  if (known) return known;
  const map = computeDirectionMap(doc);
  cache.set(doc, map);
  return map;
}

function computeDirectionMap(doc: PMNode): DirectionMap {
  const language = documentLanguage(doc, { docLanguage: readSetting(doc.attrs, "docLanguage") });
  const base: TextDir = scriptDir(language);
  const dirs = new Map<number, TextDir>();
  const scripts = new Map<number, TextScript>();
  let last: TextScript | null = null;
  const lastDir = (): TextDir | null => (last ? scriptDir(last) : null);
  const rtlFallback = (): TextScript => (last && last !== "en" ? last : language !== "en" ? language : "he");

  // `listDir`: the direction of the nearest list around; `inItem`: whether
  // the parent is a list item; `caption`: the float's caption language.
  const walk = (parent: PMNode, offset: number, listDir: TextDir | null, inItem: boolean, captionLang: string | null) => {
    parent.forEach((child, childOffset) => {
      const pos = offset + childOffset;
      const name = child.type.name;
      if (name === "code_block") return;
      if (lists.has(name)) {
        let d = keptTextDir(child, listTextDir);
        if (!d && name === "ordered_list" && child.attrs.label === "hebrew") d = "rtl";
        d = d ?? listDir ?? lastDir() ?? base;
        dirs.set(pos, d);
        walk(child, pos + 1, d, name === "list_item", null);
        return;
      }
      if (tableLike.has(name)) {
        dirs.set(pos, keptTextDir(child, tableTextDir) ?? lastDir() ?? base);
        walk(child, pos + 1, null, false, null);
        return;
      }
      if (child.isTextblock) {
        const p = pinned(child);
        const own = ownScript(child);
        let script: TextScript | null = null;
        if (name === "caption" && (captionLang === "he" || captionLang === "en" || captionLang === "ar")) script = captionLang;
        else if (p === "ltr") script = "en";
        else if (p === "rtl") script = own === "he" || own === "ar" ? own : rtlFallback();
        else script = own;
        let d: TextDir;
        if (script) {
          d = scriptDir(script);
          last = script;
          scripts.set(pos, script);
        } else {
          d = (inItem ? listDir : null) ?? lastDir() ?? base;
          const near = last ?? language;
          scripts.set(pos, scriptDir(near) === d ? near : d === "ltr" ? "en" : rtlFallback());
        }
        dirs.set(pos, d);
        return;
      }
      if (child.childCount > 0 && !child.isLeaf) {
        walk(child, pos + 1, null, false, floats.has(name) ? String(child.attrs.captionLang ?? "auto") : null);
      }
    });
  };
  walk(doc, 0, null, false, null);
  return { language, base, dirs, scripts };
}

/// The drawn direction of the text block that ends at `$pos`'s depth
/// (`blockPos` its start): from the map, or the base direction.
export function blockDirAt(doc: PMNode, blockPos: number): TextDir {
  const m = directionMap(doc);
  return m.dirs.get(blockPos) ?? m.base;
}

/// The effective direction at a place inside a text block: the block's
/// pinned direction; else the direction of its text when it has a strong
/// letter; else that of the last text block before it in the map; else the
/// base direction.
export function effectiveDirAt(doc: PMNode, pos: number): TextDir {
  const $pos = doc.resolve(pos);
  const block = $pos.parent;
  const m = directionMap(doc);
  if (block.isTextblock) {
    const p = pinned(block);
    if (p) return p;
    const own = firstStrongDir(ownText(block));
    if (own) return own;
  }
  const start = block.isTextblock ? $pos.before() : pos;
  let found: TextDir | null = null;
  doc.nodesBetween(0, start, (node, nodePos) => {
    if (node.isTextblock && nodePos < start) {
      const d = m.dirs.get(nodePos);
      if (d) found = d;
      return false;
    }
    return true;
  });
  return found ?? m.base;
}

/// The language at a place: the script of its block's first letter; else
/// "he" or "ar" (by the document language) when the effective direction is
/// right to left, otherwise "en".
export function languageAt(doc: PMNode, pos: number): TextScript {
  const block = doc.resolve(pos).parent;
  const own = block.isTextblock ? textScript(ownText(block)) : null;
  if (own) return own;
  if (effectiveDirAt(doc, pos) === "ltr") return "en";
  return directionMap(doc).language === "ar" ? "ar" : "he";
}
