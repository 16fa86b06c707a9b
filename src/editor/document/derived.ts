/// Values worked out from the document settings (and, for a few, from the
/// document's text). Pure functions; the whole-document ones are cached per
/// document node, so an unchanged document costs nothing.
import type { Node as PMNode } from "prosemirror-model";
import { isArabicLetter, isBasicLatin, isHebrewLetter } from "./direction";
import { blockHolds } from "./blockHolds";
import { keptBlockEnds } from "./changeTouches";
import { headingLayout } from "./schema";
import type { BlockSpace, BlockSpaceKind, DocSettings } from "./settings";
import {
  classLayouts, documentModules, leadingPoints, marginPresets, masterLayouts, normalMargins, paperSizes,
  sizePoints, theoremKinds, type BodyStyle, type DocClass, type LabelStyle, type LeadingSize, type Margins,
  type TheoremKind,
} from "./tables";

export interface Paper {
  id: string;
  name: string;
  label: string;
  width: number;
  height: number;
  option: string | null;
}

/// The paper of a document: a known id, a custom size (a size that is not
/// positive reads as 210 by 297 mm), or A4 for any other id.
export function paperOf(s: Pick<DocSettings, "paper" | "paperWidth" | "paperHeight">): Paper {
  if (s.paper === "custom") {
    const width = s.paperWidth > 0 ? s.paperWidth : 210;
    const height = s.paperHeight > 0 ? s.paperHeight : 297;
    return { id: "custom", name: `${width} × ${height} mm`, label: "A size of your own", width, height, option: null };
  }
  const p = paperSizes.find((x) => x.id === s.paper) ?? paperSizes[0];
  return { ...p };
}

/// The id of the margin preset the margins match, or "custom".
export function marginChoice(margins: Margins | null): "normal" | "narrow" | "wide" | "custom" {
  if (margins === null) return "normal";
  const same = (a: Margins, b: Margins) => a.top === b.top && a.bottom === b.bottom && a.left === b.left && a.right === b.right;
  return marginPresets.find((p) => same(p.margins, margins))?.id ?? "custom";
}

/// Margins in force: the normal ones when none are set.
export function effectiveMargins(s: Pick<DocSettings, "margins">): Margins {
  return s.margins ?? normalMargins;
}

export const mmToPx = (mm: number) => Math.round((mm * 96) / 25.4);

export interface PageBox {
  width: number;
  height: number;
  padTop: number;
  padBottom: number;
  padLeft: number;
  padRight: number;
  mirrorShift: number;
  marginId: string;
}

/// The page box on screen, in pixels.
export function pageBox(s: DocSettings): PageBox {
  const paper = paperOf(s);
  const [w, h] = s.landscape ? [paper.height, paper.width] : [paper.width, paper.height];
  const m = s.margins;
  const padX = m ? mmToPx((m.left + m.right) / 2) : 96;
  const padY = m ? mmToPx((m.top + m.bottom) / 2) : 80;
  const padLeft = s.twoSided && m ? mmToPx(m.left) : padX;
  const padRight = s.twoSided && m ? mmToPx(m.right) : padX;
  return {
    width: mmToPx(w), height: mmToPx(h), padTop: padY, padBottom: padY, padLeft, padRight,
    mirrorShift: s.twoSided ? padRight - padLeft : 0,
    marginId: marginChoice(m),
  };
}

/// Height of the text area in mm: the page height less the top margin and
/// less whatever of the bottom margin exceeds `keptForNumbers`; with
/// `wholeBelowTop`, less the top margin only.
export function textHeightMm(s: DocSettings, keptForNumbers: number, wholeBelowTop = false): number {
  const paper = paperOf(s);
  const height = s.landscape ? paper.width : paper.height;
  const m = effectiveMargins(s);
  if (wholeBelowTop) return height - m.top;
  return height - m.top - Math.max(0, m.bottom - keptForNumbers);
}

/// The tallest a picture is drawn on screen: 0.85 of the text height, in pixels.
export function tallestPicturePx(s: DocSettings, keptForNumbers: number): number {
  return 0.85 * textHeightMm(s, keptForNumbers) * (96 / 25.4);
}

/// The LaTeX geometry options.
export function geometryOptions(s: DocSettings): string {
  const paper = paperOf(s);
  const m = effectiveMargins(s);
  const parts: string[] = paper.option ? [paper.option] : [`paperwidth=${paper.width}mm`, `paperheight=${paper.height}mm`];
  if (s.twoSided) parts.push("twoside");
  if (s.landscape) parts.push("landscape");
  parts.push(`top=${m.top}mm`, `bottom=${m.bottom}mm`);
  if (s.twoSided) parts.push(`inner=${m.left}mm`, `outer=${m.right}mm`);
  else parts.push(`left=${m.left}mm`, `right=${m.right}mm`);
  return parts.join(",");
}

/// Room for notes in the margin, in mm, and whether it is enough (18 mm).
export function notesRoom(s: DocSettings): { mm: number; hasRoom: boolean } {
  const m = effectiveMargins(s);
  const mm = Math.max(0, Math.min(m.left, m.right));
  return { mm, hasRoom: mm >= 18 };
}

/// The factor by which lines are spaced.
export function lineSpacingFactor(v: unknown): number {
  if (v === "single") return 1;
  if (v === "onehalf") return 1.25;
  if (v === "double") return 1.667;
  const n = typeof v === "number" ? v : typeof v === "string" && v.trim() !== "" ? Number(v) : NaN;
  return Number.isFinite(n) && n >= 0.5 && n <= 3 ? n : 1;
}

const row = <T>(table: Record<10 | 11 | 12, T>, size: number): T => table[size === 10 || size === 11 ? size : 12];

/// The document's scale against 12 pt type.
export function documentScale(s: Pick<DocSettings, "fontSize" | "textLook">): number {
  const normal = s.textLook === "latex" ? row(sizePoints, s.fontSize).normal : s.fontSize;
  return normal / 12;
}

/// Leading of a named size divided by its points, to four decimals.
export function leadingRatio(size: LeadingSize, fontSize: number): number {
  return Math.round((row(leadingPoints, fontSize)[size] / row(sizePoints, fontSize)[size]) * 10000) / 10000;
}

// ---------------------------------------------------------------- from the text

const skippedForLanguage = new Set(["macros", "bibliography", "code_block"]);
const textCache = new WeakMap<PMNode, string>();

/// All text of the document outside macros, bibliographies and programs, joined by blanks.
export function prose(doc: PMNode): string {
  let text = textCache.get(doc);
  if (text === undefined) {
    const parts: string[] = [];
    doc.descendants((node) => {
      if (skippedForLanguage.has(node.type.name)) return false;
      if (node.isText) parts.push(node.text!);
      return true;
    });
    text = parts.join(" ");
    textCache.set(doc, text);
  }
  return text;
}

/// How many letters of each script a text holds.
interface LetterCounts {
  he: number;
  ar: number;
  la: number;
}

function countLetters(text: string, into: LetterCounts): void {
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isHebrewLetter(c)) into.he++;
    else if (isArabicLetter(c)) into.ar++;
    else if (isBasicLatin(c)) into.la++;
  }
}

function languageOfCounts({ he, ar, la }: LetterCounts): "en" | "he" | "ar" {
  // A tie between Arabic and Hebrew letters goes to Arabic (a Hebrew text
  // quoting as much Arabic is rarer than the other way round).
  if (ar >= he && ar >= la && ar > 0) return "ar";
  if (he >= la && he > 0) return "he";
  return "en";
}

/// The language of the letters of a text, by counts.
export function languageByLetters(text: string): "en" | "he" | "ar" {
  const counts = { he: 0, ar: 0, la: 0 };
  countLetters(text, counts);
  return languageOfCounts(counts);
}

// The letters of a node's prose (as `prose` takes it), kept per node: an
// edit makes new nodes only along its path, so counting the document again
// after it reads the text of the changed blocks alone.
const letterCache = new WeakMap<PMNode, LetterCounts>();

// The document counted last: the next one, an edit of it most often, is
// counted from it by the top-level blocks that differ, not by every block.
let lastCounted: { doc: PMNode; counts: LetterCounts } | null = null;

function proseLetters(node: PMNode): LetterCounts {
  let counts = letterCache.get(node);
  if (counts) {
    if (node.type === node.type.schema.topNodeType) lastCounted = { doc: node, counts };
    return counts;
  }
  if (node.type === node.type.schema.topNodeType) {
    counts = documentLetters(node, lastCounted);
    letterCache.set(node, counts);
    lastCounted = { doc: node, counts };
    return counts;
  }
  counts = { he: 0, ar: 0, la: 0 };
  if (!skippedForLanguage.has(node.type.name)) {
    const into = counts;
    node.forEach((child) => {
      if (child.isText) countLetters(child.text!, into);
      else {
        const c = proseLetters(child);
        into.he += c.he;
        into.ar += c.ar;
        into.la += c.la;
      }
    });
  }
  letterCache.set(node, counts);
  return counts;
}

// A document's letters: those of `last` with the blocks that differ taken
// out and the new ones put in; every block's own when there is no `last`.
function documentLetters(doc: PMNode, last: { doc: PMNode; counts: LetterCounts } | null): LetterCounts {
  const counts: LetterCounts = last ? { ...last.counts } : { he: 0, ar: 0, la: 0 };
  const { head, tail } = last ? keptBlockEnds(last.doc, doc) : { head: 0, tail: 0 };
  const add = (block: PMNode, sign: 1 | -1) => {
    const c = proseLetters(block);
    counts.he += sign * c.he;
    counts.ar += sign * c.ar;
    counts.la += sign * c.la;
  };
  if (last) for (let i = head; i < last.doc.childCount - tail; i++) add(last.doc.child(i), -1);
  for (let i = head; i < doc.childCount - tail; i++) add(doc.child(i), 1);
  return counts;
}

/// The document's language: the setting when it names one, else detected
/// from the letters of its prose, as `languageByLetters` of `prose` would.
export function documentLanguage(doc: PMNode, s: Pick<DocSettings, "docLanguage">): "en" | "he" | "ar" {
  if (s.docLanguage === "he" || s.docLanguage === "en" || s.docLanguage === "ar") return s.docLanguage;
  return languageOfCounts(proseLetters(doc));
}

/// The class in force: "auto" is a report when a heading is a Chapter or a Part.
export function effectiveClass(doc: PMNode, s: Pick<DocSettings, "docClass">): Exclude<DocClass, "auto"> {
  if (s.docClass !== "auto") return s.docClass;
  let chapters = false;
  doc.forEach((block) => {
    chapters ||= holdsChapters(block);
  });
  return chapters ? "report" : "article";
}

// Whether a top-level block is or holds a Chapter or Part heading (no
// heading stands inside a text block).
const holdsChapters = blockHolds(
  (node) => node.type.name === "heading" && /^(Chapter|Part)/.test(headingLayout(node.attrs)),
  (node) => !node.isTextblock,
);

/// Layouts offered for the document, in the order of the master list.
export function availableLayouts(doc: PMNode, s: Pick<DocSettings, "docClass" | "modules">): string[] {
  const wanted = new Set<string>(["Standard", ...classLayouts[effectiveClass(doc, s)]]);
  for (const id of s.modules) for (const l of documentModules.find((m) => m.id === id)?.layouts ?? []) wanted.add(l);
  return masterLayouts.filter((l) => wanted.has(l));
}

/// A theorem kind the document declares itself.
export interface OwnTheoremKind {
  tex: string;
  label: string;
  he: string;
  ar: string;
  body: BodyStyle;
  labelFont: LabelStyle;
  numbered: boolean;
  sharesWith: string | null;
}

const theoremStyles: Record<string, { body: BodyStyle; labelFont: LabelStyle }> = {
  plain: { body: "italic", labelFont: "bold" },
  definition: { body: "upright", labelFont: "bold" },
  remark: { body: "upright", labelFont: "italic" },
};

/// Theorem kinds declared by `\newtheorem` lines in a macros text.
export function theoremKindsIn(text: string): OwnTheoremKind[] {
  if (!text.includes("\\newtheorem")) return [];
  const styles = [...text.matchAll(/\\theoremstyle\s*\{([^}]*)\}/g)].map((m) => ({ at: m.index!, style: m[1].trim() }));
  const builtIn = new Set(theoremKinds.map((k) => k.layout));
  const seen = new Set<string>();
  const out: OwnTheoremKind[] = [];
  for (const m of text.matchAll(/\\newtheorem(\*?)\s*\{([^}]*)\}\s*(?:\[([^\]]*)\])?\s*\{([^}]*)\}/g)) {
    const label = m[4].trim();
    if (!label || seen.has(label) || builtIn.has(label)) continue;
    seen.add(label);
    const before = styles.filter((s) => s.at < m.index!).pop();
    const style = theoremStyles[before?.style ?? "plain"] ?? theoremStyles.plain;
    out.push({
      tex: m[2].trim(), label, he: label, ar: label, ...style,
      numbered: m[1] !== "*", sharesWith: m[3] !== undefined ? m[3].trim() : null,
    });
  }
  return out;
}

const ownKindsCache = new WeakMap<PMNode, OwnTheoremKind[]>();

/// The document's own theorem kinds, from the text of its macros blocks.
export function ownTheoremKinds(doc: PMNode): OwnTheoremKind[] {
  let kinds = ownKindsCache.get(doc);
  if (!kinds) {
    const texts: string[] = [];
    doc.descendants((node) => {
      if (node.type.name === "macros") {
        texts.push(node.textContent);
        return false;
      }
      return true;
    });
    kinds = theoremKindsIn(texts.join("\n"));
    ownKindsCache.set(doc, kinds);
  }
  return kinds;
}

/// The kind a layout name stands for (a trailing "*" is the starred form):
/// a built-in kind first, then one of the document's own by label.
export function layoutKind(layout: string, own: readonly OwnTheoremKind[]): { kind: TheoremKind | OwnTheoremKind; starred: boolean } | null {
  const starred = layout.endsWith("*");
  const name = starred ? layout.slice(0, -1) : layout;
  const kind = theoremKinds.find((k) => k.layout === name) ?? own.find((k) => k.label === name);
  return kind ? { kind, starred } : null;
}

/// The colour keys of the page look, each with the setting it reads.
export const colorKeys = [
  ["formula", "formulaColor"], ["heading", "headingColor"], ["table", "tableColor"], ["note", "noteColor"],
] as const;

/// A colour setting as it counts: a named colour (a word of lower-case
/// letters), or null for anything else. The page and the LaTeX export both
/// read colours through this, so they never disagree on one.
export function countedColor(v: unknown): string | null {
  return typeof v === "string" && /^[a-z]+$/.test(v) ? v : null;
}

export const blockSpaceKinds: readonly BlockSpaceKind[] = ["paragraph", "heading", "formula", "figure"];

/// The kinds of `blockSpace` that count: a number of lines from 0 to 3.
/// A kind left out keeps the program's own spacing.
export function countedBlockSpace(space: BlockSpace | null | undefined): BlockSpace {
  const out: BlockSpace = {};
  for (const kind of blockSpaceKinds) {
    const v = space?.[kind];
    if (typeof v === "number" && Number.isFinite(v) && v >= 0 && v <= 3) out[kind] = v;
  }
  return out;
}
