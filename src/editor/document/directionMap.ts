/// The direction map of a document: for every block, list, list item, table
/// and box the direction it is drawn in, and for every text block its
/// script. Computed in one walk in document order and cached by the
/// document's identity; each top-level block's part of it is kept with the
/// block, so that a change walks again only the blocks it replaced and
/// those whose text before them now ends in another script, and the blocks
/// it left keep their places from the map made before. Pure: no DOM.
import type { Node as PMNode } from "prosemirror-model";
import { firstStrongDir, scriptDir, textScript, type TextDir, type TextScript } from "../language/letters";
import { readSetting } from "./settings";
import { documentLanguage } from "./derived";
import { keptBlockEnds } from "./changeTouches";

/// What the walk found for one node, keyed by the node's start position.
export interface DirectionMap {
  /// The document language reduced to the three scripts.
  readonly language: TextScript;
  /// The base direction: left to right for English, else right to left.
  readonly base: TextDir;
  /// The drawn direction of each node that takes one.
  readonly dirs: PlacedValues<TextDir>;
  /// The script of each text block.
  readonly scripts: PlacedValues<TextScript>;
}

/// Values by the start position of their node, read in document order.
export interface PlacedValues<T> extends Iterable<[number, T]> {
  get(pos: number): T | undefined;
  values(): IterableIterator<T>;
  /// The values a change may have turned, with whether each lies in
  /// [from, to): every one there, and elsewhere those that differ from
  /// `before`'s at the same place before the change (`shift`: how much the
  /// change grew the document).
  turned(before: PlacedValues<T>, from: number, to: number, shift: number): Iterable<[number, T, boolean]>;
}

/// What the walk found in one top-level block, by position from its start,
/// and the script of the last text block it ends with (what a letterless
/// block after it follows).
interface Part {
  readonly dirs: ReadonlyMap<number, TextDir>;
  readonly scripts: ReadonlyMap<number, TextScript>;
  readonly lastOut: TextScript | null;
}

/// The parts of a document's top-level blocks, looked up by position.
class PartValues<T> implements PlacedValues<T> {
  constructor(
    private readonly starts: readonly number[],
    private readonly parts: readonly ReadonlyMap<number, T>[],
  ) {}

  get(pos: number): T | undefined {
    const i = this.blockAt(pos);
    return i < 0 ? undefined : this.parts[i].get(pos - this.starts[i]);
  }

  /// The index of the last block that starts at or before `pos`, or -1.
  private blockAt(pos: number): number {
    const { starts } = this;
    let lo = 0;
    let hi = starts.length - 1;
    if (hi < 0 || pos < starts[0]) return -1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= pos) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  *turned(before: PlacedValues<T>, from: number, to: number, shift: number): IterableIterator<[number, T, boolean]> {
    const old = before instanceof PartValues ? before : null;
    // The block of `old` at the place before the change, found walking on
    // with `i`: the places before the change only grow with it.
    let j = 0;
    for (let i = 0; i < this.parts.length; i++) {
      const start = this.starts[i];
      const part = this.parts[i];
      const end = i + 1 < this.starts.length ? this.starts[i + 1] : Infinity;
      if (old && (end <= from || start >= to)) {
        // The same part at the same place before the change (a block it
        // left, over the same text before it): every value is as it was.
        const was = start < from ? start : start - shift;
        while (j + 1 < old.starts.length && old.starts[j + 1] <= was) j++;
        if (old.starts[j] === was && old.parts[j] === part) continue;
      }
      for (const [at, v] of part) {
        const pos = start + at;
        const inside = pos >= from && pos < to;
        if (!inside && before.get(pos < from ? pos : pos - shift) === v) continue;
        yield [pos, v, inside];
      }
    }
  }

  *[Symbol.iterator](): IterableIterator<[number, T]> {
    for (let i = 0; i < this.parts.length; i++) for (const [at, v] of this.parts[i]) yield [this.starts[i] + at, v];
  }

  *values(): IterableIterator<T> {
    for (const part of this.parts) yield* part.values();
  }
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

const cache = new WeakMap<PMNode, Made>();

/// A map with what it was made from: the next document, an edit of this
/// one most often, takes the parts of the blocks the edit left from it.
interface Made {
  readonly doc: PMNode;
  readonly map: DirectionMap;
  readonly starts: readonly number[];
  readonly parts: readonly Part[];
}

// The map asked for last, which the next one is made from.
let lastMade: Made | null = null;

/// The direction map of `doc`; the same object for the same document.
export function directionMap(doc: PMNode): DirectionMap {
  let made = cache.get(doc);
  if (!made) {
    made = makeDirectionMap(doc, lastMade);
    cache.set(doc, made);
  }
  lastMade = made;
  return made.map;
}

// Each top-level block's last part, with what the walk depended on besides
// the block: the document's language and the script the text before it
// ended in.
const partCache = new WeakMap<PMNode, { language: TextScript; lastIn: TextScript | null; part: Part }>();

// The map of `doc`, made from `from`'s where their blocks are the same: the
// blocks before the first one that differs keep their parts and places, and
// those after the last one keep their parts, shifted, once the text before
// them ends in the same script as it did.
function makeDirectionMap(doc: PMNode, from: Made | null): Made {
  const language = documentLanguage(doc, { docLanguage: readSetting(doc.attrs, "docLanguage") });
  const base: TextDir = scriptDir(language);
  const was = from && from.map.language === language ? from : null;
  const { head, tail } = was ? keptBlockEnds(was.doc, doc) : { head: 0, tail: 0 };
  const starts: number[] = was ? was.starts.slice(0, head) : [];
  const parts: Part[] = was ? was.parts.slice(0, head) : [];
  let last: TextScript | null = head > 0 ? parts[head - 1].lastOut : null;
  let offset = head > 0 ? starts[head - 1] + doc.child(head - 1).nodeSize : 0;
  const m = doc.childCount;
  for (let i = head; i < m; i++) {
    const block = doc.child(i);
    if (was && i >= m - tail) {
      const j = i - m + was.doc.childCount;
      if ((j > 0 ? was.parts[j - 1].lastOut : null) === last) {
        const shift = offset - was.starts[j];
        for (let k = j; k < was.parts.length; k++) {
          starts.push(was.starts[k] + shift);
          parts.push(was.parts[k]);
        }
        break;
      }
    }
    const kept = partCache.get(block);
    let part: Part;
    if (kept && kept.language === language && kept.lastIn === last) part = kept.part;
    else {
      part = walkBlock(block, language, last);
      partCache.set(block, { language, lastIn: last, part });
    }
    starts.push(offset);
    parts.push(part);
    last = part.lastOut;
    offset += block.nodeSize;
  }
  const map: DirectionMap = {
    language,
    base,
    dirs: new PartValues(starts, parts.map((p) => p.dirs)),
    scripts: new PartValues(starts, parts.map((p) => p.scripts)),
  };
  return { doc, map, starts, parts };
}

/// The walk over one top-level block, its positions from the block's start,
/// given the script the text before it ends in.
function walkBlock(block: PMNode, language: TextScript, lastIn: TextScript | null): Part {
  const base: TextDir = scriptDir(language);
  const dirs = new Map<number, TextDir>();
  const scripts = new Map<number, TextScript>();
  let last: TextScript | null = lastIn;
  const lastDir = (): TextDir | null => (last ? scriptDir(last) : null);
  const rtlFallback = (): TextScript => (last && last !== "en" ? last : language !== "en" ? language : "he");

  // `listDir`: the direction of the nearest list around; `inItem`: whether
  // the parent is a list item; `caption`: the float's caption language.
  const walk = (parent: PMNode, offset: number, listDir: TextDir | null, inItem: boolean, captionLang: string | null) =>
    parent.forEach((child, childOffset) => visit(child, offset + childOffset, listDir, inItem, captionLang));
  const visit = (child: PMNode, pos: number, listDir: TextDir | null, inItem: boolean, captionLang: string | null) => {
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
  };
  visit(block, 0, null, false, null);
  return { dirs, scripts, lastOut: last };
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
