/// What the citations of a document show and how its reference list reads:
/// the order of the list (alphabetical, never by first citation), the
/// numbers or author-and-year labels, and each entry formatted in the words
/// of its own script. Pure: it reads a document and answers values.
import type { Node as PMNode } from "prosemirror-model";
import { isArabicLetter, isBasicLatin, isHebrewLetter, textLanguage } from "./direction";
import { parseBibtex, type BibEntry, type BibParse, type Person } from "./bibtex";

export type CiteStyle = "numeric" | "authoryear";

/// A listed entry; `suffix` is the letter that tells apart two works of the
/// same names and year in author-and-year style ("a", "b"), else empty.
export interface ListedEntry {
  entry: BibEntry;
  suffix: string;
}

/// The citation state of a document.
export interface CitationState {
  style: CiteStyle;
  /// Key → position in the list, from 1.
  number: Map<string, number>;
  /// Key → the label shown for it (numeric: the number; author-year: "Halvek, 1907").
  label: Map<string, string>;
  listed: ListedEntry[];
  /// Cited keys without an entry, in document order.
  unknown: string[];
  /// The parse of the bibliography's text.
  bib: BibParse;
}

/// The keys of a `cite` node: split at commas, trimmed, empty ones dropped.
export function citeKeys(keys: unknown): string[] {
  return String(keys ?? "").split(",").map((k) => k.trim()).filter((k) => k !== "");
}

/// The text of the document's (first) bibliography block, or the empty text.
export function bibliographyText(doc: PMNode): string {
  let text = "";
  let found = false;
  doc.descendants((node) => {
    if (found) return false;
    if (node.type.name === "bibliography") {
      text = node.textContent;
      found = true;
      return false;
    }
    return true;
  });
  return text;
}

let lastText: string | null = null;
let lastParse: BibParse | null = null;

/// `parseBibtex`, remembered while the text is the same (typing elsewhere
/// in the document does not parse the bibliography again).
export function parseBibtexCached(text: string): BibParse {
  if (text !== lastText || !lastParse) {
    lastParse = parseBibtex(text);
    lastText = text;
  }
  return lastParse;
}

const lower = (s: string) => s.toLowerCase();
const yearOf = (e: BibEntry) => e.fields.year ?? "";
const namesOf = (e: BibEntry) => (e.people.length ? e.people : e.editors);

function sortKey(e: BibEntry): [string, string, string] {
  const first = namesOf(e)[0];
  const lead = first?.last || e.fields.title || e.key;
  return [lower(lead), yearOf(e), lower(e.fields.title ?? "")];
}

function compareEntries(a: BibEntry, b: BibEntry): number {
  const ka = sortKey(a);
  const kb = sortKey(b);
  for (let i = 0; i < 3; i++) if (ka[i] !== kb[i]) return ka[i] < kb[i] ? -1 : 1;
  return 0;
}

/// The names part of an author-and-year label: one last name, two joined
/// by " and ", the first and " et al." for more; else the title or the key.
export function authorNames(e: BibEntry): string {
  const people = namesOf(e);
  if (people.length === 1) return people[0].last;
  if (people.length === 2) return `${people[0].last} and ${people[1].last}`;
  if (people.length > 2) return `${people[0].last} et al.`;
  return e.fields.title || e.key;
}

/// The cited keys of a document in document order, each once.
export function citedKeys(doc: PMNode): string[] {
  const keys: string[] = [];
  const seen = new Set<string>();
  doc.descendants((node) => {
    if (node.type.name !== "cite") return true;
    for (const k of citeKeys(node.attrs.keys)) {
      if (seen.has(k)) continue;
      seen.add(k);
      keys.push(k);
    }
    return false;
  });
  return keys;
}

/// The citation state of a document in a style: the cited entries listed
/// alphabetically by (first author's or editor's last name, else title,
/// else key; year; title), numbered from 1; in author-and-year style works
/// sharing names and year get "a", "b", … in list order.
export function citationState(doc: PMNode, style: CiteStyle): CitationState {
  const bib = parseBibtexCached(bibliographyText(doc));
  const byKey = new Map(bib.entries.map((e) => [e.key, e] as const));
  const cited = citedKeys(doc);
  const unknown = cited.filter((k) => !byKey.has(k));
  const entries = cited.filter((k) => byKey.has(k)).map((k) => byKey.get(k)!).sort(compareEntries);
  const listed: ListedEntry[] = entries.map((entry) => ({ entry, suffix: "" }));
  if (style === "authoryear") {
    const groups = new Map<string, ListedEntry[]>();
    for (const l of listed) {
      const id = `${authorNames(l.entry)}\u0000${yearOf(l.entry)}`;
      groups.set(id, [...(groups.get(id) ?? []), l]);
    }
    for (const group of groups.values()) {
      if (group.length < 2) continue;
      group.forEach((l, i) => (l.suffix = suffixLetter(i)));
    }
  }
  const number = new Map<string, number>();
  const label = new Map<string, string>();
  listed.forEach((l, i) => {
    number.set(l.entry.key, i + 1);
    label.set(l.entry.key, style === "numeric" ? String(i + 1) : `${authorNames(l.entry)}, ${yearOf(l.entry) || "n.d."}${l.suffix}`);
  });
  return { style, number, label, listed, unknown, bib };
}

function suffixLetter(i: number): string {
  let s = "";
  let n = i;
  do {
    s = String.fromCharCode(97 + (n % 26)) + s;
    n = Math.floor(n / 26) - 1;
  } while (n >= 0);
  return s;
}

/// The text shown for a citation: numeric "[1, 2]"; author-and-year
/// parenthetical "(Halvek, 1907; Brennick, 2002a)", textual "Halvek (1907);
/// Brennick (2002a)". A key without an entry shows as "?" and the key; a
/// citation without keys as "[?]" (numeric) or "(?)".
export function citationLabel(cite: PMNode, state: CitationState): string {
  const keys = citeKeys(cite.attrs.keys);
  const textual = cite.attrs.kind === "textual";
  if (state.style === "numeric") {
    if (keys.length === 0) return "[?]";
    return `[${keys.map((k) => state.label.get(k) ?? `?${k}`).join(", ")}]`;
  }
  if (keys.length === 0) return "(?)";
  if (textual) {
    return keys
      .map((k) => {
        const l = state.label.get(k);
        if (!l) return `?${k}`;
        const at = l.lastIndexOf(", ");
        return `${l.slice(0, at)} (${l.slice(at + 2)})`;
      })
      .join("; ");
  }
  return `(${keys.map((k) => state.label.get(k) ?? `?${k}`).join("; ")})`;
}

// ---------------------------------------------------------------- formatting an entry

export type Script = "en" | "he" | "ar";

/// A piece of a formatted entry.
export interface EntryPiece {
  text: string;
  style: "none" | "italic" | "math";
}

/// The script an entry is written in, by the letters of its names, title,
/// booktitle, journal and publisher: Hebrew when Hebrew letters outnumber
/// Latin ones and are at least as many as Arabic ones, Arabic when Arabic
/// ones outnumber both, else English when there are Latin letters, else the
/// first strong letter's script (English by default).
export function entryScript(e: BibEntry): Script {
  const people = [...e.people, ...e.editors].map((p) => `${p.first} ${p.last}`).join(" ");
  const text = [people, e.fields.title, e.fields.booktitle, e.fields.journal, e.fields.publisher].filter(Boolean).join(" ");
  let he = 0, ar = 0, la = 0;
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isHebrewLetter(c)) he++;
    else if (isArabicLetter(c)) ar++;
    else if (isBasicLatin(c) || (c >= 0xc0 && c <= 0x24f)) la++;
  }
  if (he > la && he >= ar) return "he";
  if (ar > he && ar > la) return "ar";
  if (la > 0) return "en";
  return textLanguage(text) ?? "en";
}

const words = {
  etAl: { en: "et al.", he: "ואחרים", ar: "وآخرون" },
  ed: { en: "(ed.)", he: "(עורך)", ar: "(محرر)" },
  eds: { en: "(eds.)", he: "(עורכים)", ar: "(محررون)" },
  in: { en: "In", he: "בתוך", ar: "في" },
  pp: { en: "pp.", he: "עמ׳", ar: "ص." },
} as const;

const isolate = (s: string) => `\u2068${s}\u2069`;

const inHebrewLetters = (s: string) => [...s].some((ch) => isHebrewLetter(ch.codePointAt(0)!));
const inArabicLetters = (s: string) => [...s].some((ch) => isArabicLetter(ch.codePointAt(0)!));

function personName(p: Person): string {
  const initials = p.first
    .split(/\s+/)
    .filter(Boolean)
    .map((w) => (/^\p{L}/u.test(w) ? [...w][0] + "." : w))
    .join(" ");
  return isolate(initials ? `${initials} ${p.last}` : p.last);
}

/// The names of a list of people in an entry's script: up to six, each the
/// initials of the first names and the last name, isolated; more than six,
/// the first and "et al." (ואחרים, وآخرون).
export function formatNames(people: readonly Person[], script: Script): string {
  if (people.length === 0) return "";
  if (people.length > 6) return `${personName(people[0])} ${words.etAl[script]}`;
  const names = people.map(personName);
  if (names.length === 1) return names[0];
  const sep = script === "ar" ? "، " : ", ";
  const last = people[people.length - 1];
  const lastName = names[names.length - 1];
  let joined: string;
  if (script === "he") joined = "ו" + (inHebrewLetters(last.last) ? "" : "־") + lastName;
  else if (script === "ar") joined = "و" + (inArabicLetters(last.last) ? "" : " ") + lastName;
  else joined = "and " + lastName;
  return `${names.slice(0, -1).join(sep)} ${joined}`;
}

/// An entry formatted as pieces of text: names, (author-and-year) the year,
/// title, and by type the publisher, the book it is in, or the journal with
/// its volume, number and pages; in numeric style the year at the end. The
/// last piece ends with "."; maths between dollar signs is its own piece.
export function formatEntry(entry: BibEntry, style: CiteStyle, suffix = ""): EntryPiece[] {
  const script = entryScript(entry);
  const f = entry.fields;
  const pieces: EntryPiece[] = [];
  const add = (text: string, s: EntryPiece["style"] = "none") => {
    if (text) pieces.push({ text, style: s });
  };
  const asEditors = entry.people.length === 0 && entry.editors.length > 0;
  let names = formatNames(asEditors ? entry.editors : entry.people, script);
  if (names && asEditors) names += " " + (entry.editors.length > 1 ? words.eds[script] : words.ed[script]);
  const plainEnd = (s: string) => s.replace(/\u2069$/, "");
  if (names) add(names + (style === "authoryear" || plainEnd(names).endsWith(".") ? " " : ". "));
  if (style === "authoryear") add(`(${(f.year || "n.d.") + suffix}). `);
  if (f.title) add(f.title + (/[.?!]$/.test(f.title) ? " " : ". "));
  const pages = (p: string) => (script === "en" ? p : isolate(p));
  const type = entry.type;
  if (type === "book" || type === "inbook") {
    add([f.publisher, f.address].filter(Boolean).join(", "));
  } else if (type === "inproceedings" || type === "incollection") {
    let lead = words.in[script] + " ";
    if (entry.people.length && entry.editors.length)
      lead += formatNames(entry.editors, script) + " " + (entry.editors.length > 1 ? words.eds[script] : words.ed[script]) + " ";
    add(lead);
    if (f.booktitle) add(f.booktitle, "italic");
    if (f.publisher) add(", " + f.publisher);
    if (f.pages) add(`, ${words.pp[script]} ${pages(f.pages)}`);
  } else if (f.journal) {
    add(f.journal, "italic");
    let rest = "";
    if (f.volume) rest += ", " + f.volume;
    if (f.number) rest += (f.volume ? "" : " ") + `(${f.number})`;
    if (f.pages) {
      if (f.volume) rest += ":" + pages(f.pages);
      else rest += (/[-–]/.test(f.pages) ? ", pp. " : ", p. ") + pages(f.pages);
    }
    add(rest);
  } else {
    add(f.school || f.institution || f.howpublished || (type === "unpublished" || type === "misc" ? f.note ?? "" : ""));
  }
  if (style === "numeric" && f.year) {
    const last = pieces[pieces.length - 1];
    add((last && /\.\s*$/.test(last.text) ? "" : ", ") + f.year);
  }
  // The entry ends with a full stop: its own piece after italics.
  const last = pieces[pieces.length - 1];
  if (last) {
    const trimmed = last.text.replace(/\s+$/, "");
    if (last.style === "italic") {
      if (!trimmed.endsWith(".")) add(".");
    } else {
      last.text = trimmed.endsWith(".") ? trimmed : trimmed + ".";
    }
  }
  const out: EntryPiece[] = [];
  for (const p of pieces) {
    for (const part of p.text.split(/(\$[^$]*\$)/)) {
      if (!part) continue;
      if (part.length > 1 && part.startsWith("$") && part.endsWith("$")) out.push({ text: part.slice(1, -1), style: "math" });
      else out.push({ text: script === "ar" ? part.replace(/, /g, "، ") : part, style: p.style });
    }
  }
  return out;
}
