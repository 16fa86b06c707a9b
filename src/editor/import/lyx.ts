/// The LyX reader: turns LyX's line-oriented file into the import builder's
/// tree (and from there a document of the schema), listing every piece that
/// could not come across. Reading never fails as a whole.
import { schema } from "../document/schema";
import { theoremKindsIn } from "../document/derived";
import { parseLength, formatLength } from "../document/length";
import { headingLevelNames, paragraphLayouts } from "../document/tables";
import { splitFormulaRows } from "../document/numbering";
import { build, listingCaption, type Block, type Built, type Cell, type Inline, type MarkSpec, type Picture } from "./latexImport";
import { braceDepth, macroDefinitions, preambleDefinitions } from "./macroText";
import { modulePackageLines } from "./lyxModules";
import { t } from "../language/uiLanguage";

export type LyxResult = Built;

const rtlLanguages = new Set(["hebrew", "arabic_arabtex", "arabic_arabi", "farsi"]);

/// The deepest nesting read, of insets inside insets and of `\begin_deeper`
/// levels alike: far beyond any document written by hand, and shallow
/// enough that every later walk of the document stays well inside the
/// stack. A file nested deeper is refused as a whole (`LYX_TOO_DEEP`).
export const LYX_NESTING_LIMIT = 100;

/// The one problem of a file nested deeper than `LYX_NESTING_LIMIT`.
export const LYX_TOO_DEEP = t("This file nests deeper than {n} levels, more than Tessarel reads — it may be damaged.", { n: LYX_NESTING_LIMIT });

/// True when the text starts like a LyX file.
export function isLyx(text: string): boolean {
  const head = text.slice(0, 400);
  return /^#LyX \S+ created this file/m.test(head) || /^\\lyxformat /m.test(head);
}

const specialChars: Record<string, string> = {
  LyX: "LyX", TeX: "TeX", LaTeX: "LaTeX", LaTeX2e: "LaTeX2e", ldots: "…", dots: "…", menuseparator: " ▸ ",
  endofsentence: ".", breakableslash: "/", softhyphen: "\u00ad", hyphenation: "\u00ad", ligaturebreak: "\u200c",
  nobreakdash: "\u2011", allowbreak: "\u200b",
};

const quoteMarks: Record<string, string> = {
  eld: "“", erd: "”", els: "‘", ers: "’", ald: "”", ard: "”", gld: "„", grd: "“", fld: "«", frd: "»",
  hld: "„", hrd: "”", sld: "’", srd: "’",
};

const boxKinds: Record<string, string> = {
  Boxed: "rect", ovalbox: "oval", Ovalbox: "ovalthick", Shadowbox: "shadow", Doublebox: "double", Shaded: "shaded", Frameless: "frameless",
};

const textClasses: Record<string, string> = {
  article: "article", report: "report", book: "book", letter: "letter", scrartcl: "article", scrreprt: "report",
  scrbook: "book", scrlttr2: "letter", amsart: "article", amsbook: "book",
};

const papers: Record<string, string> = {
  default: "letter", letter: "letter", letterpaper: "letter", a4: "a4", a4paper: "a4", a5: "a5", a5paper: "a5",
  b5: "b5", b5paper: "b5", legal: "legal", legalpaper: "legal",
};

/// LyX's roman TeX fonts as the editor's Latin faces: LyX sets a document
/// in Latin Modern (Computer Modern) unless it names another face.
const romanFaces: Record<string, string> = {
  default: "modern", lmodern: "modern", ae: "modern", cmr: "modern", "cmr-unicode": "modern",
  palatino: "palatino", mathpazo: "palatino", pxfonts: "palatino", tgpagella: "palatino",
  times: "times", mathptmx: "times", txfonts: "times", tgtermes: "times", newtxtext: "times",
};

/// LyX's names of the left-to-right languages LaTeX can set a document in,
/// as the keys of `textLanguages`.
const lyxTextLanguages: Record<string, string> = {
  ngerman: "german", german: "german", naustrian: "german", austrian: "german", french: "french", spanish: "spanish",
  dutch: "dutch", slovene: "slovenian", norsk: "norsk", magyar: "magyar", galician: "galician", swedish: "swedish",
  italian: "italian", czech: "czech", basque: "basque", bahasa: "indonesian", slovak: "slovak", polish: "polish",
  catalan: "catalan", "serbian-latin": "serbianlatin", romanian: "romanian", portuguese: "portuguese",
  brazilian: "portuguese", danish: "danish", british: "british",
};

/// The margins (top, bottom, left, right, in mm) LaTeX's own article and
/// report classes give a one-sided page of each type size and paper, as
/// LaTeX sets them: a LyX document without margins of its own has these.
const classMargins: Record<string, readonly [number, number, number, number]> = {
  "10letter": [44.0, 42.1, 47.2, 47.5], "10a4": [44.4, 42.4, 44.0, 44.7], "10a5": [45.1, 43.3, 25.4, 25.6],
  "10b5": [44.0, 42.2, 27.2, 27.6], "10legal": [44.4, 42.0, 47.2, 47.5],
  "11letter": [45.8, 43.3, 44.4, 45.0], "11a4": [44.7, 42.9, 41.6, 41.9], "11a5": [44.4, 42.3, 25.4, 25.6],
  "11b5": [45.1, 43.3, 25.4, 25.5], "11legal": [45.4, 43.4, 44.4, 45.0],
  "12letter": [44.4, 42.2, 39.1, 39.7], "12a4": [45.4, 43.5, 36.3, 36.6], "12a5": [45.4, 43.1, 25.4, 25.6],
  "12b5": [45.1, 42.7, 25.4, 25.5], "12legal": [44.4, 42.0, 39.1, 39.7],
};

const namedSizes = new Set(["tiny", "scriptsize", "footnotesize", "small", "large", "larger", "largest", "huge", "giant"]);
/// LyX's size names as the editor's.
const lyxSizes: Record<string, string> = { tiny: "tiny", scriptsize: "scriptsize", footnotesize: "footnotesize", small: "small", large: "large", larger: "larger", largest: "largest", huge: "huge", giant: "giant" };

// ---------------------------------------------------------------- paragraph items

interface TextItem { kind: "text"; text: string; marks?: MarkSpec[]; lang: string }

type Item =
  | Inline
  | TextItem
  | { kind: "block"; block: Block }
  | { kind: "caption"; inl: Inline[]; unnumbered: boolean; labels: string[] }
  | { kind: "label"; name: string };

interface LPar {
  layout: string;
  items: Item[];
  depth: number;
  left: number;
  align: string | null;
  lang: string;
  label: Inline[] | null;
  title: Inline[] | null;
}

interface Marks {
  em: boolean; strong: boolean; typewriter: boolean; underline: boolean; strikeout: boolean; noun: boolean; size: string | null;
}
const noMarks = (): Marks => ({ em: false, strong: false, typewriter: false, underline: false, strikeout: false, noun: false, size: null });

function markList(m: Marks): MarkSpec[] {
  const out: MarkSpec[] = [];
  if (m.strong) out.push({ type: "strong" });
  if (m.em) out.push({ type: "em" });
  if (m.underline) out.push({ type: "underline" });
  if (m.strikeout) out.push({ type: "strikeout" });
  if (m.noun) out.push({ type: "noun" });
  if (m.typewriter) out.push({ type: "family", family: "typewriter" });
  if (m.size) out.push({ type: "fontsize", size: m.size });
  return out;
}

const isRtlChar = (c: string) => /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/.test(c);

/// Puts Latin runs stored in visual order back in reading order: a run of at
/// least two adjacent Latin words, numbers or punctuation tokens between
/// right-to-left words is reversed word by word.
export function reorderLatinRuns(text: string): string {
  const parts = text.split(/(\s+)/);
  const words = parts.map((p, i) => ({ p, i })).filter((x) => x.i % 2 === 0 && x.p !== "");
  const rtl = (w: string) => [...w].some(isRtlChar);
  let k = 0;
  while (k < words.length) {
    if (rtl(words[k].p)) {
      k++;
      continue;
    }
    let end = k;
    while (end < words.length && !rtl(words[end].p)) end++;
    if (k > 0 && end < words.length && end - k >= 2) {
      const run = words.slice(k, end).map((w) => w.p).reverse();
      words.slice(k, end).forEach((w, j) => (parts[w.i] = run[j]));
    }
    k = end;
  }
  return parts.join("");
}

/**
 * Brackets in right-to-left text as they read: LyX stores them mirrored
 * (")כמעט(") and swaps them only when it writes the file out.
 */
export function mirrorBrackets(text: string): string {
  return text.replace(/[()[\]]/g, (c) => ({ "(": ")", ")": "(", "[": "]", "]": "[" })[c]!);
}

/// The same inside `\text`-like groups of a formula.
function reorderFormulaText(tex: string): string {
  return tex.replace(/\\(text|textbf|textit|textrm|mbox)\{([^{}]*)\}/g, (_, cmd, body) => `\\${cmd}{${reorderLatinRuns(body)}}`);
}

/// Indent steps of a `\leftindent` length.
function indentSteps(length: string): number {
  const l = length.trim();
  let points: number | null = null;
  const rel = /^([+-]?[\d.]+)\s*(?:\\(linewidth|textwidth|columnwidth|hsize)|(col|text|line|page)%)$/.exec(l);
  const abs = /^([+-]?[\d.]+)\s*(em|ex|pt|bp|pc|cm|mm|in)$/.exec(l);
  if (rel) {
    const f = Number(rel[1]);
    points = rel[2] ? 345 * f : (345 * f) / 100;
  } else if (abs) {
    const per: Record<string, number> = { em: 10, ex: 4.3, pt: 1, bp: 1, pc: 12, cm: 28.45, mm: 2.845, in: 72.27 };
    points = Number(abs[1]) * per[abs[2]];
  }
  if (points === null || !Number.isFinite(points)) return 1;
  if (points < 0) return -1;
  if (points === 0) return 0;
  return Math.max(1, Math.round(points / 15));
}

/// A length in mm from a LyX margin value.
function toMm(value: string): number | null {
  const m = /^([\d.]+)\s*(mm|cm|in|pt|bp|pc)$/.exec(value.trim());
  if (!m) return null;
  const per: Record<string, number> = { mm: 1, cm: 10, in: 25.4, pt: 25.4 / 72.27, bp: 25.4 / 72, pc: (12 * 25.4) / 72.27 };
  return Math.round(Number(m[1]) * per[m[2]] * 1000) / 1000;
}

function quoted(line: string, key: string): string | null {
  const m = new RegExp(`^${key}\\s+"((?:[^"\\\\]|\\\\.)*)"`).exec(line) ?? new RegExp(`^${key}\\s+(\\S+)`).exec(line);
  return m ? m[1].replace(/\\"/g, '"') : null;
}

function percentWidth(value: string | null): number | null {
  if (!value) return null;
  const m = /^([\d.]+)\s*(?:text|col|line|page)%$/.exec(value.replace(/"/g, "").trim());
  if (!m) return null;
  return Math.max(10, Math.min(100, Math.round(Number(m[1]))));
}

/// "a" or "an" before a word, as English reads it.
const article = (word: string) => (/^[aeiouAEIOU]/.test(word) ? "An" : "A");

const plainText = (inl: Inline[]) => inl.map((x) => (x.kind === "text" ? x.text : "")).join("");

// ---------------------------------------------------------------- the reader

class LyxReader {
  i = 0;
  skipped: string[] = [];
  includes: string[] = [];
  formulaMacros: string[] = [];
  /// How many groups of subequations have been read (each gets its own name).
  subequationGroups = 0;
  /// Insets open around the line being read.
  insets = 0;
  /// Set once the nesting passes the limit; reading then stops.
  tooDeep = false;
  /// Raw TeX insets open around the line being read: inside one, an inset
  /// stands for the characters LyX writes for it, not for what it draws.
  rawTexDepth = 0;
  /// The document's branches and whether each is switched on (the header's
  /// `\branch` entries), to name the text a branch inset holds.
  branches = new Map<string, boolean>();
  constructor(readonly lines: string[], readonly docLang: string) {}

  skip(text: string) {
    this.skipped.push(text);
  }

  get line(): string {
    return this.lines[this.i];
  }

  atEnd(): boolean {
    return this.tooDeep || this.i >= this.lines.length || this.line.startsWith("\\end_body") || this.line.startsWith("\\end_document");
  }

  /// Paragraphs up to (and taking) the `\end_inset` that closes the current
  /// inset, or up to the end of the body.
  readPars(): LPar[] {
    const pars: LPar[] = [];
    let depth = 0;
    while (!this.atEnd()) {
      const line = this.line;
      if (line.startsWith("\\end_inset")) {
        this.i++;
        return pars;
      }
      this.i++;
      if (line.startsWith("\\begin_layout ")) pars.push(this.readParagraph(line.slice(14).trim(), depth));
      else if (line.startsWith("\\begin_deeper")) {
        if (++depth > LYX_NESTING_LIMIT) this.tooDeep = true;
      }
      else if (line.startsWith("\\end_deeper")) depth = Math.max(0, depth - 1);
      else if (line.startsWith("\\begin_inset ")) this.skipInset();
    }
    return pars;
  }

  /// Passes over an inset found where none belongs.
  skipInset() {
    let depth = 1;
    while (!this.atEnd() && depth > 0) {
      if (this.line.startsWith("\\begin_inset")) depth++;
      else if (this.line.startsWith("\\end_inset")) depth--;
      this.i++;
    }
  }

  readParagraph(rawLayout: string, depth: number): LPar {
    const layout = ({ "Plain Layout": "Standard", LyX_Code: "Standard", "LyX-Code": "Standard", Bibliography: "Standard", Verse: "Quote", Quotation: "Quote" } as Record<string, string>)[rawLayout] ?? rawLayout;
    const par: LPar = { layout, items: [], depth, left: 0, align: null, lang: this.docLang, label: null, title: null };
    const marks = noMarks();
    let lang = this.docLang;
    const text = (t: string) => {
      if (!t) return;
      const last = par.items[par.items.length - 1] as TextItem | undefined;
      const ms = markList(marks);
      if (last && last.kind === "text" && last.lang === lang && JSON.stringify(last.marks) === JSON.stringify(ms)) last.text += t;
      else par.items.push({ kind: "text", text: t, marks: ms, lang });
    };
    while (!this.atEnd()) {
      const raw = this.line;
      if (raw.startsWith("\\end_layout")) {
        this.i++;
        break;
      }
      if (raw.startsWith("\\begin_layout") || raw.startsWith("\\end_inset")) break;
      this.i++;
      const line = raw.replace(/\\SpecialChar (\S+)/g, (_, name) => specialChars[name] ?? "");
      if (raw.startsWith("\\begin_inset ")) {
        if (this.insets >= LYX_NESTING_LIMIT) {
          this.tooDeep = true;
          continue;
        }
        this.insets++;
        this.readInset(raw.slice(13).trim(), par, lang, markList(marks));
        this.insets--;
        continue;
      }
      if (!raw.startsWith("\\") || raw.startsWith("\\SpecialChar")) {
        text(line);
        continue;
      }
      const [cmd, ...rest] = raw.split(/\s+/);
      const arg = rest.join(" ");
      switch (cmd) {
        case "\\lang":
          lang = arg;
          if (!par.items.length) par.lang = arg;
          break;
        case "\\emph": marks.em = arg === "on" || arg === "toggle"; break;
        case "\\series": marks.strong = arg === "bold"; break;
        case "\\family": marks.typewriter = arg === "typewriter"; break;
        case "\\bar": marks.underline = arg === "under"; break;
        case "\\strikeout": marks.strikeout = arg === "on"; break;
        case "\\noun": marks.noun = arg === "on"; break;
        case "\\size": marks.size = namedSizes.has(arg) ? lyxSizes[arg] : null; break;
        case "\\leftindent": par.left = indentSteps(arg); break;
        case "\\align": if (["center", "right", "left"].includes(arg)) par.align = arg; break;
        case "\\backslash": text("\\"); break;
        default: break;
      }
    }
    if (rtlLanguages.has(par.lang) || par.items.some((x) => x.kind === "text" && rtlLanguages.has((x as TextItem).lang))) {
      for (const x of par.items) if (x.kind === "text" && rtlLanguages.has((x as TextItem).lang)) x.text = mirrorBrackets(reorderLatinRuns(x.text));
    }
    return par;
  }

  /// Reads the header lines of an inset (up to its first paragraph) and its
  /// paragraphs, taking the closing `\end_inset`.
  readInsetBody(): { header: string[]; pars: LPar[] } {
    const header: string[] = [];
    while (!this.atEnd() && !this.line.startsWith("\\begin_layout") && !this.line.startsWith("\\end_inset")) {
      if (this.line.startsWith("\\begin_inset ")) break;
      header.push(this.line.trim());
      this.i++;
    }
    return { header, pars: this.readPars() };
  }

  /// The raw lines of an inset up to its `\end_inset` (formulas).
  readRawLines(): string[] {
    const out: string[] = [];
    while (!this.atEnd() && !this.line.startsWith("\\end_inset")) out.push(this.lines[this.i++]);
    if (!this.atEnd()) this.i++;
    return out;
  }

  /// The text of an inset's paragraphs, one line each (raw LaTeX, listings).
  parsText(pars: LPar[]): string {
    return pars.map((p) => p.items.map((x) => (x.kind === "text" ? x.text : "")).join("")).join("\n");
  }

  /// Reads one inset through its entry in `insetReaders`; a kind with no
  /// entry is transparent.
  readInset(head: string, par: LPar, lang: string, marks: MarkSpec[] = []) {
    const [kind, ...restWords] = head.split(/\s+/);
    const read = insetReaders.get(kind);
    if (!read) return this.transparent(head, par);
    read(this, { head, rest: restWords.join(" "), par, lang, rtl: rtlLanguages.has(lang), marks, push: (x: Item) => void par.items.push(x) });
  }

  /// Any inset the reader does not know: its text joins the paragraph (one
  /// paragraph) or follows as blocks (several).
  transparent(head: string, par: LPar) {
    const { pars } = this.readInsetBody();
    const kind = head.split(/\s+/)[0];
    const hasContent = pars.some((p) => p.items.length);
    if (!hasContent) {
      this.skip(article(kind) === "An"
        ? t("An {kind} inset had nothing that could come across.", { kind })
        : t("A {kind} inset had nothing that could come across.", { kind }));
      return;
    }
    if (pars.length === 1) par.items.push(...pars[0].items);
    else for (const b of this.convert(pars.map((p) => this.rawAsText(p)))) par.items.push({ kind: "block", block: b });
  }

  /// A paragraph whose raw TeX in a line becomes its text. An inset of
  /// several paragraphs that is not read stands for an environment
  /// (columns, a frame) whose LaTeX is not written: raw TeX written for
  /// inside it (`\columnbreak`) would stop LaTeX outside it. A paragraph of
  /// raw TeX alone stays raw TeX.
  rawAsText(p: LPar): LPar {
    const raw = p.items.some((x) => x.kind === "raw");
    const other = p.items.some((x) => x.kind !== "raw" && x.kind !== "block" && !(x.kind === "text" && !(x as TextItem).text.trim()));
    if (!raw || !other) return p;
    this.skip(t("Raw LaTeX inside a line came across as its text."));
    const items = p.items.map((x): Item => (x.kind === "raw" ? { kind: "text", text: x.tex, marks: [...(x.marks ?? []), { type: "family", family: "typewriter" }], lang: p.lang } : x));
    return { ...p, items };
  }

  commandInset(rest: string, push: (x: Item) => void) {
    const { header } = this.readInsetBody();
    const value = (key: string) => header.map((h) => quoted(h, key)).find((x) => x !== null) ?? null;
    const type = rest.trim();
    if (type === "line") return push({ kind: "block", block: { kind: "hrule" } });
    if (type === "include") {
      const file = value("filename");
      if (file) this.includes.push(file);
      return;
    }
    const cmd = value("LatexCommand") ?? type;
    const refKinds: Record<string, string> = { ref: "ref", eqref: "eqref", pageref: "pageref", nameref: "ref", autoref: "ref", cref: "ref", Cref: "ref", formatted: "ref", prettyref: "ref", vref: "ref" };
    if (type === "ref" || refKinds[cmd]) {
      const target = value("reference");
      if (target) return push({ kind: "ref", target, refKind: refKinds[cmd] ?? "ref" });
      return;
    }
    if (cmd === "label") {
      const name = value("name");
      if (name) push({ kind: "label", name });
      return;
    }
    if (type === "href" || cmd === "href" || cmd === "url") {
      let target = value("target") ?? "";
      if (target.startsWith("www.")) target = "https://" + target;
      const text = value("name") || target;
      if (text) push({ kind: "text", text, marks: [{ type: "link", href: target }] });
      return;
    }
    if (type === "citation") {
      this.skip(t("A citation ({key}) — bibliographies are not in Tessarel yet.", { key: value("key") ?? "" }));
      return;
    }
    if (type === "toc") return push({ kind: "block", block: { kind: "contents", of: "sections" } });
    if (type === "nomenclature") {
      const symbol = value("symbol") ?? "";
      if (symbol) push({ kind: "node", node: schema.nodes.nomenclature.create({ symbol, description: value("description") ?? "" }) });
      return;
    }
    if (type === "index_print") return push({ kind: "block", block: { kind: "node", node: schema.nodes.indexlist.create() } });
    if (type === "nomencl_print") return push({ kind: "block", block: { kind: "node", node: schema.nodes.nomenclist.create() } });
    this.skip(t("A LaTeX command ({command}) could not come across.", { command: cmd }));
  }

  tabular(push: (x: Item) => void) {
    const rows: Cell[][] = [];
    let sawTable = false;
    let cell: Cell | null = null;
    let span = 0;
    while (!this.atEnd()) {
      const line = this.line.trim();
      if (line.startsWith("\\end_inset")) {
        this.i++;
        break;
      }
      this.i++;
      if (line.startsWith("<lyxtabular")) sawTable = true;
      else if (line.startsWith("<row")) rows.push([]);
      else if (line.startsWith("<cell")) {
        const attr = (n: string) => new RegExp(`${n}="([^"]*)"`).exec(line)?.[1] ?? null;
        const multi = attr("multicolumn");
        const row = rows[rows.length - 1];
        if (multi === "2" && row && row.length) {
          row[row.length - 1].colspan = (row[row.length - 1].colspan ?? 1) + 1;
          cell = null;
          span++;
        } else {
          cell = { blocks: [], align: attr("alignment") };
          if (row) row.push(cell);
        }
      } else if (line.startsWith("\\begin_inset Text")) {
        const { pars } = this.readInsetBody();
        if (cell) cell.blocks.push(...this.convert(pars));
      } else if (line.startsWith("\\begin_inset")) this.skipInset();
    }
    void span;
    if (!sawTable || !rows.some((r) => r.length)) {
      this.skip(t("A table could not be read, and was left out."));
      return;
    }
    push({ kind: "block", block: { kind: "table", rows } });
  }

  listing(header: string[], pars: LPar[]): Block {
    const params = header.map((h) => quoted(h, "lstparams")).find((x) => x !== null) ?? "";
    const lang = /(?:^|,)\s*language=\{?(?:\[[^\]]*\])?([^,}]*)\}?/.exec(params)?.[1] ?? "";
    const cap = listingCaption(params);
    const captionItem = pars.flatMap((p) => p.items).find((x) => x.kind === "caption") as Extract<Item, { kind: "caption" }> | undefined;
    const text = pars.map((p) => p.items.map((x) => (x.kind === "text" ? x.text : "")).join("")).join("\n");
    return {
      kind: "code", lang, text: text.replace(/^\n+|\n+$/g, ""),
      caption: captionItem ? null : cap.caption, captionInline: captionItem?.inl,
      label: cap.label ?? captionItem?.labels[0] ?? null, unnumbered: captionItem ? captionItem.unnumbered : cap.unnumbered,
    };
  }

  /// What a float holds: its items, its caption and its label.
  floatParts(pars: LPar[]) {
    const items = pars.flatMap((p) => p.items);
    const caption = items.find((x) => x.kind === "caption") as Extract<Item, { kind: "caption" }> | undefined;
    const label = caption?.labels[0] ?? (items.find((x) => x.kind === "label") as { name: string } | undefined)?.name ?? null;
    return { items, caption, label };
  }

  captionAsParagraph(caption: Extract<Item, { kind: "caption" }> | undefined): Block[] {
    return caption && caption.inl.length ? [{ kind: "para", inl: caption.inl }] : [];
  }

  tableFloat(push: (x: Item) => void) {
    const { pars } = this.readInsetBody();
    const { items, caption, label } = this.floatParts(pars);
    const blocks = items.filter((x) => x.kind === "block").map((x) => (x as { block: Block }).block);
    const table = blocks.find((b) => b.kind === "table") ??
      blocks.map((b) => (b.kind === "box" && b.boxKind === "frameless" && b.blocks.length === 1 ? b.blocks[0] : null)).find((b) => b?.kind === "table");
    if (table && table.kind === "table") {
      push({ kind: "block", block: { ...table, caption: caption?.inl ?? [], label, unnumbered: caption?.unnumbered ?? false } });
      return;
    }
    this.skip(t("A table float with no table in it — its caption was kept as a line of text."));
    for (const b of [...this.convert(pars.map((p) => ({ ...p, items: p.items.filter((x) => x.kind !== "caption") }))), ...this.captionAsParagraph(caption)]) {
      push({ kind: "block", block: b });
    }
  }

  algorithmFloat(push: (x: Item) => void) {
    const { pars } = this.readInsetBody();
    const { items, caption, label } = this.floatParts(pars);
    const code = items.find((x) => x.kind === "block" && x.block.kind === "code") as { block: Extract<Block, { kind: "code" }> } | undefined;
    const text = code ? code.block.text : pars.filter((p) => !p.items.some((x) => x.kind === "caption")).map((p) => p.items.map((x) => (x.kind === "text" ? x.text : x.kind === "math" ? `$${x.tex}$` : "")).join("")).join("\n");
    push({
      kind: "block",
      block: {
        kind: "code", lang: code?.block.lang ?? "text", text, algorithm: true,
        captionInline: caption?.inl ?? code?.block.captionInline ?? [], label, unnumbered: caption?.unnumbered ?? false,
      },
    });
  }

  figureFloat(push: (x: Item) => void, wrap: { side: "l" | "r"; width: number | null } | null) {
    const { pars } = this.readInsetBody();
    this.figureFromPars(pars, push, wrap);
  }

  figureFromPars(pars: LPar[], push: (x: Item) => void, wrap: { side: "l" | "r"; width: number | null } | null) {
    const { items, caption, label } = this.floatParts(pars);
    const pic = items.find((x) => x.kind === "picture") as { picture: Picture } | undefined;
    if (!pic) {
      this.skip(t("A figure with no picture in it — its caption was kept as a line of text."));
      for (const b of this.captionAsParagraph(caption)) push({ kind: "block", block: b });
      return;
    }
    const width = pic.picture.width ?? wrap?.width ?? 60;
    push({
      kind: "block",
      block: {
        kind: "figure", picture: { ...pic.picture, width, wrap: wrap?.side ?? "" }, caption: caption?.inl ?? [], label,
        unnumbered: caption?.unnumbered ?? false,
      },
    });
  }

  // ---- paragraphs to blocks

  /// The blocks of one paragraph: its text, with blocks lifted out of it.
  parBlocks(par: LPar, indent: number): Block[] {
    const out: Block[] = [];
    const dir = rtlLanguages.has(par.lang) ? "rtl" : "ltr";
    const level = headingLevelNames.indexOf(par.layout.replace(/\*$/, "") as (typeof headingLevelNames)[number]);
    // A layout of a class the editor does not set (a beamer column, a
    // contributor list) is a plain paragraph here: its own LaTeX is not
    // written, so raw TeX in its lines, written for inside it, comes as text.
    const known = level >= 0 || par.layout === "Standard" || par.layout === "Quote" || paragraphLayouts.has(par.layout);
    const p = known ? par : this.rawAsText(par);
    let run: Inline[] = [];
    const title = p.title ? plainText(p.title).trim() || null : null;
    let first = true;
    const flush = () => {
      const hasText = run.length > 0;
      if (!hasText && !(first && out.length === 0)) return;
      let block: Block;
      if (level >= 0) block = { kind: "heading", inl: run, level, starred: p.layout.endsWith("*"), dir };
      else block = { kind: "para", inl: run, layout: p.layout === "Quote" ? "Standard" : p.layout, dir, align: p.align, title: first ? title : null };
      if (p.layout === "Quote") block = { kind: "quote", blocks: [block] };
      out.push(block);
      first = false;
      run = [];
    };
    let headingLabel: string | null = null;
    // Raw LaTeX that is the whole text of its paragraph (blocks such as a
    // note beside it aside) stays raw LaTeX, like the same ERT alone: made
    // visible text, a conditional would lose its \fi to the next raw block.
    // Displayed formulas and pictures between the pieces (a frame's
    // opening, a formula, its closing) are blocks of their own either way.
    const inline = p.items.filter((x) => x.kind !== "block" && x.kind !== "display" && x.kind !== "picture" && !(x.kind === "text" && !(x as TextItem).text.trim()));
    const onlyRaw = inline.length > 0 && inline.every((x) => x.kind === "raw");
    // A line nothing is lifted out of is written whole, its raw pieces in
    // place between its words, exactly as LyX writes it: a group one piece
    // opens and another closes, a conditional and its \fi, an environment
    // around words all stay as they work.
    const lifted = p.items.some((x) => x.kind === "block" || x.kind === "display" || x.kind === "picture");
    // Raw pieces of one line that open a group another piece of the line
    // closes across a block lifted out of it (an environment's arguments
    // around a picture) only work together: kept raw one by one, each
    // would be cut off from its other half, so the line's raw LaTeX all
    // comes across as its text (conditionals aside).
    const raws = p.items.filter((x): x is Extract<Item, { kind: "raw" }> => x.kind === "raw");
    const split = lifted && !onlyRaw && raws.some((x) => braceDepth(x.tex) !== 0) && braceDepth(raws.map((x) => x.tex).join("\n")) === 0;
    for (const x of p.items) {
      if (x.kind === "block") {
        if (run.length) flush();
        out.push(x.block);
      } else if (x.kind === "caption") {
        run.push(...x.inl);
      } else if (x.kind === "label") {
        // Headings carry labels of their own; other paragraphs cannot.
        if (level >= 0 && !headingLabel) headingLabel = x.name;
        else this.skip(t("A label ({name}) on a paragraph — Tessarel labels equations and floats.", { name: x.name }));
      } else if (x.kind === "raw" && !lifted && !onlyRaw) {
        run.push({ ...x, inLine: true });
      } else if (x.kind === "raw" && (onlyRaw || conditional.test(x.tex) || (!split && /^\s*\\end\{/.test(x.tex)))) {
        // A TeX conditional or an environment's end in a line opens or
        // closes what is around it: as text it would leave its other half
        // unmatched, so the line is cut there.
        if (run.length) flush();
        out.push({ kind: "raw", tex: x.tex });
      } else if (x.kind === "raw" && split) {
        // Its other half sits across a block lifted out of the line (a
        // picture): as raw TeX the two halves would wrap that block in the
        // export, so the line's raw TeX comes across as its text.
        this.skip(t("Raw LaTeX inside a line came across as its text."));
        run.push({ kind: "text", text: x.tex, marks: [{ type: "family", family: "typewriter" }] });
      } else run.push(x as Inline);
    }
    if (run.length || out.length === 0) flush();
    const heading = out.find((b) => b.kind === "heading");
    if (heading && heading.kind === "heading" && headingLabel) heading.label = headingLabel;
    if (indent > 0) {
      let steps = indent;
      if (steps > 8) {
        this.skip(t("A passage indented further than eight steps comes in at eight."));
        steps = 8;
      }
      return [{ kind: "indent", blocks: out, steps }];
    }
    return out;
  }

  /// Paragraphs to blocks: runs of list layouts at one depth become lists,
  /// deeper paragraphs after an item nest in it, others are indented.
  convert(pars: LPar[], base = 0): Block[] {
    return this.convertFrom(pars, { at: 0 }, base, -1);
  }

  /// The blocks of the paragraphs from `cursor.at` on, for as long as they
  /// sit deeper than `above` (-1: to the end). Each paragraph is taken once,
  /// the cursor moving past it, so a list nested n levels deep costs its
  /// paragraphs once, not once per level.
  private convertFrom(pars: LPar[], cursor: { at: number }, base: number, above: number): Block[] {
    const out: Block[] = [];
    const listKind = (l: string) => (l === "Itemize" ? "bullet" : l === "Enumerate" ? "ordered" : l === "Description" ? "desc" : null);
    while (cursor.at < pars.length && pars[cursor.at].depth > above) {
      const p = pars[cursor.at];
      const kind = listKind(p.layout);
      if (kind) {
        const items: Block[][] = [];
        let label = "";
        while (cursor.at < pars.length && pars[cursor.at].depth === p.depth && listKind(pars[cursor.at].layout) === kind) {
          const item = pars[cursor.at++];
          if (!label && item.label) label = enumerateLabel(plainText(item.label));
          const lead: Inline[] = kind === "desc" && item.label ? [...item.label, { kind: "text", text: " " }] : [];
          const blocks = this.parBlocks({ ...item, layout: "Standard", left: 0, items: [...lead, ...item.items] }, 0);
          // The deeper paragraphs that follow the item nest inside it.
          for (const child of this.convertFrom(pars, cursor, p.depth + 1, p.depth)) blocks.push(child);
          items.push(blocks);
        }
        out.push({ kind: "list", items, ordered: kind === "ordered", ...(kind === "ordered" && label ? { label } : {}) });
        continue;
      }
      out.push(...this.parBlocks(p, Math.max(0, p.depth - base) + p.left));
      cursor.at++;
    }
    return out;
  }
}

/// What an inset reader is given: the inset's head line (`head`, and
/// `rest` after its kind), the paragraph it sits in with its language, and
/// `push` to add what it reads to that paragraph, and the font the text
/// around it is set in (`marks`: LyX's font runs on across an inset). The
/// reader stands on the line after the head and takes the inset up to its
/// `\end_inset`.
interface InsetContext {
  head: string;
  rest: string;
  par: LPar;
  lang: string;
  rtl: boolean;
  marks: MarkSpec[];
  push: (x: Item) => void;
}

type InsetReader = (r: LyxReader, c: InsetContext) => void;

/// The form of the editor's own for a numbered LyX environment of rows
/// (`align`, `gather`, `alignat`, `eqnarray`): its rows in `aligned`,
/// `gathered`, `alignedat` or an `rcl` array, numbered one by one as LaTeX
/// numbers them, a row with `\nonumber` or `\notag` listed as unnumbered
/// and a row's `\label` kept as that row's label (the drawing knows
/// neither command). Null for any other formula; starred environments
/// have no numbers to move and stay as they are.
export function numberedRowsForm(tex: string): { tex: string; numbered: true; label: null; unnumbered: number[]; rowLabels: (string | null)[] } | null {
  const env = /^\\begin\{(align|gather|alignat|eqnarray)\}(\{\s*\d+\s*\})?([\s\S]*)\\end\{\1\}$/.exec(tex.trim());
  if (!env) return null;
  const [, name, columns = "", body] = env;
  const unnumbered: number[] = [];
  const rowLabels: (string | null)[] = [];
  const rows = splitFormulaRows(body).map((row, i) => {
    let text = row;
    if (/\\(nonumber|notag)(?![A-Za-z])/.test(text)) {
      unnumbered.push(i);
      text = text.replace(/\s*\\(nonumber|notag)(?![A-Za-z])\s*/g, " ");
    }
    const labels = [...text.matchAll(/\\label\s*\{([^{}]*)\}/g)].map((m) => m[1].trim()).filter(Boolean);
    rowLabels.push(labels[0] ?? null);
    return text.replace(/\s*\\label\s*\{[^{}]*\}\s*/g, " ").trim();
  });
  const open = { align: "\\begin{aligned}", gather: "\\begin{gathered}", alignat: `\\begin{alignedat}${columns}`, eqnarray: "\\begin{array}{rcl}" }[name]!;
  const close = { align: "\\end{aligned}", gather: "\\end{gathered}", alignat: "\\end{alignedat}", eqnarray: "\\end{array}" }[name]!;
  return { tex: `${open}\n${rows.join("\\\\\n")}\n${close}`, numbered: true, label: null, unnumbered, rowLabels: rowLabels.some(Boolean) ? rowLabels : [] };
}

/// The reader of each inset kind LyX writes, by the kind's name (the word
/// after `\begin_inset`); kinds not listed are transparent.
const insetReaders: ReadonlyMap<string, InsetReader> = registerInsetReaders();

function registerInsetReaders(): Map<string, InsetReader> {
  const table = new Map<string, InsetReader>();
  const define = (kind: string, read: InsetReader) => {
    if (table.has(kind)) throw new Error(`The LyX inset ${kind} has two readers.`);
    table.set(kind, read);
  };

  define("FormulaMacro", (r, { rest }) => {
    const lines = r.readRawLines();
    r.formulaMacros.push([rest, ...lines].join("\n").trim());
  });

  define("Formula", (r, { rest, rtl, push }) => {
    let tex = [rest, ...r.readRawLines()].join("\n").trim();
    if (rtl) tex = reorderFormulaText(tex);
    if (/^\$[\s\S]*\$$/.test(tex)) push({ kind: "math", tex: tex.slice(1, -1).trim() });
    else if (tex.startsWith("\\[") && tex.endsWith("\\]")) push({ kind: "display", tex: tex.slice(2, -2).trim() });
    else if (tex.startsWith("\\begin{")) {
      const numbered = /^\\begin\{(equation|align|gather|multline|eqnarray|alignat|flalign)\}/.test(tex);
      const label = /\\label\{([^}]*)\}/.exec(tex)?.[1] ?? null;
      // A lone equation is the formula itself, numbered: the document
      // model carries the number and the label, not the environment.
      const lone = /^\\begin\{(equation\*?)\}([\s\S]*)\\end\{\1\}$/.exec(tex);
      if (lone) {
        const inner = lone[2].replace(/\\label\{[^}]*\}/, "").trim();
        // An equation has one number, even around rows (aligned, split,
        // gathered…) that the editor would number one by one: it
        // stands on the last row.
        const rows = splitFormulaRows(inner).length;
        const unnumbered = lone[1] === "equation" && rows > 1 ? Array.from({ length: rows - 1 }, (_, i) => i) : [];
        push({ kind: "display", tex: inner, numbered: lone[1] === "equation", label: lone[1] === "equation" ? label : null, unnumbered });
      } else {
        const rows = numberedRowsForm(tex);
        if (rows) push({ kind: "display", ...rows });
        else push({ kind: "display", tex, numbered, label });
      }
    } else push({ kind: "math", tex });
  });

  // LyX's Subequations: the formulas inside share one number, each of their
  // numbered rows taking it with a letter; a label that comes before them
  // names the shared number.
  define("Flex", (r, { head, rest, par, push }) => {
    if (rest.trim() !== "Subequations") return r.transparent(head, par);
    const { pars } = r.readInsetBody();
    const group = `lyx-subequations-${++r.subequationGroups}`;
    // A label before the first formula names the group as a whole.
    let label: string | null = null;
    find: for (const p of pars) {
      for (let i = 0; i < p.items.length; i++) {
        const x = p.items[i];
        if (x.kind === "display") break find;
        if (x.kind === "label") {
          label = x.name;
          p.items.splice(i, 1);
          break find;
        }
      }
    }
    for (const p of pars) for (const x of p.items) if (x.kind === "display") x.subequations = { group, label };
    if (pars.length === 1) par.items.push(...pars[0].items);
    else for (const b of r.convert(pars)) par.items.push({ kind: "block", block: b });
  });

  define("Newpage", (r, { rest, push }) => {
    r.readInsetBody();
    const k = rest === "clearpage" || rest === "cleardoublepage" ? rest : "newpage";
    push({ kind: "block", block: { kind: "node", node: schema.nodes.pagebreak.create({ kind: k }) } });
  });

  define("Quotes", (r, { rest, lang, push }) => {
    r.readInsetBody();
    // In raw TeX a quote is its plain character (`\"` then "u" is ü).
    if (r.rawTexDepth > 0) return push({ kind: "text", text: rest.trim().endsWith("s") ? "'" : '"', lang } as TextItem);
    push({ kind: "text", text: quoteMarks[rest.trim()] ?? '"', lang } as TextItem);
  });

  define("space", (r, { rest, lang, push }) => {
    r.readInsetBody();
    push({ kind: "text", text: rest.startsWith("\\thinspace") ? "\u2009" : rest.startsWith("\\dots") ? "…" : " ", lang } as TextItem);
  });

  define("VSpace", (r, { rest, push }) => {
    r.readInsetBody();
    const size = rest.replace(/\*$/, "");
    const named: Record<string, string> = { smallskip: "smallskip", medskip: "medskip", bigskip: "bigskip", vfill: "vfill", halfline: "halfline", fullline: "line" };
    const len = parseLength(size);
    let node;
    if (named[size]) node = schema.nodes.vspace.create({ size: named[size] });
    else if (len) node = schema.nodes.vspace.create({ size: "custom", length: formatLength(len) });
    else {
      node = schema.nodes.vspace.create({ size: "medskip" });
      r.skip(t("A vertical space of {size} — the nearest named size was used.", { size }));
    }
    push({ kind: "block", block: { kind: "node", node } });
  });

  define("Newline", (r, { push }) => {
    r.readInsetBody();
    push({ kind: "break" });
  });

  define("CommandInset", (r, { rest, push }) => r.commandInset(rest, push));

  define("Tabular", (r, { push }) => r.tabular(push));

  define("Graphics", (r, { push }) => {
    const { header } = r.readInsetBody();
    const file = header.map((h) => quoted(h, "filename")).find((x) => x !== null) ?? null;
    const width = percentWidth(header.map((h) => quoted(h, "width")).find((x) => x !== null) ?? null);
    if (!file) {
      r.skip(t("A picture with no filename in it."));
      return;
    }
    const picture: Picture = { name: file, alt: file, ...(width !== null ? { width } : {}) };
    push({ kind: "picture", picture });
  });

  define("Foot", (r, { push }) => {
    const { pars } = r.readInsetBody();
    push({ kind: "footnote", content: r.convert(pars) });
  });

  define("Note", (r, { rest, push }) => {
    const { pars } = r.readInsetBody();
    push({ kind: "block", block: { kind: "note", blocks: r.convert(pars), noteKind: rest.startsWith("Greyedout") ? "greyed" : "note" } });
  });

  define("Branch", (r, { rest, push }) => {
    const { header, pars } = r.readInsetBody();
    let name = rest.trim() || "Draft";
    if (header.includes("inverted 1")) {
      // Printed while the branch is off: a branch of its own, switched
      // the other way, prints the same text.
      const inverse = `not ${name}`;
      r.skip(t("Text printed while the branch {name} is off came across as a branch of its own, “{inverse}”.", { name, inverse }));
      r.branches.set(inverse, !(r.branches.get(name) ?? true));
      name = inverse;
    }
    push({ kind: "block", block: { kind: "branch", name, blocks: r.convert(pars) } });
  });

  // Raw TeX is kept exactly as LyX writes it, blanks included: a blank
  // ends a control word (`\unboldmath ` before a letter, `\ ` as a
  // space), and a piece may open a group that a later piece of the line
  // closes, so only the pieces and the text between them together are TeX.
  define("ERT", (r, { marks, push }) => {
    r.rawTexDepth++;
    const { pars } = r.readInsetBody();
    r.rawTexDepth--;
    const tex = r.parsText(pars);
    const bare = tex.trim();
    if (!bare) return;
    if (bare === "\\today") return push({ kind: "date" });
    const logo = /^\\(TeX|LaTeX|LaTeXe|LyX|BibTeX|AmS)(?:\s*\{\})?$/.exec(bare);
    if (logo) return push({ kind: "node", node: schema.nodes.logo.create({ name: logo[1] }) });
    const toc = /^(?:\\phantomsection\s*)?\\addcontentsline\{toc\}\{(part|chapter|section|subsection|subsubsection|paragraph|subparagraph)\}\{([^{}]+)\}$/.exec(bare);
    if (toc) return push({ kind: "contents", text: toc[2].trim(), layout: toc[1][0].toUpperCase() + toc[1].slice(1) });
    push({ kind: "raw", tex, ...(marks.length ? { marks } : {}) });
  });

  // An index entry: "term ! sub ! …", an "@" giving a term its printed
  // form after its sort key, "|see{…}" or "|seealso{…}" pointing elsewhere.
  define("Index", (r, { push }) => {
    const { pars } = r.readInsetBody();
    const text = pars.map((p) => p.items.map((x) => (x.kind === "text" ? x.text : x.kind === "math" ? `$${x.tex}$` : x.kind === "raw" ? x.tex : "")).join("")).join(" ").trim();
    if (!text) return;
    const bar = text.indexOf("|");
    const entry = bar < 0 ? text : text.slice(0, bar);
    const pointer = bar < 0 ? null : /^(see|seealso)\{(.*)\}$/.exec(text.slice(bar + 1).trim());
    const levels = entry.split("!").map((level) => {
      const at = level.indexOf("@");
      return (at < 0 ? level : level.slice(at + 1)).trim();
    }).filter((level) => level);
    // An entry that reads as nothing once parsed is kept as written.
    if (!levels.length) levels.push(entry.trim());
    const node = schema.nodes.indexentry.create({
      term: levels[0], sub: levels.slice(1).join("!"), see: pointer ? pointer[2].trim() : null, seeKind: pointer?.[1] === "seealso" ? "seealso" : "see",
    });
    push({ kind: "node", node });
  });

  // A field LyX fills in as it draws: of its kinds, the keys of a function
  // ("shortcut", "shortcuts") come across as a shortcut that the page shows
  // as the keys bound here.
  define("Info", (r, { head, par, push }) => {
    const start = r.i;
    const { header } = r.readInsetBody();
    const value = (key: string) => header.map((h) => quoted(h, key)).find((x) => x !== null) ?? null;
    const kind = value("type");
    const command = value("arg")?.trim() ?? "";
    if ((kind === "shortcut" || kind === "shortcuts") && command) return push({ kind: "node", node: schema.nodes.shortcut.create({ command }) });
    r.i = start;
    r.transparent(head, par);
  });

  define("Box", (r, { rest, push }) => {
    const { header, pars } = r.readInsetBody();
    const width = percentWidth(header.map((h) => quoted(h, "width")).find((x) => x !== null) ?? null) ?? 100;
    push({ kind: "block", block: { kind: "box", boxKind: boxKinds[rest.trim()] ?? "rect", width, blocks: r.convert(pars) } });
  });

  define("Float", (r, { rest, par, push }) => {
    if (rest.startsWith("table")) return r.tableFloat(push);
    if (rest.startsWith("algorithm")) return r.algorithmFloat(push);
    if (rest.startsWith("figure")) return r.figureFloat(push, null);
    r.transparent(`Float ${rest}`, par);
  });

  define("Wrap", (r, { rest, par, push }) => {
    if (!rest.startsWith("figure")) return r.transparent(`Wrap ${rest}`, par);
    const { header, pars } = r.readInsetBody();
    const place = header.map((h) => quoted(h, "placement")).find((x) => x !== null) ?? "";
    const side: "l" | "r" = ["l", "L", "i", "I"].includes(place) ? "l" : "r";
    const width = percentWidth(header.map((h) => quoted(h, "width")).find((x) => x !== null) ?? null);
    r.figureFromPars(pars, push, { side, width });
  });

  define("listings", (r, { push }) => {
    const { header, pars } = r.readInsetBody();
    push({ kind: "block", block: r.listing(header, pars) });
  });

  define("Caption", (r, { rest, push }) => {
    const { pars } = r.readInsetBody();
    const inl: Inline[] = [];
    const labels: string[] = [];
    for (const p of pars) for (const x of p.items) {
      if (x.kind === "label") labels.push(x.name);
      else if (x.kind !== "block" && x.kind !== "caption") inl.push(x as Inline);
    }
    push({ kind: "caption", inl, unnumbered: rest.startsWith("Unnumbered"), labels });
  });

  define("Argument", (r, { rest, par }) => {
    const { pars } = r.readInsetBody();
    const inl = pars.flatMap((p) => p.items.filter((x): x is Inline => x.kind !== "block" && x.kind !== "caption" && x.kind !== "label"));
    if (rest.startsWith("item:")) par.label = inl;
    else if (rest === "1") par.title = inl;
    else if (inl.length)
      r.skip(article(par.layout) === "An"
        ? t("An argument of an {layout} paragraph could not come across.", { layout: par.layout })
        : t("An argument of a {layout} paragraph could not come across.", { layout: par.layout }));
  });

  return table;
}

/// A TeX conditional's opening, middle or end, at the start of raw LaTeX.
const conditional = /^\s*\\(if[A-Za-z]*|else|fi)(?![A-Za-z])/;

/// The label kind of an Enumerate item's label.
function enumerateLabel(label: string): string {
  const core = label.replace(/[.)(\s]/g, "");
  if (/^[ivxlcdm]+$/.test(core)) return "roman";
  if (/^[IVXLCDM]+$/.test(core)) return "Roman";
  if (/^\d+$/.test(core)) return "decimal";
  if (/^[a-z]$/.test(core)) return "alpha";
  if (/^[A-Z]$/.test(core)) return "Alpha";
  if (/^[\u05d0-\u05ea]$/.test(core)) return "hebrew";
  return "";
}

/// Reads LyX's change tracking as accepted: the runs it marks deleted
/// (from `\change_deleted` to the next `\change_inserted` or
/// `\change_unchanged`, or to the paragraph's end) are dropped, inserted runs
/// stay, and the markers go. Within a deleted run only what writes
/// characters goes (text lines, special characters, whole insets); font and
/// language switches stay, since the kept text after the run reads them.
/// The body's lines from `from` on are rewritten in place; true when the
/// file carried any change marks.
export function acceptTrackedChanges(lines: string[], from: number): boolean {
  let tracked = false;
  let deleted = false;
  // The paragraph state around each open inset, restored when it closes.
  const outer: boolean[] = [];
  let out = from;
  for (let i = from; i < lines.length; i++) {
    const line = lines[i];
    if (line.startsWith("\\change_")) {
      tracked = true;
      deleted = line.startsWith("\\change_deleted");
      continue;
    }
    if (line.startsWith("\\begin_layout") || line.startsWith("\\end_layout")) deleted = false;
    else if (line.startsWith("\\begin_inset")) {
      if (deleted) {
        // A deleted inset goes whole, with whatever is nested in it.
        let depth = 1;
        while (++i < lines.length && depth > 0) {
          if (lines[i].startsWith("\\begin_inset")) depth++;
          else if (lines[i].startsWith("\\end_inset")) depth--;
        }
        i--;
        continue;
      }
      outer.push(deleted);
    } else if (line.startsWith("\\end_inset")) deleted = outer.pop() ?? false;
    else if (deleted && (!line.startsWith("\\") || line.startsWith("\\SpecialChar") || line.startsWith("\\backslash"))) continue;
    lines[out++] = line;
  }
  lines.length = out;
  return tracked;
}

/// Reads a LyX document.
export function readLyx(text: string): LyxResult {
  const lines = text.split(/\r?\n/);
  // A header without \papersize is LyX's "default": LaTeX's letter paper.
  const settings: Record<string, unknown> = { paraSep: "indent", fontSize: 10, paper: "letter" };
  let lang = "english";
  const preamble: string[] = [];
  let geometry = false;
  let hyperref = false;
  const modules: string[] = [];
  const margins: Record<string, number | null> = { top: null, bottom: null, left: null, right: null };
  let body = -1;
  let textClass = "article";
  let twoSided = false;
  let romanTex = "default";
  let romanOwn = "default";
  let ownFonts = false;
  const branches = new Map<string, boolean>();
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (line.startsWith("\\branch ")) {
      const name = line.slice(8).trim();
      let on = true;
      while (++i < lines.length && !lines[i].startsWith("\\end_branch")) if (/^\\selected\s+0/.test(lines[i])) on = false;
      branches.set(name, on);
      continue;
    }
    if (line.startsWith("\\begin_body")) {
      body = i + 1;
      break;
    }
    if (line.startsWith("\\begin_preamble")) {
      while (++i < lines.length && !lines[i].startsWith("\\end_preamble")) preamble.push(lines[i]);
      continue;
    }
    if (line.startsWith("\\begin_modules")) {
      while (++i < lines.length && !lines[i].startsWith("\\end_modules")) modules.push(lines[i]);
      continue;
    }
    const [key, ...rest] = line.trim().split(/\s+/);
    const arg = rest.join(" ");
    switch (key) {
      case "\\language": lang = arg || "english"; break;
      case "\\papersize": if (papers[arg]) settings.paper = papers[arg]; break;
      case "\\paperfontsize": settings.fontSize = arg === "11" ? 11 : arg === "12" ? 12 : 10; break;
      case "\\spacing": {
        if (rest[0] === "onehalf" || rest[0] === "double") settings.lineSpacing = rest[0];
        else if (rest[0] === "other") {
          const f = Number(rest[1]);
          if (Number.isFinite(f) && f !== 1 && f >= 0.5 && f <= 3) settings.lineSpacing = f;
        }
        break;
      }
      case "\\textclass": textClass = arg; if (textClasses[arg]) settings.docClass = textClasses[arg]; break;
      case "\\papersides": twoSided = arg === "2"; break;
      case "\\paragraph_separation": settings.paraSep = arg === "skip" ? "skip" : "indent"; break;
      case "\\use_geometry": geometry = arg === "true"; break;
      case "\\use_hyperref": hyperref = arg === "true"; break;
      case "\\use_non_tex_fonts": ownFonts = arg === "true"; break;
      case "\\font_roman": {
        const names = [...arg.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
        romanTex = names[0] ?? (rest[0] || "default");
        romanOwn = names[1] ?? "default";
        break;
      }
      case "\\topmargin": margins.top = toMm(arg); break;
      case "\\bottommargin": margins.bottom = toMm(arg); break;
      case "\\leftmargin": margins.left = toMm(arg); break;
      case "\\rightmargin": margins.right = toMm(arg); break;
    }
  }
  // The face LyX sets the text in: a system face it names, or the TeX
  // font it loads (Latin Modern when none).
  if (lyxTextLanguages[lang]) settings.textLanguage = lyxTextLanguages[lang];
  if (ownFonts && romanOwn !== "default") settings.docFace = romanOwn;
  else settings.docFace = romanFaces[romanTex] ?? "modern";
  if (geometry) {
    settings.margins = { top: margins.top ?? 21.2, bottom: margins.bottom ?? 21.2, left: margins.left ?? 25.4, right: margins.right ?? 25.4 };
  } else if ((textClass === "article" || textClass === "report") && !twoSided) {
    const page = classMargins[`${settings.fontSize}${settings.paper}`];
    if (page) settings.margins = { top: page[0], bottom: page[1], left: page[2], right: page[3] };
  }
  if (body < 0) {
    return build({ blocks: [], settings, skipped: [t("This file has no document body — it may be damaged.")] });
  }
  const tracked = acceptTrackedChanges(lines, body);
  const reader = new LyxReader(lines, lang);
  if (tracked) reader.skip(t("Tracked changes were taken as accepted; deleted text was left out."));
  reader.branches = branches;
  reader.i = body;
  let pars: LPar[] | null = reader.readPars();
  if (reader.tooDeep) return build({ blocks: [], settings, skipped: [LYX_TOO_DEEP] });
  // Each form of a large file is let go as soon as the next is made (lines,
  // then paragraphs), so the reader never holds all of them at once.
  lines.length = 0;
  const blocks = reader.convert(pars).filter((b) => !(b.kind === "para" && b.inl.length === 0 && (b.layout ?? "Standard") === "Standard"));
  pars = null;
  // LyX loads hyperref itself when the document asks for it, and its
  // preambles lean on that (\pdfbookmark, hypcap): the line comes first.
  const formulaMacros = reader.formulaMacros.join("\n");
  const macros = [
    hyperref ? "\\usepackage{hyperref}" : "",
    ...modulePackageLines(modules),
    preambleDefinitions(preamble.join("\n")),
    formulaMacros.trim() ? macroDefinitions(formulaMacros) : "",
  ].filter((m) => m.trim()).join("\n");
  const custom = theoremKindsIn(macros).map((k) => k.label);
  const off = [...reader.branches].filter(([, on]) => !on).map(([name]) => name);
  if (off.length) settings.branchesOff = off;
  return build({
    blocks, macros, dir: rtlLanguages.has(lang) ? "rtl" : "ltr", settings, skipped: reader.skipped, includes: reader.includes,
  }, custom);
}
