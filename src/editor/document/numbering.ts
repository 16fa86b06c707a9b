/// The numbers of a document as LaTeX will print them: headings (with the
/// letters of an appendix), theorem-like paragraphs, equations line by
/// line, figures, tables, programs, algorithms and footnotes, and the
/// labels they resolve for references. Pure: one walk over the document
/// gives the whole state; whatever draws a number reads it from here.
import type { Node as PMNode } from "prosemirror-model";
import { layoutKind, ownTheoremKinds, type OwnTheoremKind } from "./derived";
import { headingLayout, isSubequations, type SubequationsGroup } from "./schema";
import { readSettings } from "./settings";
import { headingLevelNames, type TheoremKind } from "./tables";
import { textLanguage } from "./direction";
import { referenceText } from "./referenceTexts";

export type EntryKind = "heading" | "reasoning" | "equation" | "figure" | "table" | "listing" | "algorithm" | "footnote";

/// One numbered or listed item. `number` is null for an item listed
/// without a number (an unnumbered heading in the contents).
export interface CounterEntry {
  pos: number;
  kind: EntryKind;
  word: string;
  number: string | null;
  /// Equations: one text per line, empty for a line without a number.
  numbers?: string[];
  text: string;
  label: string | null;
  /// Headings: 0 Part … 6 Subparagraph.
  level?: number;
}

/// The counter values at one point of the document.
export interface Counters {
  /// Heading counters by level, 0 Part … 6 Subparagraph.
  sections: number[];
  equation: number;
  reasoning: number;
  figure: number;
  table: number;
  listing: number;
  algorithm: number;
  footnote: number;
  /// Counters of theorem environments that count on their own, by environment.
  own: Record<string, number>;
  /// Whether `\appendix` has been passed: the first component is a letter.
  appendix: boolean;
}

/// What a label resolves to.
export interface LabelTarget {
  pos: number;
  kind: EntryKind;
  word: string;
  number: string;
  text: string;
}

/// The state of the counters plugin.
export interface CounterState {
  entries: CounterEntry[];
  /// Position of a numbered node → its number.
  byPos: Map<number, string>;
  byLabel: Map<string, LabelTarget>;
  /// Labels on figures, tables and programs whose caption has no number.
  unnumberedLabels: Set<string>;
  /// Targets of references that have no number, in document order, each once.
  unresolved: string[];
  from: Counters;
  end: Counters;
  /// How many references lost their number in the last change.
  lost: number;
}

/// Counter values for a document that starts from nothing.
export function zeroCounters(): Counters {
  return {
    sections: [0, 0, 0, 0, 0, 0, 0], equation: 0, reasoning: 0, figure: 0, table: 0, listing: 0, algorithm: 0,
    footnote: 0, own: {}, appendix: false,
  };
}

const copyCounters = (c: Counters): Counters => ({ ...c, sections: [...c.sections], own: { ...c.own } });

const letters = (n: number): string => {
  let s = "";
  let k = n;
  while (k > 0) {
    s = String.fromCharCode(65 + ((k - 1) % 26)) + s;
    k = Math.floor((k - 1) / 26);
  }
  return s || "0";
};

const rowEnvironments = /^\s*\\begin\{(aligned|alignedat|gathered|cases|split|multline|flalign|array)\*?\}/;

/// The rows of a displayed formula: the body of one row environment
/// (`aligned`, `multline`, an `array` of the columns `rcl` …) or the whole
/// text, cut at every `\\` outside braces and nested environments, trimmed.
/// An array of other columns is a matrix drawn as one line.
export function splitFormulaRows(tex: string): string[] {
  let body = tex.trim();
  const env = rowEnvironments.exec(body);
  if (env && (env[1] !== "array" || /^\s*(\[[a-z]\])?\s*\{\s*r\s*c\s*l\s*\}/.test(body.slice(env[0].length)))) {
    const end = new RegExp(`\\\\end\\{${env[1]}\\*?\\}\\s*$`).exec(body);
    if (end) {
      body = body.slice(env[0].length, end.index);
      // The column argument of array and alignedat, and an optional [t].
      body = body.replace(/^\s*(\[[a-z]\])?\s*(\{[^{}]*\})?/, "");
    }
  }
  const rows: string[] = [];
  let depth = 0;
  let at = 0;
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c === "\\") {
      if (body.startsWith("\\begin", i)) depth++;
      else if (body.startsWith("\\end", i)) depth--;
      else if (body[i + 1] === "\\" && depth === 0) {
        rows.push(body.slice(at, i).trim());
        at = i + 2;
      }
      i++;
      continue;
    }
    if (c === "{") depth++;
    else if (c === "}") depth--;
  }
  rows.push(body.slice(at).trim());
  return rows;
}

const isMultline = (tex: string) => /^\s*\\begin\{multline\*?\}/.test(tex);

/// Which rows of a numbered formula take a number: every row but those in
/// `unnumbered` (row indices from 0) and, in a `multline`, all but the last.
/// The editor's numbers and the exported LaTeX both follow it.
export function numberedRows(tex: string, unnumbered: readonly number[] = []): boolean[] {
  const rows = splitFormulaRows(tex);
  const skip = new Set(unnumbered);
  const multline = isMultline(tex);
  return rows.map((_, i) => !skip.has(i) && !(multline && i !== rows.length - 1));
}

/// The `unnumbered` attribute of a formula as a list of row indices.
export function unnumberedOf(attrs: Record<string, unknown>): number[] {
  return Array.isArray(attrs.unnumbered) ? attrs.unnumbered.filter((i): i is number => Number.isInteger(i) && i >= 0) : [];
}

/// The text of a formula's own `\tag{…}` (or `\tag*{…}`), or null when it
/// has none.
export function ownTag(tex: string): string | null {
  const m = /\\tag\*?\s*\{([^{}]*)\}/.exec(tex);
  return m ? m[1].trim() : null;
}

/// The labels of a formula's rows (`rowLabels`): one entry per row, null
/// for a row without one; anything else stored there is no label.
export function rowLabelsOf(attrs: Record<string, unknown>): (string | null)[] {
  return Array.isArray(attrs.rowLabels) ? attrs.rowLabels.map((l) => (typeof l === "string" && l.trim() ? l.trim() : null)) : [];
}

/// The group of subequations a node stands in, or null.
export function subequationsOf(node: PMNode): SubequationsGroup | null {
  return node.type.name === "math_display" && isSubequations(node.attrs.subequations) ? node.attrs.subequations : null;
}

/// Whether the displayed formula at `index` of `parent` continues the group
/// of subequations of the block just before it (the same group, with
/// nothing between them); the first formula of a group opens it.
export function continuesSubequations(parent: PMNode, index: number): boolean {
  const here = index < parent.childCount ? subequationsOf(parent.child(index)) : null;
  const before = index > 0 ? subequationsOf(parent.child(index - 1)) : null;
  return here !== null && before !== null && before.group === here.group;
}

/// Where each group of subequations among `blocks` (siblings, and the
/// children of each, at every depth) opens and closes: the formula that
/// opens a group maps to `opens` true, the one that closes it to `closes`
/// true (one formula alone does both). Formulas outside groups are absent.
export function subequationsEdges(blocks: readonly PMNode[]): Map<PMNode, { opens: boolean; closes: boolean; label: string | null }> {
  const edges = new Map<PMNode, { opens: boolean; closes: boolean; label: string | null }>();
  const walk = (list: readonly PMNode[]) => {
    let open: SubequationsGroup | null = null;
    list.forEach((node, i) => {
      const group = subequationsOf(node);
      if (group) {
        const opens = open === null || open.group !== group.group;
        const next = i + 1 < list.length ? subequationsOf(list[i + 1]) : null;
        const closes = next === null || next.group !== group.group;
        edges.set(node, { opens: opens || (edges.get(node)?.opens ?? false), closes: closes || (edges.get(node)?.closes ?? false), label: group.label });
        open = closes ? null : group;
      } else {
        open = null;
        const children: PMNode[] = [];
        node.forEach((c) => children.push(c));
        if (children.length && !node.isTextblock) walk(children);
      }
    });
  };
  walk(blocks);
  return edges;
}

/// Whether a float has a caption: its caption holds text, or it is not
/// marked uncaptioned and is numbered.
function floatCaptioned(node: PMNode): boolean {
  const caption = node.firstChild?.type.name === "caption" ? node.firstChild.textContent.trim() : "";
  return caption !== "" || (node.attrs.captioned !== false && node.attrs.numbered !== false);
}

const floatKinds: Record<string, { kind: EntryKind; word: string }> = {
  figure: { kind: "figure", word: "Figure" },
  table_float: { kind: "table", word: "Table" },
};

/// Counters `setcounter` can set, beyond the heading levels.
const plainCounters: Record<string, keyof Omit<Counters, "sections" | "own" | "appendix">> = {
  equation: "equation", figure: "figure", table: "table", footnote: "footnote", lstlisting: "listing", algorithm: "algorithm",
};

function reasoningText(node: PMNode, word: string): string {
  const title = typeof node.attrs.title === "string" ? node.attrs.title.trim() : "";
  const text = node.textContent.trim();
  return `${word} — ${title || (text ? [...text].slice(0, 40).join("") : "empty")}`;
}

/// The text an entry of `kind` named `word` takes from its node, as the
/// count gives it: a heading's short title or its text ("Untitled"), a
/// theorem-like paragraph's word and title or first words, a float's
/// caption, a footnote's text; an equation keeps `was` (its formula's text,
/// which no typing in a text block changes), and so does a contents entry
/// (its text is its own attribute).
export function entryTextOf(node: PMNode, kind: EntryKind, word: string, was: string): string {
  if (node.type.name === "contentsentry") return was;
  switch (kind) {
    case "heading":
      return (typeof node.attrs.short === "string" && node.attrs.short.trim()) || node.textContent.trim() || "Untitled";
    case "reasoning":
      return reasoningText(node, word);
    case "figure":
    case "table":
    case "listing":
    case "algorithm":
      return node.firstChild?.type.name === "caption" ? node.firstChild.textContent.trim() : "";
    case "footnote":
      return node.textContent.trim();
    case "equation":
      return was;
  }
}

/// Counts the numbers of a document, from the given starting values (all
/// zero when absent). A reference's label is looked up in this document;
/// labels it lacks are unresolved (a notebook's labels are the caller's).
export function countNumbers(doc: PMNode, start: Counters = zeroCounters()): CounterState {
  const settings = readSettings(doc.attrs);
  const numberDepth = Math.min(4, settings.numberDepth);
  const own = ownTheoremKinds(doc);
  const c = copyCounters(start);
  const entries: CounterEntry[] = [];
  const byPos = new Map<number, string>();
  const byLabel = new Map<string, LabelTarget>();
  const unnumberedLabels = new Set<string>();
  const refs: string[] = [];

  const numberOf = (kind: EntryKind, pos: number, word: string, number: string, text: string, label: unknown, extra: Partial<CounterEntry> = {}) => {
    const l = typeof label === "string" && label ? label : null;
    entries.push({ pos, kind, word, number, text, label: l, ...extra });
    byPos.set(pos, number);
    if (l && !byLabel.has(l)) byLabel.set(l, { pos, kind, word, number, text });
  };

  const heading = (pos: number, level: number, starred: boolean, listed: boolean, text: string, label: unknown) => {
    const word = headingLevelNames[level] ?? "Section";
    if (starred || level > 5) {
      if (starred && listed && level <= 5) entries.push({ pos, kind: "heading", word, number: null, text, label: null, level });
      return;
    }
    if (level > numberDepth) {
      entries.push({ pos, kind: "heading", word, number: null, text, label: null, level });
      return;
    }
    c.sections[level]++;
    for (let d = level + 1; d < 7; d++) c.sections[d] = 0;
    const first = level === 0 ? 0 : 1;
    const parts: string[] = [];
    for (let d = first; d <= level; d++) {
      if (d < level && c.sections[d] === 0 && parts.length === 0) continue;
      const n = c.sections[d];
      parts.push(parts.length === 0 && c.appendix ? letters(n) : String(n));
    }
    numberOf("heading", pos, word, parts.join("."), text, label, { level });
  };

  // The previous top-level block that is not a displayed formula, to tell
  // whether a theorem-like paragraph continues a group.
  let previousTop: PMNode | null = null;

  // The shared number of the group of subequations being counted, and how
  // many of its rows have a letter so far.
  let subParent = 0;
  let subRows = 0;

  doc.descendants((node, pos, parent, index) => {
    const t = node.type.name;
    const topLevel = parent === doc;
    if (t === "heading") {
      const layout = headingLayout(node.attrs);
      const text = (typeof node.attrs.short === "string" && node.attrs.short.trim()) || node.textContent.trim() || "Untitled";
      heading(pos, Number(node.attrs.level) || 0, layout.endsWith("*"), node.attrs.contents === true, text, node.attrs.label);
    } else if (t === "contentsentry") {
      const level = headingLevelNames.indexOf(String(node.attrs.layout) as (typeof headingLevelNames)[number]);
      entries.push({ pos, kind: "heading", word: String(node.attrs.layout), number: null, text: String(node.attrs.text ?? ""), label: null, level: level < 0 ? 3 : level });
    } else if (t === "paragraph") {
      const layout = String(node.attrs.layout);
      const found = layoutKind(layout, own);
      const continues = topLevel && previousTop?.type.name === "paragraph" && previousTop.attrs.layout === layout && !node.attrs.opens && !node.attrs.label;
      if (found && !found.starred && found.kind.numbered && !continues) {
        const kind = found.kind as TheoremKind | OwnTheoremKind;
        const tex = kind.tex;
        const word = "layout" in kind ? kind.layout : kind.label;
        const declared = own.find((k) => k.tex === tex);
        let n: number;
        if (declared && declared.sharesWith === null) n = c.own[tex] = (c.own[tex] ?? 0) + 1;
        else if (settings.numberByKind) n = c.own[tex] = (c.own[tex] ?? 0) + 1;
        else n = ++c.reasoning;
        numberOf("reasoning", pos, word, String(n), reasoningText(node, word), node.attrs.label);
      }
    } else if (t === "setcounter") {
      const value = Number(node.attrs.value);
      if (Number.isFinite(value) && String(node.attrs.value).trim() !== "") {
        const name = String(node.attrs.counter);
        const level = headingLevelNames.findIndex((l) => l.toLowerCase() === name);
        if (level >= 0) c.sections[level] = Math.trunc(value);
        else if (name === "theorem") {
          if (settings.numberByKind) c.own.thm = Math.trunc(value);
          else c.reasoning = Math.trunc(value);
        } else if (name in plainCounters) c[plainCounters[name]] = Math.trunc(value);
      }
    } else if (t === "appendix") {
      c.sections = [0, 0, 0, 0, 0, 0, 0];
      c.appendix = true;
    } else if (t === "math_display") {
      const tex = String(node.attrs.tex ?? "");
      // Subequations share the number their group steps to, as LaTeX's
      // subequations environment does even when nothing in it is numbered;
      // each numbered row adds a letter, and the counter goes on from the
      // shared number after the group.
      const group = subequationsOf(node);
      if (group && !(parent && continuesSubequations(parent, index))) {
        subParent = ++c.equation;
        subRows = 0;
        const l = group.label?.trim();
        if (l && !byLabel.has(l)) byLabel.set(l, { pos, kind: "equation", word: "Equation", number: String(subParent), text: tex.trim() || "empty equation" });
      }
      // A formula with its own tag shows that tag (the renderer draws it) in
      // place of a number and counts nothing, as LaTeX does; its label names
      // the tag.
      const tag = splitFormulaRows(tex).length === 1 ? ownTag(tex) : null;
      if (tag !== null) {
        const l = typeof node.attrs.label === "string" ? node.attrs.label.trim() : "";
        if (l && !byLabel.has(l)) byLabel.set(l, { pos, kind: "equation", word: "Equation", number: tag, text: tex.trim() });
      } else if (node.attrs.numbered === true) {
        const next = group ? () => String(subParent) + letters(++subRows).toLowerCase() : () => String(++c.equation);
        // Lines the program broke a formula into to fit its column share its one number.
        const numbers = node.attrs.autoBroken === true ? [next()] : numberedRows(tex, unnumberedOf(node.attrs)).map((on) => (on ? next() : ""));
        const first = numbers.find((n) => n !== "");
        // A row's own label names that row's number; the formula's label
        // names its first.
        rowLabelsOf(node.attrs).forEach((l, i) => {
          if (l && numbers[i] && !byLabel.has(l)) byLabel.set(l, { pos, kind: "equation", word: "Equation", number: numbers[i], text: tex.trim() || "empty equation" });
        });
        if (first) numberOf("equation", pos, "Equation", first, tex.trim() || "empty equation", node.attrs.label, { numbers });
      }
    } else if (t in floatKinds || t === "code_float") {
      const { kind, word } = t === "code_float"
        ? node.attrs.kind === "algorithm" ? { kind: "algorithm" as const, word: "Algorithm" } : { kind: "listing" as const, word: "Listing" }
        : floatKinds[t];
      const caption = node.firstChild?.type.name === "caption" ? node.firstChild.textContent.trim() : "";
      if (node.attrs.numbered !== false && floatCaptioned(node)) {
        const n = ++c[kind as "figure" | "table" | "listing" | "algorithm"];
        numberOf(kind, pos, word, String(n), caption, node.attrs.label);
      } else if (typeof node.attrs.label === "string" && node.attrs.label) {
        unnumberedLabels.add(node.attrs.label);
      }
    } else if (t === "footnote") {
      numberOf("footnote", pos, "Footnote", String(++c.footnote), node.textContent.trim(), null);
    } else if (t === "ref") {
      refs.push(String(node.attrs.target ?? ""));
    }
    if (topLevel && t !== "math_display") previousTop = node;
    return true;
  });

  const unresolved: string[] = [];
  for (const target of refs) if (!byLabel.has(target) && !unresolved.includes(target)) unresolved.push(target);
  return { entries, byPos, byLabel, unnumberedLabels, unresolved, from: copyCounters(start), end: c, lost: 0 };
}

/// How many references of `doc` had a number under `before` and have none under `after`.
export function lostReferences(doc: PMNode, before: CounterState, after: CounterState): number {
  let lost = 0;
  doc.descendants((node) => {
    if (node.type.name !== "ref") return true;
    const target = String(node.attrs.target ?? "");
    if (before.byLabel.has(target) && !after.byLabel.has(target)) lost++;
    return false;
  });
  return lost;
}

// ---------------------------------------------------------------- showing references

/// What a reference shows: its text, whether it is missing ("??"), and the
/// hover text that says where it goes or why it shows nothing.
export interface ReferenceView {
  text: string;
  number: string | null;
  missing: boolean;
  hover: string;
}

/// The pages a reference is shown with: the page of a position, and the
/// page the reference itself is on (null when not known).
export interface ReferencePages {
  of(pos: number): number | null;
  here: number | null;
}

/// Where a target lies from the reference's page, in words: "on this
/// page", "on the next page", "on the previous page", else "on page" and
/// its number; null unless both pages are known.
function pagePhrase(target: number | null, here: number | null): string | null {
  if (target === null || here === null) return null;
  if (target === here) return referenceText("thisPage");
  if (target === here + 1) return referenceText("nextPage");
  if (target === here - 1) return referenceText("previousPage");
  return referenceText("onPage", { page: target });
}

/// The text of a reference by its kind: "labelonly" the label, "eqref" the
/// number in parentheses, "autoref" the word and number, "nameref" the
/// target's text, "pageref" the target's page, "vpageref" where the target
/// lies from the reference's page in words, "vref" the number followed by
/// those words (the number alone while the pages are not known), and the
/// others the number. Page references need the pages the editor laid out
/// (`pages`): without them, or without the target's page, "pageref" and
/// "vpageref" show "??". `held` names the key held to follow a reference
/// ("Ctrl", "⌘" on a Mac).
export function referenceView(ref: PMNode, state: CounterState, pages?: ReferencePages, held = "Ctrl"): ReferenceView {
  const label = String(ref.attrs.target ?? "");
  const kind = String(ref.attrs.kind ?? "ref");
  const target = state.byLabel.get(label);
  const why = target
    ? referenceText("goTo", { label, held })
    : state.unnumberedLabels.has(label) ? referenceText("noNumber", { label }) : referenceText("noLabel", { label });
  if (kind === "labelonly") return { text: label, number: target?.number ?? null, missing: false, hover: why };
  let text: string | null = null;
  if (target) {
    const page = pages?.of(target.pos) ?? null;
    const phrase = pagePhrase(page, pages?.here ?? null);
    switch (kind) {
      case "eqref": text = `(${target.number})`; break;
      case "autoref": text = `${target.word} ${target.number}`; break;
      case "nameref": text = target.text || null; break;
      case "pageref": text = page === null ? null : String(page); break;
      case "vpageref": text = phrase; break;
      case "vref": text = phrase === null ? target.number : `${target.number} ${phrase}`; break;
      default: text = target.number;
    }
  }
  if (text === null) return { text: referenceText("missing"), number: target?.number ?? null, missing: true, hover: why };
  return { text, number: target?.number ?? null, missing: false, hover: why };
}

/// The label of a theorem-like paragraph as drawn: the kind's word in the
/// paragraph's language, a space and the number when it has one, its title
/// in parentheses when it has one, and "."; a proof shows its title, else
/// its word, and ".".
export function reasoningLabel(node: PMNode, number: string | null, own: readonly OwnTheoremKind[] = []): string {
  const found = layoutKind(String(node.attrs.layout), own);
  const lang = textLanguage(node.textContent);
  const kind = found?.kind;
  const english = kind ? ("layout" in kind ? kind.layout : kind.label) : String(node.attrs.layout);
  const word = kind ? (lang === "he" ? kind.he : lang === "ar" ? kind.ar : english) : english;
  const title = typeof node.attrs.title === "string" ? node.attrs.title.trim() : "";
  if (kind?.tex === "proof") return `${title || word}.`;
  return `${word}${number ? " " + number : ""}${title ? ` (${title})` : ""}.`;
}
