/// What the palette lists for the text in its field: the prefix modes, the
/// candidates and suggestions, the rows found in the document's own text,
/// and the order of the rows (the guess first, the kind of an exact match
/// next, families kept together, grouped by kind).
import type { Node as PMNode } from "prosemirror-model";
import type { SearchMatch } from "../find";
import { textKey, t } from "../language/uiLanguage";
import { paletteKinds, type PaletteItem, type PaletteKind } from "./item";
import { shownLabel } from "./registry";
import { rankMatches, type PaletteMatch } from "./scorer";

export interface PaletteMode {
  readonly prefix: string;
  readonly label: string;
  readonly kind: PaletteKind;
  readonly placeholder: string;
}

export const paletteModes: readonly PaletteMode[] = Object.freeze([
  { prefix: ">", label: textKey("Commands"), kind: "command", placeholder: textKey("Run a command…") },
  { prefix: "#", label: textKey("Headings"), kind: "heading", placeholder: textKey("Go to a heading…") },
  { prefix: "\\", label: textKey("Symbols"), kind: "symbol", placeholder: textKey("A symbol, by name or by macro…") },
  { prefix: "@", label: textKey("Files"), kind: "file", placeholder: textKey("A recent file or an open tab…") },
  { prefix: ":", label: textKey("Layout"), kind: "layout", placeholder: textKey("A paragraph layout or a theorem environment…") },
  { prefix: "&", label: textKey("Refs"), kind: "ref", placeholder: textKey("An equation number, a label, a reference to cite…") },
]);

export const noModePlaceholder = textKey("Search the document, or type > for commands");

/// The group titles and badges of the kinds.
export const kindTitles: Readonly<Record<PaletteKind, string>> = Object.freeze({
  guess: textKey("What you probably meant"), find: textKey("In this document"), command: textKey("Commands"), heading: textKey("Headings"),
  symbol: textKey("Symbols"), layout: textKey("Layouts & environments"), ref: textKey("Cross-references and citations"), file: textKey("Recent files"),
  setting: textKey("Settings"),
});
export const kindBadges: Readonly<Record<PaletteKind, string>> = Object.freeze({
  guess: textKey("Best guess"), find: textKey("Find"), command: textKey("Command"), heading: textKey("Heading"), symbol: textKey("Symbol"),
  layout: textKey("Layout"), ref: textKey("Reference"), file: textKey("File"), setting: textKey("Setting"),
});
export const suggestedTitle = textKey("Suggested");

/// The mode the field's text chooses and the text after its prefix, trimmed.
/// The symbol mode holds only while the rest is Latin letters (or nothing).
export function modeOf(field: string): { mode: PaletteMode | null; asked: string } {
  const mode = paletteModes.find((m) => field.startsWith(m.prefix)) ?? null;
  if (!mode) return { mode: null, asked: field.trim() };
  const rest = field.slice(mode.prefix.length);
  if (mode.prefix === "\\" && !/^[A-Za-z]*$/.test(rest)) return { mode: null, asked: field.trim() };
  return { mode, asked: rest.trim() };
}

/// What the document's text search gives the palette.
export interface DocumentFinds {
  readonly doc: PMNode;
  find(query: string, limit?: number): { matches: readonly SearchMatch[]; total: number };
  /// Reveals a found range.
  reveal(from: number, to: number): void;
  /// Opens the find bar with the query.
  openFind(query: string): void;
}

const EXCERPT_ROOM = 44;
const BLANK_ROOM = 16;

/// The excerpt shown for a match: the text of its block from 44 characters
/// before to 44 after, each cut moved to a blank close by, "…" where cut.
export function findExcerpt(doc: PMNode, match: SearchMatch): string {
  if (match.head || match.formula) {
    const text = match.formula?.text ?? doc.nodeAt(match.from)?.attrs[match.head!.field] ?? "";
    const at = match.formula?.at ?? match.head!.at;
    return cutAround(String(text), at, match.formula?.length ?? match.head!.length);
  }
  const $from = doc.resolve(match.from);
  const block = $from.parent;
  const start = $from.start();
  let text = "";
  let at = 0;
  let length = 0;
  block.forEach((child, offset) => {
    if (start + offset === match.from) at = text.length;
    const shown = child.isText ? child.text! : typeof child.attrs.tex === "string" ? child.attrs.tex : child.textContent || " ";
    if (child.isText && match.from > start + offset && match.from < start + offset + child.nodeSize) at = text.length + (match.from - start - offset);
    text += shown;
  });
  length = Math.max(1, Math.min(text.length - at, match.to - match.from));
  return cutAround(text, at, length);
}

function cutAround(text: string, at: number, length: number): string {
  let from = Math.max(0, at - EXCERPT_ROOM);
  let to = Math.min(text.length, at + length + EXCERPT_ROOM);
  if (from > 0) {
    const blank = text.lastIndexOf(" ", from);
    if (blank >= 0 && at - blank <= EXCERPT_ROOM + BLANK_ROOM) from = blank + 1;
  }
  if (to < text.length) {
    const blank = text.indexOf(" ", to);
    if (blank >= 0 && blank - (at + length) <= EXCERPT_ROOM + BLANK_ROOM) to = blank;
  }
  return (from > 0 ? "…" : "") + text.slice(from, to).trim() + (to < text.length ? "…" : "");
}

/// The heading above a position: its text, or none.
function headingAbove(doc: PMNode, pos: number): string | null {
  let found: string | null = null;
  doc.forEach((node, offset) => {
    if (offset < pos && node.type.name === "heading") found = node.textContent;
  });
  return found;
}

export const findTexts = Object.freeze({
  inWriting: textKey("In the writing"),
  all: textKey("All {total} matches of “{asked}”"),
  allWhere: textKey("Find & replace"),
  allBody: textKey("The find bar walks the matches without covering the text."),
});

/// The rows found in the document's text: one per match (at most 8, in
/// document order, scored 2000, 1999, …) and, when there are more, the row
/// that opens the find bar on all of them.
export function findRows(asked: string, finds: DocumentFinds): PaletteMatch[] {
  const { matches, total } = finds.find(asked, 8);
  const rows: PaletteMatch[] = matches.map((m, i) => {
    const label = findExcerpt(finds.doc, m);
    const heading = headingAbove(finds.doc, m.from);
    const item: PaletteItem = {
      id: `find.at.${m.from}.${m.head?.field ?? m.formula?.at ?? "t"}`, kind: "find", label, where: heading ?? findTexts.inWriting,
      run: () => (finds.reveal(m.from, m.to), true),
    };
    return { item, score: 2000 - i, kind: "exact", matched: label, spans: [] };
  });
  if (total > matches.length) {
    const item: PaletteItem = {
      id: "find.document", kind: "find", label: findTexts.all, labelValues: { total: String(total), asked }, where: findTexts.allWhere, keys: "Ctrl+F",
      body: findTexts.allBody, run: () => (finds.openFind(asked), true),
    };
    rows.push({ item, score: 1990, kind: "exact", matched: shownLabel(item), spans: [] });
  }
  return rows;
}

const SUGGESTED = ["Export PDF", "Display equation", "Find and replace", "Cross-reference", "Inline equation"];

/// The ranked rows for the field's text, before ordering: the candidates of
/// the mode (or all items), ranked; with no mode and no text the
/// suggestions; with no mode and a text, the document's finds first.
export function paletteMatches(field: string, items: readonly PaletteItem[], finds: DocumentFinds | null): PaletteMatch[] {
  const { mode, asked } = modeOf(field);
  if (mode) {
    let candidates = items.filter((i) => i.kind === mode.kind);
    if (mode.prefix === "\\" && asked !== "") {
      const start = `\\${asked.toLowerCase()}`;
      const more = items.filter((i) => !candidates.includes(i) && (i.names ?? []).some((n) => n.toLowerCase().startsWith(start)));
      candidates = [...candidates, ...more];
    }
    return rankMatches(asked, candidates, 60);
  }
  if (asked === "") {
    const commands = SUGGESTED.map((label) => items.find((i) => i.kind === "command" && i.label === label)).filter((i): i is PaletteItem => !!i);
    const suggestions = [...commands, ...items.filter((i) => i.kind === "heading").slice(0, 6), ...items.filter((i) => i.kind === "file").slice(0, 3)];
    return rankMatches("", suggestions, 24);
  }
  const found = finds ? findRows(asked, finds) : [];
  return [...found, ...rankMatches(asked, items, 60)];
}

/// The answer of the model for one query.
export interface PaletteGuess {
  readonly for: string;
  readonly id: string | null;
  readonly asking: boolean;
}

/// True when the item opens something of its own that a card would hide.
export function opensSomething(item: PaletteItem): boolean {
  return !!item.opens || item.label.endsWith("…") || item.kind === "file" || item.id.startsWith("panel.") || item.id.startsWith("settings.") || item.id === "file.open";
}

const labelsOf = (item: PaletteItem) => [shownLabel(item), item.label].map((l) => l.toLowerCase());

/// A row as the palette lists it: under a group title when it starts one.
export interface PaletteRow {
  readonly match: PaletteMatch;
  readonly group: string | null;
}

/// The rows in the order shown, with the group titles: the guess on top
/// (unless an exact match that can run names another item; the finds in
/// the document count as such), the kind of the exact match next, then
/// the finds, then the other kinds by their best score; a family's rows
/// together; grouped by kind in the order they first appear.
export function orderRows(matches: readonly PaletteMatch[], asked: string, guess: PaletteGuess | null, items: readonly PaletteItem[]): PaletteRow[] {
  let list = [...matches];
  const lower = asked.toLowerCase();
  const exactOther = (id: string) =>
    list.some((m) => m.item.id !== id && m.item.run && (m.item.kind === "find" || labelsOf(m.item).includes(lower)));
  if (guess && guess.id && guess.for === asked && !exactOther(guess.id)) {
    const had = list.find((m) => m.item.id === guess.id);
    const item = had?.item ?? items.find((i) => i.id === guess.id);
    if (item) {
      list = list.filter((m) => m.item.id !== guess.id);
      list.unshift({ ...(had ?? { score: 3000, kind: "exact" as const, matched: shownLabel(item), spans: [] }), item: { ...item, kind: "guess" }, score: had?.score ?? 3000 });
    }
  }
  const exactKind = list.find((m) => m.item.run && m.item.kind !== "find" && m.item.kind !== "guess" && labelsOf(m.item).includes(lower))?.item.kind;
  const best = new Map<PaletteKind, number>();
  for (const m of list) {
    const score = m.score - (m.item.run ? 0 : 300);
    best.set(m.item.kind, Math.max(best.get(m.item.kind) ?? -Infinity, score));
  }
  const rank = (k: PaletteKind) => (k === "guess" ? 0 : k === exactKind ? 1 : k === "find" ? 2 : 3);
  const kinds = [...best.keys()].sort((a, b) => rank(a) - rank(b) || (best.get(b)! - best.get(a)!) || paletteKinds.indexOf(a) - paletteKinds.indexOf(b));
  const byKind = kinds.flatMap((k) => list.filter((m) => m.item.kind === k));
  const ordered = keepFamiliesTogether(byKind, asked, items);
  const titled = new Set<PaletteKind>();
  return ordered.map((match) => {
    const kind = match.item.kind;
    if (titled.has(kind)) return { match, group: null };
    titled.add(kind);
    return { match, group: asked === "" && kind === "command" ? suggestedTitle : kindTitles[kind] };
  });
}

/// The family of an item for the query: its kind and id without the last
/// part, when its label is "name: value", its id has three parts or more,
/// and every word of the query occurs in the name.
function familyOf(item: PaletteItem, words: readonly string[]): string | null {
  const label = shownLabel(item);
  const colon = label.indexOf(": ");
  const parts = item.id.split(".");
  if (colon < 0 || parts.length < 3 || words.length === 0) return null;
  const name = label.slice(0, colon).toLowerCase();
  return words.every((w) => name.includes(w)) ? `${item.kind}:${parts.slice(0, -1).join(".")}` : null;
}

function keepFamiliesTogether(rows: PaletteMatch[], asked: string, items: readonly PaletteItem[]): PaletteMatch[] {
  const words = asked.toLowerCase().split(/\s+/).filter((w) => w !== "");
  const order = new Map(items.map((item, i) => [item.id, i]));
  const placed = new Set<PaletteMatch>();
  const out: PaletteMatch[] = [];
  for (const m of rows) {
    if (placed.has(m)) continue;
    const family = familyOf(m.item, words);
    if (family === null) {
      out.push(m);
      placed.add(m);
      continue;
    }
    const members = rows.filter((r) => !placed.has(r) && familyOf(r.item, words) === family);
    members.sort((a, b) => (order.get(a.item.id) ?? 0) - (order.get(b.item.id) ?? 0));
    for (const r of members) {
      out.push(r);
      placed.add(r);
    }
  }
  return out;
}

/// What the model is offered to choose from: the ranked items that are not
/// finds, then every runnable command, layout and setting, each once, at
/// most 600.
export function guessRows(matches: readonly PaletteMatch[], items: readonly PaletteItem[]): { id: string; label: string; where?: string }[] {
  const seen = new Set<string>();
  const rows: { id: string; label: string; where?: string }[] = [];
  const add = (item: PaletteItem) => {
    if (!item.run || seen.has(item.id) || rows.length >= 600) return;
    seen.add(item.id);
    rows.push({ id: item.id, label: shownLabel(item), ...(item.where ? { where: t(item.where) } : {}) });
  };
  for (const m of matches) if (m.item.kind !== "find" && m.item.kind !== "guess") add(m.item);
  for (const item of items) if (item.kind === "command" || item.kind === "layout" || item.kind === "setting") add(item);
  return rows;
}
