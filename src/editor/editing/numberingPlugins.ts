/// The two editor plugins that keep a document's numbers: the counters
/// (headings, equations, theorem-like paragraphs, floats, footnotes and the
/// references that point at them) and the citations. Each keeps its state
/// in a field recomputed from the pure numbering on every change, and hands
/// the numbers to whatever draws them as decorations: the drawing never
/// counts anything itself.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Plugin, PluginKey, TextSelection, type EditorState, type Transaction } from "prosemirror-state";
import { Fragment, Slice } from "prosemirror-model";
import { ReplaceStep } from "prosemirror-transform";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { undo } from "prosemirror-history";
import { countNumbers, entryTextOf, lostReferences, reasoningLabel, referenceView, type CounterEntry, type CounterState, type Counters, type LabelTarget } from "../document/numbering";
import { citationLabel, citationState, citeKeys, entryScript, formatEntry, parseBibtexCached, type CitationState, type CiteStyle } from "../document/citations";
import { BibliographyView, type BibliographySpec, type DrawnEntry } from "./bibliographyView";
import { layoutKind, ownTheoremKinds } from "../document/derived";
import { readSettings, type DocSettings } from "../document/settings";
import { textLanguage } from "../document/direction";
import { toast } from "../notices/notices";
import { entriesOutOfHeadings, pastedEntries } from "../document/contentsEntries";
import { referenceText } from "../document/referenceTexts";
import { changeTouches } from "../document/changeTouches";
import { namedView } from "../document/nodeViewRegistry";
import type { OwnTheoremKind } from "../document/derived";

/// The page of each position that page references need (their targets, and
/// the references that say where a target lies from them), as the laid-out
/// pages put it (position → page from 1); empty where nothing is laid out.
export type TargetPages = ReadonlyMap<number, number>;

export interface CountersPluginState {
  counters: CounterState;
  decorations: DecorationSet;
  /// The document's own theorem kinds the counting used; they hold while no macros block changes.
  own: readonly OwnTheoremKind[];
  /// The pages of the targets of page references, last told under `referencePagesMeta`.
  pages: TargetPages;
}

export interface CitationsPluginState {
  citations: CitationState;
  decorations: DecorationSet;
}

export const countersKey = new PluginKey<CountersPluginState>("tessarel-counters");
export const citationsKey = new PluginKey<CitationsPluginState>("tessarel-citations");

/// The in-page event a double click on a contents entry sends, with {pos}.
export const contentsEntryEvent = "tessarel-contents-entry";

/// The name under which a citation's decoration spec holds the label it shows.
export const citeLabelSpec = "citeLabel";
/// The name under which it holds whether a key of the citation has no entry.
export const citeUnknownSpec = "citeUnknown";

/// The meta under which a transaction hands the counters new starting values.
export const renumberMeta = "tessarel-renumber";

/// The meta under which a transaction hands the counters the pages that
/// page references need (a `TargetPages`), read from the laid-out pages.
export const referencePagesMeta = "tessarel-reference-pages";

const noPages: TargetPages = new Map();

/// The kinds of reference that show a page, and so need their target's;
/// of those, the ones that say where it lies from their own page.
const pageKinds: ReadonlySet<string> = new Set(["pageref", "vpageref", "vref"]);
const placedKinds: ReadonlySet<string> = new Set(["vpageref", "vref"]);

/// The built-in caption names of the floats, by the caption's language.
const captionWords: Record<string, { en: string; he: string; ar: string }> = {
  figure: { en: "Figure", he: "איור", ar: "شكل" },
  table: { en: "Table", he: "טבלה", ar: "جدول" },
  listing: { en: "Listing", he: "רשימה", ar: "قائمة" },
  algorithm: { en: "Algorithm", he: "אלגוריתם", ar: "خوارزمية" },
};

/// Whether a change only typed text where no number can follow from it:
/// every step puts plain text in place of plain text inside one paragraph
/// that is not theorem-like (whose text would be its entry's), wherever that
/// paragraph stands (a title, a list, a table's cell). Deleting a footnote, a
/// reference or a citation along with text is not typing: it renumbers.
export function onlyTypesText(tr: Transaction, own: readonly OwnTheoremKind[] = []): boolean {
  if (!tr.docChanged || tr.storedMarksSet) return false;
  return tr.steps.every((step, i) => {
    if (!(step instanceof ReplaceStep)) return false;
    const { from, to, slice } = step as unknown as { from: number; to: number; slice: Slice };
    if (slice.openStart !== 0 || slice.openEnd !== 0) return false;
    let text = true;
    slice.content.forEach((n) => {
      if (!n.isText) text = false;
    });
    if (!text) return false;
    const doc = tr.docs[i];
    const $from = doc.resolve(from);
    const parent = $from.parent;
    if (parent !== doc.resolve(to).parent || parent.type.name !== "paragraph" || layoutKind(String(parent.attrs.layout), own)) return false;
    let plain = true;
    doc.nodesBetween(from, to, (node) => {
      if (node.isInline && !node.isText) plain = false;
      return plain;
    });
    return plain;
  });
}

/// The label before a numbered float's caption: its own caption word, else
/// the document's for the kind, else the kind's word in the caption's
/// language (its first letter's, else the float's `captionLang`, else the
/// document's), then the number, a colon and a blank ("Figure 1: ").
export function captionLabel(float: PMNode, kind: string, number: string, settings: DocSettings): string {
  return `${captionWord(float, kind, settings)} ${number}: `;
}

/// The word before a float's caption number (see `captionLabel`).
export function captionWord(float: PMNode, kind: string, settings: DocSettings): string {
  const own = typeof float.attrs.captionName === "string" && float.attrs.captionName.trim() ? float.attrs.captionName.trim() : null;
  const named = settings.captionNames?.[kind as "figure"];
  const caption = float.firstChild?.type.name === "caption" ? float.firstChild.textContent : "";
  const given = float.attrs.captionLang;
  const lang: "en" | "he" | "ar" = textLanguage(caption) ?? (given === "he" || given === "en" || given === "ar" ? given : null) ?? (settings.docLanguage === "he" || settings.docLanguage === "ar" ? settings.docLanguage : "en");
  return own ?? named ?? captionWords[kind]?.[lang] ?? captionWords.figure.en;
}

/// The decorations that carry the counters' numbers: `data-number` on every
/// numbered node (with {number, numbers} as the spec of a formula's), the
/// label of theorem-like paragraphs, the caption label of numbered floats,
/// and on every reference its text, its number and why it shows "??". A
/// page reference shows its target's page from `pages` ("??" without one);
/// its decoration's spec names the positions whose pages it needs as
/// `pagesAsked`.
export function counterDecorations(doc: PMNode, counters: CounterState, pages: TargetPages = noPages): DecorationSet {
  const decorations: Decoration[] = [];
  const own = ownTheoremKinds(doc);
  // Reading the settings costs about as much as counting a page: read once.
  const settings = readSettings(doc.attrs);
  decorations.push(...reasoningDecorations(doc, counters, own));
  for (const entry of counters.entries) {
    if (entry.number === null) continue;
    const node = doc.nodeAt(entry.pos);
    if (!node) continue;
    const attrs: Record<string, string> = { "data-number": entry.number };
    decorations.push(Decoration.node(entry.pos, entry.pos + node.nodeSize, attrs, { number: entry.number, numbers: entry.numbers ?? [entry.number] }));
    if (entry.kind === "figure" || entry.kind === "table" || entry.kind === "listing" || entry.kind === "algorithm") {
      const caption = node.firstChild;
      const label = captionDecoration(node, entry, settings);
      if (label) decorations.push(label);
    }
  }
  doc.descendants((node, pos) => {
    if (node.type.name !== "contents") return true;
    decorations.push(contentsDecoration(node, pos, counters, settings));
    return false;
  });
  // Consecutive contents entries in one text block step in, one by one.
  doc.descendants((node, pos) => {
    if (!node.inlineContent) return true;
    let step = 0;
    node.forEach((child, offset) => {
      step = child.type.name === "contentsentry" ? step + 1 : 0;
      if (step > 1) decorations.push(Decoration.node(pos + 1 + offset, pos + 1 + offset + child.nodeSize, { style: `--toc-step: ${step - 1}` }));
    });
    return false;
  });
  doc.descendants((node, pos) => {
    if (node.type.name !== "ref") return true;
    decorations.push(referenceDecoration(node, pos, counters, pages));
    return false;
  });
  return DecorationSet.create(doc, decorations);
}

// The label before a numbered float's caption ("Figure 1: "), marked in
// the decoration's own data so that typing in the caption finds it; null
// without a caption.
function captionDecoration(float: PMNode, entry: CounterEntry, settings: DocSettings): Decoration | null {
  const caption = float.firstChild;
  if (caption?.type.name !== "caption" || entry.number === null) return null;
  const at = entry.pos + 1;
  return Decoration.node(at, at + caption.nodeSize, { "data-caption-number": captionLabel(float, entry.kind, entry.number, settings) }, { caption: true });
}

// A contents list receives its entries: headings within the contents
// depth, or the figures, tables, or programs and algorithms.
function contentsDecoration(node: PMNode, pos: number, counters: CounterState, settings: DocSettings): Decoration {
  const depth = Math.min(5, settings.listDepth);
  const of = String(node.attrs.of);
  const wanted = (e: CounterEntry) =>
    of === "figures" ? e.kind === "figure"
      : of === "tables" ? e.kind === "table"
      : of === "listings" ? e.kind === "listing" || e.kind === "algorithm"
      : e.kind === "heading" && (e.level ?? 0) <= depth;
  const entries = counters.entries.filter(wanted);
  const attrs = { "data-entries": String(entries.length) };
  return Decoration.node(pos, pos + node.nodeSize, attrs, { contents: entries, attrs });
}

// What a reference shows, with its target's word and text kept in the
// decoration's own data.
function referenceDecoration(node: PMNode, pos: number, counters: CounterState, pages: TargetPages): Decoration {
  const view = referenceView(node, counters, { of: (at) => pages.get(at) ?? null, here: pages.get(pos) ?? null });
  const target = counters.byLabel.get(String(node.attrs.target ?? ""));
  const attrs: Record<string, string> = { "data-shown": view.text, title: view.hover };
  if (view.number !== null) attrs["data-number"] = view.number;
  if (view.missing) attrs.class = "missing";
  const kind = String(node.attrs.kind);
  const pagesAsked = target && pageKinds.has(kind) ? (placedKinds.has(kind) ? [target.pos, pos] : [target.pos]) : null;
  const label = String(node.attrs.target ?? "");
  return Decoration.node(pos, pos + node.nodeSize, attrs, { number: view.number, word: target?.word ?? null, text: target?.text ?? null, pagesAsked, attrs, label });
}

/// The theorem-like groups of the top level, as the export writes them: a
/// paragraph of a theorem-like layout opens one, later paragraphs of that
/// layout without a label or `opens` continue it, and displayed formulas
/// between members belong to it. The first member carries the drawn label
/// ("Theorem 2.", "Theorem 2 (Title).", "Proof."), the others the class
/// "reasoning-cont", and a proof's last formula the class "proof-end".
function reasoningDecorations(doc: PMNode, counters: CounterState, own: ReturnType<typeof ownTheoremKinds>): Decoration[] {
  const out: Decoration[] = [];
  const blocks: { node: PMNode; pos: number }[] = [];
  doc.forEach((node, pos) => blocks.push({ node, pos }));
  for (let i = 0; i < blocks.length; i++) {
    const { node, pos } = blocks[i];
    if (node.type.name !== "paragraph" || !layoutKind(String(node.attrs.layout), own)) continue;
    const layout = node.attrs.layout;
    const members = [blocks[i]];
    let j = i + 1;
    for (; j < blocks.length; j++) {
      const b = blocks[j].node;
      if (b.type.name === "paragraph" && b.attrs.layout === layout && !b.attrs.opens && !b.attrs.label) members.push(blocks[j]);
      else if (b.type.name === "math_display") members.push(blocks[j]);
      else break;
    }
    const number = counters.byPos.get(pos) ?? null;
    out.push(Decoration.node(pos, pos + node.nodeSize, { "data-reasoning-label": reasoningLabel(node, number, own) }, { reasoning: true }));
    for (const m of members.slice(1)) {
      if (m.node.type.name === "paragraph") out.push(Decoration.node(m.pos, m.pos + m.node.nodeSize, { class: "reasoning-cont" }));
    }
    const last = members[members.length - 1];
    if (String(layout).replace(/\*$/, "") === "Proof" && last.node.type.name === "math_display")
      out.push(Decoration.node(last.pos, last.pos + last.node.nodeSize, { class: "proof-end" }));
    i = j - 1;
  }
  return out;
}

const announced = new WeakSet<CountersPluginState>();

/// The node types whose change may move a number, a label, a reference's
/// text or a contents list; a macros block may declare theorem kinds.
const countedTypes: ReadonlySet<string> = new Set([
  "heading", "contentsentry", "contents", "setcounter", "appendix", "math_display", "figure", "table_float", "code_float",
  "caption", "footnote", "ref", "macros",
]);

/// Whether a node takes part in the counting: one of the counted types, or
/// a paragraph of a theorem-like layout (built in or one of `own`).
function counted(node: PMNode, own: readonly OwnTheoremKind[]): boolean {
  if (countedTypes.has(node.type.name)) return true;
  return node.type.name === "paragraph" && layoutKind(String(node.attrs.layout), own) !== null;
}

// Whether a block's number depends on the blocks beside it: a theorem-like
// paragraph continues the group before it, a displayed formula its group
// of subequations. Only these make a change next to them count anew; a
// paragraph split beside a heading leaves every number as it was.
function continuable(node: PMNode, own: readonly OwnTheoremKind[]): boolean {
  return node.type.name === "math_display" || (node.type.name === "paragraph" && layoutKind(String(node.attrs.layout), own) !== null);
}

// The counters of a change that counts nothing anew: every position mapped.
function mappedCounters(value: CountersPluginState, tr: Transaction): CountersPluginState {
  const byPos = new Map<number, string>();
  for (const [pos, n] of value.counters.byPos) byPos.set(tr.mapping.map(pos), n);
  const entries = value.counters.entries.map((e) => ({ ...e, pos: tr.mapping.map(e.pos) }));
  const byLabel = new Map([...value.counters.byLabel].map(([l, t]) => [l, { ...t, pos: tr.mapping.map(t.pos) }] as const));
  return {
    counters: { ...value.counters, entries, byPos, byLabel, lost: 0 },
    decorations: withMappedPlaces(value.decorations.map(tr.mapping, tr.doc), tr),
    own: value.own,
    pages: mappedPages(value.pages, tr),
  };
}

// Mapping a decoration keeps its spec: the places the contents lists go to
// and the positions whose pages the page references ask for are mapped
// with the change here, else a press on a contents row, or the page read
// for a reference, would find the place the text had before.
function withMappedPlaces(set: DecorationSet, tr: Transaction): DecorationSet {
  const placed = set.find(undefined, undefined, (spec) => Array.isArray(spec.contents) || Array.isArray(spec.pagesAsked));
  if (placed.length === 0) return set;
  const map = (pos: number) => tr.mapping.map(pos);
  const renewed = placed.map((d) => {
    const spec = d.spec as { contents?: CounterEntry[]; pagesAsked?: number[] | null; attrs: Record<string, string> };
    const next = spec.contents ? { ...spec, contents: spec.contents.map((e) => ({ ...e, pos: map(e.pos) })) } : { ...spec, pagesAsked: spec.pagesAsked!.map(map) };
    return Decoration.node(d.from, d.to, spec.attrs, next);
  });
  return set.remove(placed).add(tr.doc, renewed);
}

// The pages of targets carried through a change: a target keeps its page
// until the pages are read again.
function mappedPages(pages: TargetPages, tr: Transaction): TargetPages {
  if (pages.size === 0) return pages;
  const mapped = new Map<number, number>();
  for (const [pos, page] of pages) {
    const at = tr.mapping.mapResult(pos, 1);
    if (!at.deleted) mapped.set(at.pos, page);
  }
  return mapped;
}

/// The top-level block a change only typed text in, where that text names
/// things but can move no number: every step puts plain text in place of
/// plain text inside one text block, all within one top-level block, and
/// that text block is not a macros block (which declares theorem kinds) nor
/// the caption of a float that is numbered only while its caption holds
/// text. Null for any other change. A heading's, a caption's, a footnote's
/// or a theorem's text then changes its entry's text alone.
export function typedBlock(tr: Transaction): { from: number; to: number } | null {
  if (!tr.docChanged || tr.storedMarksSet || tr.before.attrs !== tr.doc.attrs) return null;
  let index: number | null = null;
  for (let i = 0; i < tr.steps.length; i++) {
    const step = tr.steps[i];
    if (!(step instanceof ReplaceStep)) return null;
    const { from, to, slice } = step as unknown as { from: number; to: number; slice: Slice };
    if (slice.openStart !== 0 || slice.openEnd !== 0) return null;
    let text = true;
    slice.content.forEach((n) => {
      if (!n.isText) text = false;
    });
    if (!text) return null;
    const doc = tr.docs[i];
    const $from = doc.resolve(from);
    const parent = $from.parent;
    if (parent !== doc.resolve(to).parent || !parent.inlineContent || $from.depth === 0) return null;
    for (let d = $from.depth; d > 0; d--) if ($from.node(d).type.name === "macros") return null;
    if (parent.type.name === "caption") {
      const float = $from.node($from.depth - 1);
      if (float.attrs.captioned === false && float.attrs.numbered !== false) return null;
    }
    let plain = true;
    doc.nodesBetween(from, to, (node) => {
      if (node.isInline && !node.isText) plain = false;
      return plain;
    });
    if (!plain) return null;
    const at = $from.index(0);
    if (index !== null && index !== at) return null;
    index = at;
  }
  if (index === null) return null;
  let from = 0;
  for (let i = 0; i < index; i++) from += tr.doc.child(i).nodeSize;
  return { from, to: from + tr.doc.child(index).nodeSize };
}

// The counters after text typed in one top-level block (`typedBlock`): the
// numbers mapped, the texts of the entries in that block read anew, and of
// the decorations only those that show such a text (contents lists,
// references to a label whose text changed) or read the typed text's
// language (a caption's word, a theorem's label) made again.
function retypedCounters(value: CountersPluginState, tr: Transaction, block: { from: number; to: number }): CountersPluginState {
  const mapped = mappedCounters(value, tr);
  const doc = tr.doc;
  const settings = readSettings(doc.attrs);
  const relabelled = new Set<string>();
  let retexted = false;
  const entries = mapped.counters.entries.map((e) => {
    if (e.pos < block.from || e.pos >= block.to) return e;
    const node = doc.nodeAt(e.pos);
    const text = node ? entryTextOf(node, e.kind, e.word, e.text) : e.text;
    if (text === e.text) return e;
    retexted = true;
    if (e.label) relabelled.add(e.label);
    return { ...e, text };
  });
  let byLabel = mapped.counters.byLabel;
  if (relabelled.size > 0) {
    const renamed = new Map<string, LabelTarget>(byLabel);
    for (const e of entries) {
      const target = e.label && relabelled.has(e.label) ? renamed.get(e.label) : undefined;
      if (target && target.pos === e.pos && target.text !== e.text) renamed.set(e.label!, { ...target, text: e.text });
    }
    byLabel = renamed;
  }
  const counters: CounterState = { ...mapped.counters, entries, byLabel };
  let set = mapped.decorations;
  const stale: Decoration[] = [];
  const fresh: Decoration[] = [];
  const renew = (old: Decoration, made: Decoration | null) => {
    if (made && sameDecoration(old, made)) return;
    stale.push(old);
    if (made) fresh.push(made);
  };
  for (const e of entries) {
    if (e.pos < block.from || e.pos >= block.to || e.number === null) continue;
    if (e.kind !== "figure" && e.kind !== "table" && e.kind !== "listing" && e.kind !== "algorithm") continue;
    const float = doc.nodeAt(e.pos);
    if (!float) continue;
    for (const old of set.find(e.pos + 1, e.pos + 1 + (float.firstChild?.nodeSize ?? 0), (spec) => spec.caption === true)) renew(old, captionDecoration(float, e, settings));
  }
  const top = doc.nodeAt(block.from);
  if (top) {
    for (const old of set.find(block.from, block.to, (spec) => spec.reasoning === true)) {
      if (old.from !== block.from) continue;
      renew(old, Decoration.node(block.from, block.to, { "data-reasoning-label": reasoningLabel(top, counters.byPos.get(block.from) ?? null, value.own) }, { reasoning: true }));
    }
  }
  if (retexted) {
    for (const old of set.find(undefined, undefined, (spec) => Array.isArray(spec.contents))) {
      const node = doc.nodeAt(old.from);
      if (node) renew(old, contentsDecoration(node, old.from, counters, settings));
    }
  }
  if (relabelled.size > 0) {
    // Found by the label in their spec: finding each reference's node would cost a walk along the top level.
    for (const old of set.find(undefined, undefined, (spec) => typeof spec.label === "string" && relabelled.has(spec.label))) {
      const node = doc.nodeAt(old.from);
      if (node) renew(old, referenceDecoration(node, old.from, counters, mapped.pages));
    }
  }
  if (stale.length > 0) set = set.remove(stale).add(doc, fresh);
  return { ...mapped, counters, decorations: set };
}

// Whether two node decorations draw the same: same place, same attributes,
// and the same data kept with them.
function sameDecoration(a: Decoration, b: Decoration): boolean {
  const attrsOf = (d: Decoration) => (d as unknown as { type: { attrs: unknown } }).type.attrs;
  return a.from === b.from && a.to === b.to && JSON.stringify(attrsOf(a)) === JSON.stringify(attrsOf(b)) && JSON.stringify(a.spec) === JSON.stringify(b.spec);
}

/// The positions whose pages the page references of `state` need, in
/// ascending order: the targets of its "pageref", "vpageref" and "vref"
/// references, and the last two kinds' own positions.
export function pageTargets(state: EditorState): number[] {
  const found = new Set<number>();
  const set = countersKey.getState(state)?.decorations;
  for (const d of set?.find(undefined, undefined, (spec) => Array.isArray(spec.pagesAsked)) ?? []) {
    for (const pos of (d.spec as { pagesAsked: number[] }).pagesAsked) found.add(pos);
  }
  return [...found].sort((a, b) => a - b);
}

/// The counters plugin (`tessarel-counters`): the document's numbers,
/// counted anew on a change that touches a counted node (or sits beside
/// one) and when a transaction brings new starting values under
/// `tessarel-renumber`; any other change (typing, a new paragraph) maps
/// them, since counting walks the whole document, and text typed in a
/// counted block maps them with that block's texts read anew. A change that takes
/// numbers from references says so, with "Undo".
export function countersPlugin(start?: Counters): Plugin<CountersPluginState> {
  const make = (doc: PMNode, from: Counters | undefined, before?: CounterState, pages: TargetPages = noPages): CountersPluginState => {
    const counters = countNumbers(doc, from);
    if (before) counters.lost = lostReferences(doc, before, counters);
    return { counters, decorations: counterDecorations(doc, counters, pages), own: ownTheoremKinds(doc), pages };
  };
  return new Plugin<CountersPluginState>({
    key: countersKey,
    state: {
      init: (_, state) => make(state.doc, start),
      apply(tr, value, _old, state) {
        const renumber = tr.getMeta(renumberMeta) as Counters | undefined;
        const told = tr.getMeta(referencePagesMeta) as TargetPages | undefined;
        if (renumber) return make(state.doc, renumber, value.counters, told ?? mappedPages(value.pages, tr));
        if (told && !tr.docChanged) return { ...value, pages: told, decorations: counterDecorations(state.doc, value.counters, told) };
        if (!tr.docChanged) return value;
        if (onlyTypesText(tr, value.own) || !changeTouches(tr, (node) => counted(node, value.own), { beside: (node) => continuable(node, value.own) })) return mappedCounters(value, tr);
        // Text typed in a counted block (a heading, a caption, a footnote,
        // a theorem) changes texts, never numbers: only what shows those
        // texts is made again, the document is not counted.
        const typed = typedBlock(tr);
        if (typed) return retypedCounters(value, tr, typed);
        return make(state.doc, value.counters.from, value.counters, mappedPages(value.pages, tr));
      },
    },
    props: {
      decorations: (state) => countersKey.getState(state)?.decorations,
      // The held key follows a reference; so does a double click.
      handleClickOn: (view, _pos, node, _nodePos, event) =>
        node.type.name === "ref" && (event.ctrlKey || event.metaKey) && goToReference(view, node),
      handleDoubleClickOn: (view, _pos, node, nodePos) => {
        if (node.type.name === "ref") return goToReference(view, node);
        if (node.type.name !== "contentsentry") return false;
        // The entry's editing field belongs to the interface around the editor.
        view.dom.ownerDocument.defaultView?.dispatchEvent(new CustomEvent(contentsEntryEvent, { detail: { pos: nodePos } }));
        return true;
      },
      transformPasted(slice, view) {
        const fitted = pastedEntries(slice, view.state);
        if (fitted.leftOut) toast(fitted.leftOut, "info");
        return fitted.slice;
      },
    },
    // Only a change that reached a heading can have put an entry into one
    // (a block joined into a heading or made one is the heading changed):
    // a key in the paragraph beside a heading does not look through the
    // whole document.
    appendTransaction: (trs, _old, state) => (trs.some((tr) => changeTouches(tr, isHeading, { beside: false })) ? entriesOutOfHeadings(state) : null),
    view: () => ({
      update(view, prev) {
        const now = countersKey.getState(view.state);
        if (!now || now === countersKey.getState(prev) || now.counters.lost === 0 || announced.has(now)) return;
        announced.add(now);
        const n = now.counters.lost;
        const text = n === 1 ? referenceText("lostOne") : referenceText("lostMany", { n });
        toast(text, "info", { label: referenceText("undo"), onChoose: () => void undo(view.state, view.dispatch) });
      },
    }),
  });
}

/// Moves the caret to what a reference points at and brings it into view;
/// false when its label has no target here.
export function goToReference(view: EditorView, ref: PMNode): boolean {
  const target = countersKey.getState(view.state)?.counters.byLabel.get(String(ref.attrs.target ?? ""));
  if (!target) return false;
  const doc = view.state.doc;
  const node = doc.nodeAt(target.pos);
  const selection = node?.isAtom ? NodeSelection.create(doc, target.pos) : TextSelection.near(doc.resolve(Math.min(target.pos + 1, doc.content.size)));
  view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
  view.focus();
  return true;
}

function citeStyleOf(doc: PMNode): CiteStyle {
  return readSettings(doc.attrs).citeStyle === "authoryear" ? "authoryear" : "numeric";
}

/// The decorations that carry what each citation shows (`data-label`),
/// and, on the first reference list, its drawn entries.
export function citationDecorations(doc: PMNode, citations: CitationState): DecorationSet {
  const decorations: Decoration[] = [];
  let listed = false;
  doc.descendants((node, pos) => {
    if (node.type.name === "bibliography" && !listed) {
      listed = true;
      const entries: DrawnEntry[] = citations.listed.map(({ entry, suffix }, i) => ({
        key: entry.key, number: i + 1, script: entryScript(entry), pieces: formatEntry(entry, citations.style, suffix),
      }));
      const spec: BibliographySpec = { bibliography: { style: citations.style, entries } };
      decorations.push(Decoration.node(pos, pos + node.nodeSize, { "data-entries": String(entries.length) }, spec));
      return false;
    }
    if (node.type.name !== "cite") return true;
    const label = citationLabel(node, citations);
    const keys = citeKeys(node.attrs.keys);
    const unknown = keys.length === 0 || keys.some((k) => !citations.label.has(k));
    decorations.push(Decoration.node(pos, pos + node.nodeSize, { "data-label": label }, { [citeLabelSpec]: label, [citeUnknownSpec]: unknown }));
    return false;
  });
  return DecorationSet.create(doc, decorations);
}

function findBibliography(doc: PMNode): { node: PMNode; pos: number } | null {
  let found: { node: PMNode; pos: number } | null = null;
  doc.descendants((node, pos) => {
    if (found) return false;
    if (node.type.name === "bibliography") found = { node, pos };
    return !found;
  });
  return found;
}

function withoutBibliography(fragment: Fragment): Fragment {
  const kept: PMNode[] = [];
  fragment.forEach((node) => {
    if (node.type.name === "bibliography") return;
    kept.push(node.isLeaf ? node : node.copy(withoutBibliography(node.content)));
  });
  return Fragment.from(kept);
}

/// Backspace at the start of a text block right after the reference list,
/// or Delete at the end of one right before it, selects the list instead of
/// joining into it; a held key never deletes a selected list.
export function keepBibliographyKey(view: EditorView, event: KeyboardEvent): boolean {
  if (event.key !== "Backspace" && event.key !== "Delete") return false;
  const { state } = view;
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type.name === "bibliography") return event.repeat;
  if (!sel.empty || !sel.$from.parent.isTextblock) return false;
  const $from = sel.$from;
  if (event.key === "Backspace" && $from.parentOffset === 0) {
    const before = state.doc.resolve($from.before()).nodeBefore;
    if (before?.type.name !== "bibliography") return false;
    view.dispatch(state.tr.setSelection(NodeSelection.create(state.doc, $from.before() - before.nodeSize)));
    return true;
  }
  if (event.key === "Delete" && $from.parentOffset === $from.parent.content.size) {
    const after = state.doc.resolve($from.after()).nodeAfter;
    if (after?.type.name !== "bibliography") return false;
    view.dispatch(state.tr.setSelection(NodeSelection.create(state.doc, $from.after())));
    return true;
  }
  return false;
}

const removalTold = new WeakSet<PMNode>();

const isHeading = (node: PMNode) => node.type.name === "heading";

// The nodes whose change may renumber or relabel the citations.
const cites = (node: PMNode) => node.type.name === "cite" || node.type.name === "bibliography";

/// The citations plugin (`tessarel-citations`): the reference list's order,
/// numbers and labels, recomputed on a change that touches a citation or
/// the list, or the settings; any other change maps them. It
/// also keeps the reference list from going by accident: see
/// `keepBibliographyKey`; a pasted list is dropped when the document has
/// one; removing the list that the selection covered says so, with "Undo".
export function citationsPlugin(): Plugin<CitationsPluginState> {
  const make = (doc: PMNode): CitationsPluginState => {
    const citations = citationState(doc, citeStyleOf(doc));
    return { citations, decorations: citationDecorations(doc, citations) };
  };
  return new Plugin<CitationsPluginState>({
    key: citationsKey,
    state: {
      init: (_, state) => make(state.doc),
      apply(tr, value, _old, state) {
        if (!tr.docChanged) return value;
        const mapped = onlyTypesText(tr) || !changeTouches(tr, cites);
        if (mapped) return { citations: value.citations, decorations: value.decorations.map(tr.mapping, tr.doc) };
        return make(state.doc);
      },
    },
    props: {
      decorations: (state) => citationsKey.getState(state)?.decorations,
      handleKeyDown: keepBibliographyKey,
      nodeViews: {
        bibliography: namedView("reference list", (node, view, _getPos, decorations) => new BibliographyView(node, decorations, view.dom.ownerDocument)),
      },
      transformPasted: (slice, view) =>
        findBibliography(view.state.doc) ? new Slice(withoutBibliography(slice.content), slice.openStart, slice.openEnd) : slice,
    },
    view: () => ({
      update(view, prev) {
        if (view.state.doc === prev.doc || removalTold.has(view.state.doc)) return;
        // A change that touches no citation and no list keeps the citations
        // it had: the list cannot have gone, and the document is not walked.
        if (citationsKey.getState(view.state)?.citations === citationsKey.getState(prev)?.citations) return;
        const was = findBibliography(prev.doc);
        if (!was || findBibliography(view.state.doc)) return;
        const { from, to } = prev.selection;
        if (from > was.pos || to < was.pos + was.node.nodeSize) return;
        removalTold.add(view.state.doc);
        const n = parseBibtexCached(was.node.textContent).entries.length;
        // An empty list loses nothing worth a notice.
        if (n === 0) return;
        const text = n === 1 ? referenceText("removedOne") : referenceText("removedMany", { n });
        toast(text, "info", { label: referenceText("undo"), onChoose: () => void undo(view.state, view.dispatch) });
      },
    }),
  });
}

/// The counters of a state, for the parts that show numbers.
export function countersOf(state: EditorState): CounterState | undefined {
  return countersKey.getState(state)?.counters;
}
