/// Where a search looks in a document and what it finds there: the texts
/// a search reads (running text with its inline objects, the LaTeX of
/// formulas, the titles and notes of program listings, the drawn names of
/// theorem-like paragraphs), and the matches their runs become. The walk
/// and the matching are apart so that the runs can come from elsewhere (a
/// worker that may be stopped) and still make the same matches.
import type { Node as PMNode } from "prosemirror-model";
import { layoutKind, ownTheoremKinds } from "../document/derived";
import { normaliseCodeHead } from "../document/schema";
import { matchTextRuns, matcherOf, type Matcher, type SearchOptions, type TextRun } from "./matching";

/// The character that stands for each inline object in a block's flat text.
export const OBJECT_CHAR = "\uFFFC";

/// The field of a program listing's head.
export type HeadField = "title" | "note";

/// One match in the document, from–to in document positions. A formula
/// match lies in the LaTeX of the atom at from–to; a head match in the title
/// or note of the listing at from–to; a drawn match is the drawn name of
/// the block at from–to.
export interface SearchMatch {
  readonly from: number;
  readonly to: number;
  readonly formula?: { readonly at: number; readonly length: number; readonly groups: readonly (string | undefined)[]; readonly text: string };
  readonly head?: { readonly field: HeadField; readonly at: number; readonly length: number };
  readonly drawn?: true;
  readonly groups?: readonly (string | undefined)[];
  readonly text?: string;
}

/// A text the search reads, with what its runs become.
export type SearchUnit =
  | { readonly kind: "text"; readonly text: string; readonly starts: readonly number[]; readonly ends: readonly number[] }
  | { readonly kind: "formula"; readonly text: string; readonly from: number; readonly to: number }
  | { readonly kind: "head"; readonly text: string; readonly field: HeadField; readonly from: number; readonly to: number }
  | { readonly kind: "drawn"; readonly text: string; readonly from: number; readonly to: number };

/// Node types whose content the search leaves out.
const leftOut = new Set(["macros", "bibliography"]);

const formulaTex = (node: PMNode): string | null => (node.isAtom && typeof node.attrs.tex === "string" ? node.attrs.tex : null);

/// The drawn names a block can show: the English and Hebrew word of its
/// theorem-like kind; none for any other block.
function drawnNames(node: PMNode, doc: PMNode): string[] {
  if (node.type.name !== "paragraph") return [];
  const found = layoutKind(String(node.attrs.layout ?? ""), ownTheoremKinds(doc));
  if (!found) return [];
  const kind = found.kind;
  const english = "layout" in kind ? kind.layout : kind.label;
  return [english, kind.he].filter((n, i, all) => n && all.indexOf(n) === i);
}

/// The texts a search reads in a document, in document order, under the
/// scope of `within` (nodes wholly outside it are skipped; a formula is
/// read when it lies inside it). The macros block and the bibliography are
/// left out with their contents.
export function searchUnits(doc: PMNode, within?: { from: number; to: number }): SearchUnit[] {
  const units: SearchUnit[] = [];
  const inScope = (from: number, to: number) => !within || (from >= within.from && to <= within.to);
  const outside = (from: number, to: number) => !!within && (to <= within.from || from >= within.to);

  const block = (node: PMNode, pos: number) => {
    const end = pos + node.nodeSize;
    // A block's drawn name and its head count only when the whole block is in scope.
    const whole = inScope(pos, end);
    if (whole) for (const name of drawnNames(node, doc)) units.push({ kind: "drawn", text: name, from: pos, to: end });
    if (whole && node.type.name === "code_block") {
      const head = normaliseCodeHead(node.attrs.head);
      if (head?.title) units.push({ kind: "head", field: "title", text: head.title, from: pos, to: end });
      if (head?.note) units.push({ kind: "head", field: "note", text: head.note, from: pos, to: end });
    }
    flat(node, pos + 1);
  };

  // A block's flat text: every text character with its position, each
  // inline object one object character; a formula's LaTeX and the
  // content of an inline node with content are read on their own.
  const flat = (parent: PMNode, start: number) => {
    let text = "";
    const starts: number[] = [];
    const ends: number[] = [];
    parent.forEach((child, offset) => {
      const at = start + offset;
      if (child.isText) {
        const s = child.text ?? "";
        text += s;
        for (let i = 0; i < s.length; i++) {
          starts.push(at + i);
          ends.push(at + i + 1);
        }
        return;
      }
      text += OBJECT_CHAR;
      starts.push(at);
      ends.push(at + child.nodeSize);
      const tex = formulaTex(child);
      if (tex !== null) {
        if (inScope(at, at + child.nodeSize)) units.push({ kind: "formula", text: tex, from: at, to: at + child.nodeSize });
      } else if (child.content.size > 0 && !leftOut.has(child.type.name)) {
        if (child.inlineContent) flat(child, at + 1);
        else walk(child, at + 1);
      }
    });
    if (text !== "") units.push({ kind: "text", text, starts, ends });
  };

  const walk = (parent: PMNode, start: number) => {
    parent.forEach((node, offset) => {
      const pos = start + offset;
      const end = pos + node.nodeSize;
      if (outside(pos, end) || leftOut.has(node.type.name)) return;
      if (node.isTextblock) return block(node, pos);
      const tex = formulaTex(node);
      if (tex !== null) {
        if (inScope(pos, end)) units.push({ kind: "formula", text: tex, from: pos, to: end });
        return;
      }
      if (node.isAtom) return;
      walk(node, pos + 1);
    });
  };

  walk(doc, 0);
  return units;
}

/// The matches that the runs found in each unit make, sorted by their
/// start: text runs are kept only inside the scope; a drawn name with any
/// run gives one drawn match.
export function assembleMatches(units: readonly SearchUnit[], runs: readonly (readonly TextRun[])[], within?: { from: number; to: number }): SearchMatch[] {
  const out: SearchMatch[] = [];
  units.forEach((unit, i) => {
    const found = runs[i] ?? [];
    if (found.length === 0) return;
    switch (unit.kind) {
      case "text":
        for (const r of found) {
          const from = unit.starts[r.at];
          const to = unit.ends[r.at + r.length - 1];
          if (within && (from < within.from || to > within.to)) continue;
          out.push({ from, to, groups: r.groups, text: r.text });
        }
        return;
      case "formula":
        for (const r of found) out.push({ from: unit.from, to: unit.to, formula: { at: r.at, length: r.length, groups: r.groups, text: r.text }, groups: r.groups, text: r.text });
        return;
      case "head":
        for (const r of found) out.push({ from: unit.from, to: unit.to, head: { field: unit.field, at: r.at, length: r.length }, groups: r.groups, text: r.text });
        return;
      case "drawn":
        if (!out.some((m) => m.drawn && m.from === unit.from)) out.push({ from: unit.from, to: unit.to, drawn: true, text: found[0].text });
        return;
    }
  });
  // A stable sort keeps a node's own matches in their order: a drawn name,
  // then the title's, the note's, and the text inside.
  return out.sort((a, b) => a.from - b.from);
}

/// Every match of a query in a document (`findMatches`): none for an empty
/// query or, in pattern mode, a query that is not a valid pattern.
export function findMatches(doc: PMNode, query: string, options: SearchOptions): SearchMatch[] {
  return findWith(doc, matcherOf(query, options), options.within);
}

/// The matches of a matcher made already.
export function findWith(doc: PMNode, matcher: Matcher, within?: { from: number; to: number }): SearchMatch[] {
  if (matcher.kind === "none" || matcher.kind === "invalid") return [];
  const units = searchUnits(doc, within);
  return assembleMatches(units, units.map((u) => matchTextRuns(u.text, matcher)), within);
}
