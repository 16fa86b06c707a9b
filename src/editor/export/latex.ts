/// The LaTeX export of a document: XeLaTeX source with polyglossia, so that
/// a document mixing English, Hebrew and Arabic sets as a LaTeX document.
/// One pass keeps what every writer below needs to know about the document.
import { Mark, type Node as PMNode } from "prosemirror-model";
import { layoutKind, type OwnTheoremKind } from "../document/derived";
import { firstStrongDir, textLanguage } from "../document/direction";
import { formatLength, parseLength } from "../document/length";
import { headingLayout } from "../document/schema";
import { rowLabelsOf, subequationsEdges } from "../document/numbering";
import type { TheoremKind } from "../document/tables";
import { escapeHref, escapeLatex, labelKey, isArabicChar, isHebrewChar, isLatinChar, wrapScripts } from "./escape";
import { displayToLatex, groupEnd, mathToLatex } from "./math";
import { spacingOf, withRowGap } from "../formulas/formulaSpacing";
import { faceCommand, languageEnvironment, noteLeftOut, startPass, type Language, type LeftOut, type Pass } from "./pass";
import { contentFacts, guardRedefinitions, latexPreamble, writtenLanguages } from "./preamble";
import { repairFootnotes } from "./footnotes";
import { textKey } from "../language/uiLanguage";
import { bibliographyToLatex } from "./bibliography";
import { figureToLatex, pictureExtension, pictureFileName, unreadablePicture, writesFigure, writesPicture } from "./figures";
import { isRowRules, tableFloatToLatex, tableToLatex, type CellWriter } from "./tables";
import { containerDir } from "../document/schema";
import { algorithmToLatex, isProgram, programRowToLatex, programRows, programToLatex, programWidth } from "./programs";
import { captionLanguage } from "./captions";
import { braceDepth } from "../import/macroText";

export { languageEnvironment, startPass, type Language, type LeftOut, type Pass };

const languageOf = { en: "english", he: "hebrew", ar: "arabic" } as const;

// ---------------------------------------------------------------- languages

/// A block's language: English when it reads left to right; when it reads
/// right to left, the script of its first strong letter (else the
/// document's right-to-left language); with no direction of its own, the
/// language of its first strong letter, else the document's.
export function blockLanguage(node: PMNode, pass: Pass): Language {
  const dir = node.attrs.dir;
  const first = textLanguage(node.textContent);
  if (dir === "ltr") return "english";
  if (dir === "rtl") {
    if (first === "ar") return "arabic";
    if (first === "he") return "hebrew";
    return pass.language === "arabic" ? "arabic" : "hebrew";
  }
  return first ? languageOf[first] : pass.language;
}

function blockDirection(node: PMNode, pass: Pass): "ltr" | "rtl" {
  if (node.attrs.dir === "ltr" || node.attrs.dir === "rtl") return node.attrs.dir;
  return firstStrongDir(node.textContent) ?? (pass.rtl ? "rtl" : "ltr");
}

/**
 * Text that follows a command taking an optional argument (`\\`, `\item`,
 * a language or theorem environment's opening): a leading "[" would be read
 * as that argument, so an empty group stands before it.
 */
export function shielded(text: string): string {
  return /^\s*\[/.test(text) ? "{}" + text : text;
}

function inLanguage(body: string, language: Language, pass: Pass): string {
  if (language === pass.language || body.trim() === "") return body;
  const env = languageEnvironment[language];
  // The environment's end writes the language before it to the .aux file.
  // Written inside a right-to-left paragraph's last line, that note is
  // reversed with the language's own opening one, and the next run would
  // start the document in Hebrew or Arabic (numbers and captions mirrored):
  // the paragraph ends first.
  const end = language === "english" ? "" : "\\par";
  return `\\begin{${env}}\n${shielded(body)}\n${end}\\end{${env}}`;
}

// ---------------------------------------------------------------- inline content

const isIpa = (ch: string) => {
  const c = ch.codePointAt(0)!;
  return (c >= 0x0250 && c <= 0x02af) || (c >= 0x1d00 && c <= 0x1dbf);
};

/// Plain text split into runs by script, each run escaped; a run in another
/// language than the block's is marked with `\text<language>`.
export function textToLatex(text: string, blockLang: Language): string {
  const runs: { lang: Language; text: string }[] = [];
  for (const ch of text) {
    const lang: Language | null = isHebrewChar(ch) ? "hebrew" : isArabicChar(ch) ? "arabic" : isLatinChar(ch) ? "english" : null;
    const last = runs[runs.length - 1];
    if (last && (lang === null || lang === last.lang)) last.text += ch;
    else runs.push({ lang: lang ?? blockLang, text: ch });
  }
  return runs
    .map((run) => {
      let body = "";
      for (const piece of run.text.match(/[\u0250-\u02af\u1d00-\u1dbf]+|[^\u0250-\u02af\u1d00-\u1dbf]+/gu) ?? []) {
        body += isIpa(piece[0]) ? `{\\ipafont ${escapeLatex(piece)}}` : escapeLatex(piece);
      }
      if (run.lang === blockLang) return body;
      // Spaces and sentence marks after the run belong to the text around
      // it: inside a Latin run in right-to-left text they would sit on the
      // Latin side.
      const trailing = /[\s.,;:!?]*$/.exec(body)![0];
      return `\\text${run.lang}{${body.slice(0, body.length - trailing.length)}}${trailing}`;
    })
    .join("");
}

const namedSizes: Record<string, string> = {
  tiny: "tiny", scriptsize: "scriptsize", footnotesize: "footnotesize", small: "small", normal: "normalsize",
  large: "large", larger: "Large", largest: "LARGE", huge: "huge", giant: "Huge",
};

function applyMark(mark: Mark, body: string, plainText: string): string {
  const a = mark.attrs;
  switch (mark.type.name) {
    case "strong": return `\\textbf{${body}}`;
    case "em": return `\\emph{${body}}`;
    case "underline": return `\\underline{${body}}`;
    case "strikeout": return `\\st{${body}}`;
    case "noun": return `\\textsc{${body}}`;
    case "family":
      if (a.family === "sans") return `\\textsf{${body}}`;
      if (a.family === "typewriter") return `\\texttt{${body}}`;
      if (a.family === "face" && typeof a.face === "string" && a.face) return `{${faceCommand(a.face)} ${body}}`;
      return `\\textrm{${body}}`;
    case "fontsize": {
      const m = /^(\d+(?:\.\d+)?)pt$/.exec(String(a.size));
      if (m) {
        const n = Number(m[1]);
        return `{\\fontsize{${n}pt}{${Math.round(n * 1.2 * 100) / 100}pt}\\selectfont ${body}}`;
      }
      return `{\\${namedSizes[String(a.size)] ?? "normalsize"} ${body}}`;
    }
    case "textcolor": {
      const c = String(a.color);
      const hex = /^#([0-9a-fA-F]{6})$/.exec(c);
      if (hex) return `\\textcolor[HTML]{${hex[1].toUpperCase()}}{${body}}`;
      return /^[A-Za-z]+$/.test(c) ? `\\textcolor{${c}}{${body}}` : body;
    }
    case "highlight": return `\\tessarelmark{${body}}`;
    case "link": {
      const href = String(a.href ?? "");
      if (!href) return body;
      if (plainText === href || "https://" + plainText === href) return `\\url{${escapeHref(href)}}`;
      return `\\href{${escapeHref(href)}}{${body}}`;
    }
    default: return body;
  }
}

function withMarks(node: PMNode, body: string): string {
  let out = body;
  for (const mark of node.marks) out = applyMark(mark, out, node.textContent);
  return out;
}

const refCommands = new Set(["ref", "eqref", "pageref", "autoref", "nameref", "vpageref", "vref"]);
const hspaceNames = new Set([
  "hfill", "dotfill", "hrulefill", "leftarrowfill", "rightarrowfill", "upbracefill", "downbracefill", "quad", "qquad", "enskip", "enspace",
]);
const negativeSpaces: Record<string, number> = { negthin: -1 / 6, negmed: -2 / 9, negthick: -5 / 18 };
const round4 = (n: number) => String(Math.round(n * 10000) / 10000);

function validLength(text: unknown): string | null {
  const l = typeof text === "string" ? parseLength(text) : null;
  return l ? formatLength(l) : null;
}

/// Each logo as LaTeX sets it: the kernel's own, and the others spelled out
/// so that no package or definition of the preamble is needed.
const logoLatex: Readonly<Record<string, string>> = {
  TeX: "\\TeX{}", LaTeX: "\\LaTeX{}", LaTeXe: "\\LaTeXe{}",
  LyX: "\\mbox{L\\kern-.1667em\\lower.25em\\hbox{Y}\\kern-.125emX}",
  BibTeX: "\\mbox{B\\kern-.05em{\\scshape i\\kern-.025em b}\\kern-.08em\\TeX}",
  AmS: "\\mbox{$\\mathcal{A}$\\kern-.1667em\\lower.5ex\\hbox{$\\mathcal{M}$}\\kern-.125em$\\mathcal{S}$}",
};

function inlineNode(node: PMNode, lang: Language, pass: Pass): string {
  const a = node.attrs;
  switch (node.type.name) {
    case "text": return withMarks(node, textToLatex(node.text ?? "", lang));
    case "math_inline": {
      let tex = mathToLatex(String(a.tex ?? ""), pass.rtl).trim();
      if (!tex) return "";
      if (pass.formulaColor) tex = `\\textcolor{${pass.formulaColor}}{${tex}}`;
      const strong = node.marks.some((m) => m.type.name === "strong");
      let out = strong ? `{\\boldmath$${tex}$}` : `$${tex}$`;
      for (const mark of node.marks) if (mark.type.name !== "strong") out = applyMark(mark, out, "");
      return out;
    }
    case "hard_break": return a.kind === "linebreak" ? "\\linebreak\n" : "\\\\\n";
    case "ref": {
      const target = String(a.target ?? "");
      if (a.kind === "labelonly") return escapeLatex(target);
      return `\\${refCommands.has(String(a.kind)) ? a.kind : "ref"}{${labelKey(target)}}`;
    }
    case "field":
      if (a.kind === "date") return "\\today";
      if (a.kind === "filename") return "\\jobname";
      if (a.kind === "time") return escapeLatex(new Date().toTimeString().slice(0, 5));
      return escapeLatex(String(a.value || "not set"));
    case "hspace": {
      const size = String(a.size);
      if (size === "custom") {
        const l = validLength(a.length);
        return l ? `\\hspace{${l}}` : "";
      }
      if (size === "hfillstar") return "\\hspace*{\\fill}";
      if (hspaceNames.has(size)) return `\\${size}{}`;
      if (size === "visible") return "\\textvisiblespace{}";
      if (size in negativeSpaces) return `\\hspace{${round4(negativeSpaces[size])}em}`;
      return "";
    }
    case "cite": {
      const keys = String(a.keys ?? "").split(/[,\s]+/).filter(Boolean).join(",");
      if (!keys) return "";
      if (pass.settings.citeStyle === "authoryear") return `\\${a.kind === "textual" ? "citet" : "citep"}{${keys}}`;
      return `\\cite{${keys}}`;
    }
    case "footnote": {
      const body = inlineToLatex(node, lang, pass).trim();
      return `\\${pass.endnotes ? "endnote" : "footnote"}{${body}}`;
    }
    case "nomenclature": return `\\nomenclature{${escapeLatex(String(a.symbol))}}{${escapeLatex(String(a.description))}}`;
    case "indexentry": {
      let entry = escapeLatex(String(a.term));
      if (a.sub) entry += "!" + escapeLatex(String(a.sub));
      if (a.see) entry += `|${a.seeKind === "seealso" ? "seealso" : "see"}{${escapeLatex(String(a.see))}}`;
      return `\\index{${entry}}`;
    }
    case "ert_inline": return rawTex(String(a.tex ?? ""));
    case "logo": return logoLatex[String(a.name)] ?? logoLatex.TeX;
    // The function's name: the keys bound to it belong to the reader's editor.
    case "shortcut": return a.command ? `\\texttt{${escapeLatex(String(a.command))}}` : "";
    case "phantom": {
      const cmd = a.kind === "h" ? "hphantom" : a.kind === "v" ? "vphantom" : "phantom";
      return `\\${cmd}{${escapeLatex(String(a.text))}}`;
    }
    case "contentsentry": {
      const text = String(a.text ?? "");
      if (!text.trim()) return "";
      return `\\phantomsection\\addcontentsline{toc}{${String(a.layout).toLowerCase()}}{${wrapScripts(escapeLatex(text))}}`;
    }
    case "marginal": return `\\marginpar{${inlineToLatex(node, lang, pass).trim()}}`;
    // A point a note to the writer is anchored at prints nothing by design.
    case "note_point": return "";
    default:
      noteLeftOut(pass, node.type.name, unknownNames(node.type.name, true));
      return "";
  }
}

/// The inline content of a text block, node by node.
/// The inline children as print sees them: a comment's mark is never
/// printed, so text it split is joined again and the export reads the same
/// with comments as without them.
function printedChildren(node: PMNode): PMNode[] {
  const out: PMNode[] = [];
  node.forEach((child) => {
    const printed = child.isText && child.marks.some((m) => m.type.name === "comment")
      ? child.mark(child.marks.filter((m) => m.type.name !== "comment"))
      : child;
    const last = out[out.length - 1];
    if (last?.isText && printed.isText && last.sameMarkup(printed)) out[out.length - 1] = last.type.schema.text(last.text! + printed.text!, last.marks);
    else out.push(printed);
  });
  return out;
}

export function inlineToLatex(node: PMNode, lang: Language, pass: Pass): string {
  let out = "";
  let blankSoFar = true;
  let afterBreak = false;
  const children = printedChildren(node);
  for (let i = 0; i < children.length; i++) {
    const child = children[i];
    if (child.type.name === "hard_break" && blankSoFar) out += "\\leavevmode";
    const run = markedRawRun(children, i, lang);
    const written = run ? run.latex : inlineNode(child, lang, pass);
    if (run) i += run.length - 1;
    out += afterBreak ? shielded(written) : written;
    afterBreak = child.type.name === "hard_break";
    // Raw TeX sets nothing by itself (`\vspace{…}` before a line break):
    // a break after it still needs a line to end.
    if (!(child.isText && (child.text ?? "").trim() === "") && child.type.name !== "ert_inline") blankSoFar = false;
  }
  return out;
}

/// Raw TeX as written, its redefinitions of what LyX's preamble or the
/// document's own class would declare made safe where neither did.
function rawTex(tex: string): string {
  return guardRedefinitions(tex);
}

/**
 * Raw TeX in a line set in a font, with the text of that font on either
 * side (`узн`, `\'`, `аете` in italics): written inside one font group, as
 * LyX writes it, since one piece may act on the next (an accent on the
 * letter after it, `{` in one piece and `}` in another). Null where the
 * child at `start` opens no such run, or where the run's braces do not
 * balance (a group the font command could not hold): its pieces are then
 * written one by one.
 */
function markedRawRun(children: readonly PMNode[], start: number, lang: Language): { latex: string; length: number } | null {
  const first = children[start];
  if (!first.marks.length || !(first.isText || first.type.name === "ert_inline")) return null;
  let end = start;
  let raw = false;
  while (end < children.length && (children[end].isText || children[end].type.name === "ert_inline") && Mark.sameSet(children[end].marks, first.marks)) {
    if (children[end].type.name === "ert_inline") raw = true;
    end++;
  }
  if (!raw) return null;
  const pieces = children.slice(start, end);
  const body = pieces.map((c) => (c.isText ? textToLatex(c.text ?? "", lang) : rawTex(String(c.attrs.tex ?? "")))).join("");
  if (braceDepth(body) !== 0) return null;
  const plain = pieces.map((c) => (c.isText ? c.text ?? "" : "")).join("");
  let latex = body;
  for (const mark of first.marks) latex = applyMark(mark, latex, plain);
  return { latex, length: end - start };
}

// ---------------------------------------------------------------- blocks

const aligned: Record<string, string> = { left: "flushleft", right: "flushright", center: "center" };

function align(node: PMNode, body: string, pass: Pass): string {
  const a = node.attrs.align;
  if (a in aligned) return `\\begin{${aligned[a]}}\n${body}\n\\end{${aligned[a]}}`;
  if (a === "justify" && pass.settings.docAlign !== "default" && pass.settings.docAlign !== "justify")
    return `{\\leftskip=0pt\\rightskip=0pt\\parfillskip=0pt plus 1fil\\relax\n${body}\n\\par}`;
  return body;
}

/// The theorem environment of a layout ("thm", "thm*", "proof"), or null.
export function theoremEnvironment(layout: string, pass: Pass): string | null {
  const found = layoutKind(layout, pass.own);
  if (!found) return null;
  const tex = found.kind.tex;
  if (tex === "proof") return "proof";
  const numbered = (found.kind as TheoremKind | OwnTheoremKind).numbered;
  return found.starred || !numbered ? tex + "*" : tex;
}

function theoremOpening(env: string, node: PMNode, pass: Pass): string {
  let out = `\\begin{${env}}`;
  const title = typeof node.attrs.title === "string" ? node.attrs.title.trim() : "";
  if (title) {
    const t = wrapScripts(escapeLatex(title));
    out += t.includes("]") ? `[{${t}}]` : `[${t}]`;
  }
  if (node.attrs.label) out += `\\label{${labelKey(node.attrs.label)}}`;
  void pass;
  return out;
}

const letterLayouts: Record<string, string> = {
  Opening: "opening", Closing: "closing", Signature: "signature", Telephone: "telephone", Encl: "encl", Cc: "cc",
};

function paragraphToLatex(node: PMNode, pass: Pass, topLevel: boolean): string {
  const lang = blockLanguage(node, pass);
  const text = inlineToLatex(node, lang, pass);
  const layout = String(node.attrs.layout);
  const env = theoremEnvironment(layout, pass);
  if (env) return inLanguage(`${theoremOpening(env, node, pass)}\n${shielded(text.trim())}\n\\end{${env}}`, lang, pass);
  const wrapEnv = (name: string, prefix = "") => inLanguage(`\\begin{${name}}${prefix}\n${text.trim()}\n\\end{${name}}`, lang, pass);
  switch (layout) {
    case "Abstract": return wrapEnv("abstract");
    case "Quotation": return wrapEnv("quotation");
    case "Verse": return wrapEnv("verse");
    case "Dedication": return inLanguage(`\\begin{center}\\itshape\n${text.trim()}\n\\end{center}`, lang, pass);
    case "Epigraph": return inLanguage(`\\begin{flushright}\\small\\itshape\n${text.trim()}\n\\end{flushright}`, lang, pass);
    case "Author":
      if (!topLevel) return inLanguage(`\\begin{center}\n\\large ${text.trim()}\n\\end{center}`, lang, pass);
      break;
    case "Address":
      if (!topLevel) return inLanguage(`\\begin{center}\n${text.trim()}\n\\end{center}`, lang, pass);
      break;
  }
  // Only the letter class has these commands; elsewhere the text stands as
  // a paragraph of its own.
  if (layout in letterLayouts && isLetter(pass))
    return inLanguage(`\\${letterLayouts[layout]}{${text.trim()}}`, lang, pass);
  return align(node, inLanguage(text, lang, pass), pass);
}

function headingToLatex(node: PMNode, pass: Pass): string {
  const lang = blockLanguage(node, pass);
  const layout = headingLayout(node.attrs);
  const starred = layout.endsWith("*");
  const command = layout.replace(/\*$/, "").toLowerCase();
  let entries = "";
  let text = "";
  node.forEach((child) => {
    // Entries of the contents and the index follow the heading: inside
    // its title they would ride into the running head's marks, which
    // cannot expand them (`\rightmark` in a page head stops LaTeX).
    if (child.type.name === "contentsentry" || child.type.name === "indexentry") entries += inlineNode(child, lang, pass);
    else text += inlineNode(child, lang, pass);
  });
  text = text.trim();
  const short = typeof node.attrs.short === "string" && node.attrs.short.trim() ? escapeLatex(node.attrs.short.trim()) : null;
  let out = `\\${command}${starred ? "*" : ""}${short && !starred ? `[${short}]` : ""}{${text}}`;
  if (starred && node.attrs.contents) out += `\n\\addcontentsline{toc}{${command}}{${short ?? text}}`;
  if (node.attrs.label) out += `\n\\label{${labelKey(node.attrs.label)}}`;
  if (entries) out += "\n" + entries;
  return align(node, inLanguage(out, lang, pass), pass);
}

const listLabels: Record<string, string> = {
  decimal: "\\arabic*.", alpha: "\\latalph*.", Alpha: "\\LatAlph*.", hebrew: "\\hebnum*.", roman: "\\latroman*.", Roman: "\\LatRoman*.",
};

/// The one language of every non-empty text block of a list, or null.
function listLanguage(node: PMNode, pass: Pass): Language | null {
  const langs = new Set<Language>();
  node.descendants((child) => {
    if (child.isTextblock) {
      if (child.textContent.trim()) langs.add(blockLanguage(child, pass));
      return false;
    }
    return true;
  });
  return langs.size === 1 ? [...langs][0] : null;
}

/// A paragraph written as its text alone: no layout of its own, no
/// alignment.
const plainLayout = (node: PMNode) =>
  node.attrs.layout === "Standard" && (!node.attrs.align || node.attrs.align === "default");

function listToLatex(node: PMNode, pass: Pass, surroundings: Language): string {
  const lang = listLanguage(node, pass) ?? surroundings;
  const listPass = lang === surroundings ? pass : { ...pass, language: lang };
  const items: string[] = [];
  node.forEach((item) => {
    const blocks: string[] = [];
    item.forEach((b, _, k) => {
      // An item opening in another language than its list's keeps the
      // list's direction where LaTeX sets the number (a language
      // environment there would turn "7." into ".7"): the text switches
      // inline.
      const lang = blockLanguage(b, listPass);
      if (k === 0 && b.type.name === "paragraph" && lang !== listPass.language && plainLayout(b)) {
        const text = inlineToLatex(b, lang, listPass).trim();
        blocks.push(text ? `\\text${lang}{${text}}` : "");
      } else blocks.push(blockToLatex(b, listPass, false));
    });
    items.push("  \\item " + shielded(blocks.filter((b) => b.trim() !== "").join("\n").trim()));
  });
  let env = "itemize";
  let options = "";
  if (node.type.name === "ordered_list") {
    env = "enumerate";
    const opts: string[] = [];
    const label = listLabels[String(node.attrs.label)];
    if (label) opts.push(`label=${label}`);
    if (Number(node.attrs.order) > 1) opts.push(`start=${Math.trunc(Number(node.attrs.order))}`);
    if (opts.length) options = `[${opts.join(",")}]`;
  }
  let out = `\\begin{${env}}${options}\n${items.join("\n")}\n\\end{${env}}`;
  if (lang !== "english") out = "\\renewcommand{\\labelitemi}{\\textenglish{\\textbullet}}\\renewcommand{\\labelitemii}{\\textenglish{\\textendash}}\n" + out;
  if (lang !== surroundings) {
    const e = languageEnvironment[lang];
    out = `\\begin{${e}}\n${out}\n\\end{${e}}`;
  }
  return out;
}

const commented = (text: string) => text.split("\n").map((l) => "% " + l).join("\n");

/// Blocks whose LaTeX this version does not write yet: a marked comment,
/// so the source still compiles and says what it left out.
const notWrittenYet: Record<string, { one: string; many: string }> = {
  figure: { one: textKey("a figure"), many: textKey("figures") },
  table: { one: textKey("a table"), many: textKey("tables") },
  table_float: { one: textKey("a table float"), many: textKey("table floats") },
};

/** How a node nobody writes is named: its schema name in words. */
function unknownNames(node: string, inline: boolean): { one: string; many: string } {
  const words = node.replace(/_/g, " ");
  return inline ? { one: `an inline ${words}`, many: `inline ${words}s` } : { one: `a ${words} block`, many: `${words} blocks` };
}

const vspaceNames = new Set(["smallskip", "medskip", "bigskip"]);

function mathDisplayToLatex(node: PMNode, pass: Pass, qedhere = false): string {
  const a = node.attrs;
  const body = displayToLatex(
    {
      tex: String(a.tex ?? ""),
      numbered: a.numbered === true,
      label: typeof a.label === "string" && a.label ? a.label : null,
      unnumbered: Array.isArray(a.unnumbered) ? a.unnumbered : [],
      rowLabels: rowLabelsOf(a),
      autoBroken: a.autoBroken === true,
      colour: pass.formulaColor,
      qedhere,
    },
    pass.rtl,
  );
  // The spacing of the formula's lines is the export's, never the stored LaTeX's.
  const spacing = spacingOf(a, pass.settings as unknown as Record<string, unknown>);
  const spaced = spacing ? withRowGap(body, spacing.rowGap) : body;
  const marked = node.marks.some((m) => m.type.name === "highlight") ? `\\begin{tessarelmarkbox}\n${spaced}\n\\end{tessarelmarkbox}` : spaced;
  // Subequations share one number inside amsmath's environment, which also
  // keeps what raw TeX changes in the numbering there to the group.
  const group = pass.subequations.get(node);
  if (!group) return marked;
  const opening = group.opens ? `\\begin{subequations}${group.label ? `\\label{${labelKey(group.label)}}` : ""}\n` : "";
  return opening + marked + (group.closes ? "\n\\end{subequations}" : "");
}

function childBlocks(node: PMNode, pass: Pass): string {
  const parts: string[] = [];
  node.forEach((b) => parts.push(blockToLatex(b, pass, false)));
  return parts.filter((p) => p.trim() !== "").join("\n\n");
}

/// How a table's cells are written: a paragraph's inline content in its
/// language, any other block as the block writer writes it.
function cellWriter(pass: Pass): CellWriter {
  return {
    paragraph: (p) => {
      const lang = blockLanguage(p, pass);
      const text = inlineToLatex(p, lang, pass).trim();
      return lang === pass.language || !text ? text : `\\text${lang}{${text}}`;
    },
    block: (b) => blockToLatex(b, pass, false),
  };
}

/// Whether a table's cells hold raw TeX other than rules between rows:
/// written for one table package's rows (a caption row of a long table, a
/// head of its own), it cannot stand in a cell of the grid the export
/// writes, so such a table is left out and named rather than breaking the
/// whole source.
function rawInCells(node: PMNode): boolean {
  let found = false;
  node.descendants((child, _pos, parent) => {
    if (found) return false;
    const inCell = parent?.type.name === "table_cell" || parent?.type.name === "table_header";
    if (child.type.name === "ert" && inCell && isRowRules(child.textContent)) return false;
    const raw = child.type.name === "ert" ? child.textContent : child.type.name === "ert_inline" ? String(child.attrs.tex ?? "") : "";
    if (raw && rowMarkup.test(raw)) found = true;
    return !found;
  });
  return found;
}

/// Raw TeX that works on a table's rows or columns: a cell separator, a
/// row end, a caption, a page break, a rule or a head of a long table.
const rowMarkup = /&|\\\\|\\(caption|newpage|pagebreak|clearpage|tabularnewline|multicolumn|multirow|endfirsthead|endhead|endfoot|endlastfoot|hline|cline|toprule|midrule|bottomrule|cmidrule|addlinespace|noalign|rowcolor|hdashline|cdashline|firsthline|lasthline)(?![A-Za-z])/;

const boxEnvironments: Record<string, string> = { shaded: "tessarelshaded", rect: "framed" };
const boxCommands: Record<string, string> = { oval: "\\ovalbox", ovalthick: "\\Ovalbox", shadow: "\\shadowbox" };

/// A box: its blocks, aligned, inside a frame of its kind; narrower than
/// the line, it stands at its place.
function boxToLatex(node: PMNode, pass: Pass): string {
  const a = node.attrs;
  const rtl = containerDir(node) === "rtl";
  const align = a.align === "center" ? "\\centering" : a.align === "start" ? (rtl ? "\\raggedleft" : "\\raggedright") : a.align === "end" ? (rtl ? "\\raggedright" : "\\raggedleft") : "";
  pass.boxDepth++;
  let blocks: string;
  try {
    blocks = childBlocks(node, pass);
  } finally {
    pass.boxDepth--;
  }
  const content = (align ? align + "\n" : "") + blocks;
  const width = Number(a.width);
  const share = Number.isFinite(width) && width > 0 && width < 100 ? Math.round(width * 100) / 10000 : null;
  const kind = String(a.kind);
  let out: string;
  if (boxEnvironments[kind]) {
    const env = boxEnvironments[kind];
    pass.needs.add(kind === "shaded" ? "shadedBox" : "framed");
    out = `\\begin{${env}}\n${content}\n\\end{${env}}`;
    if (share) out = `\\begin{minipage}{${share}\\linewidth}\n${out}\n\\end{minipage}`;
  } else {
    if (kind !== "frameless") pass.needs.add("fancybox");
    const rule = kind === "double" ? 10 : 2;
    const inner = `\\parbox{\\dimexpr${share ?? 1}\\linewidth-2\\fboxsep-${rule}\\fboxrule\\relax}{${pass.rtl ? (rtl ? "\\setRTL" : "\\setLTR") : ""}${content}}`;
    const framed = kind === "frameless" ? `\\hspace*{\\fboxsep}${inner}` : `${boxCommands[kind] ?? "\\doublebox"}{${inner}}`;
    // fancybox's frames are set left to right; in right-to-left text they would be turned around.
    out = `{\\setlength{\\fboxsep}{9pt}${pass.rtl && kind !== "frameless" ? `\\LR{${framed}}` : framed}}`;
  }
  if (!share) return out;
  const place = a.place === "center" ? "center" : a.place === "end" ? "end" : "start";
  if (place === "start") return `\\noindent${out}\\hfill\\null`;
  if (place === "center") return `\\noindent\\hfill${out}\\hfill\\null`;
  return `\\noindent\\hfill${out}`;
}

/// One block, in its language.
export function blockToLatex(node: PMNode, pass: Pass, topLevel = true): string {
  const a = node.attrs;
  switch (node.type.name) {
    case "heading": return headingToLatex(node, pass);
    case "paragraph": return paragraphToLatex(node, pass, topLevel);
    case "bullet_list":
    case "ordered_list": return listToLatex(node, pass, pass.language);
    case "description_list": {
      const items: string[] = [];
      node.forEach((item) => {
        const term = item.child(0);
        const body = item.childCount > 1 ? childBlocks(item.child(1), pass).split("\n\n").join("\n") : "";
        items.push(`  \\item[${inlineToLatex(term, blockLanguage(term, pass), pass).trim()}] ${body.trim()}`);
      });
      return `\\begin{description}\n${items.join("\n")}\n\\end{description}`;
    }
    case "blockquote": {
      const parts: string[] = [];
      node.forEach((b) => parts.push(blockToLatex(b, pass, false)));
      return `\\begin{quote}\n${parts.filter((p) => p.trim()).join("\n")}\n\\end{quote}`;
    }
    case "pagebreak": return `\\${a.kind === "clearpage" || a.kind === "cleardoublepage" ? a.kind : "newpage"}\n`;
    case "appendix": return "\\appendix\n";
    case "setcounter": {
      const v = Number(a.value);
      return Number.isFinite(v) && String(a.value).trim() !== "" ? `\\setcounter{${a.counter}}{${Math.trunc(v)}}\n` : "";
    }
    case "hrule": return "\\noindent\\rule{\\linewidth}{0.4pt}\n";
    case "vspace": {
      const size = String(a.size);
      if (size === "custom") {
        const l = validLength(a.length);
        return l ? `\\vspace{${l}}\n` : "";
      }
      if (size === "halfline") return "\\vspace{0.5\\baselineskip}\n";
      if (size === "line") return "\\vspace{\\baselineskip}\n";
      if (size === "vfill") return "\\vfill\n";
      return `\\${vspaceNames.has(size) ? size : "medskip"}\n`;
    }
    case "nomenclist": return "\\printnomenclature";
    case "indexlist": return "\\printindex";
    case "contents":
      return a.of === "figures" ? "\\listoffigures" : a.of === "tables" ? "\\listoftables" : a.of === "listings" ? "\\lstlistoflistings" : "\\tableofcontents";
    case "child": {
      const head = "% " + String(a.path ?? "").replace(/[\r\n]+/g, " ");
      if (node.childCount === 0) return head + "\n% (this chapter's file could not be read)";
      return head + "\n" + childBlocks(node, pass);
    }
    case "branch": {
      const body = childBlocks(node, pass);
      if (pass.branchesOff.has(String(a.name))) return `% Branch ${a.name} — switched off in this document.\n${commented(body)}`;
      return body;
    }
    case "note": {
      if (a.kind === "greyed") return `{\\color{tessarelnote}\n${childBlocks(node, pass)}\n}`;
      const text = node.textBetween(0, node.content.size, "\n", "\n").trim();
      return text ? commented(text) : "";
    }
    case "ert": return rawTex(node.textContent);
    case "macros": return "";
    case "math_display": return mathDisplayToLatex(node, pass);
    case "bibliography": {
      // The cited entries are listed once, by the document's first reference list.
      if (pass.bibliographyWritten) return "";
      pass.bibliographyWritten = true;
      return bibliographyToLatex(pass.doc, pass, textToLatex);
    }
    case "figure": {
      if (unreadablePicture(node)) {
        noteLeftOut(pass, "figure", { one: textKey("a figure"), many: textKey("figures") });
        const name = String(node.attrs.name || "").replace(/[\r\n]+/g, " ") || "(no name)";
        return `% [Not exported] The picture ${name} could not be read: its data is not a picture's.`;
      }
      if (!writesFigure(node)) break;
      const caption = node.firstChild!;
      const ext = writesPicture(node) ? pictureExtension(node) : null;
      let file: string | null = null;
      if (ext) {
        // One file per picture, however often it stands in the document.
        const src = String(node.attrs.src);
        file = pass.pictures.get(src) ?? pass.picturePrefix + pictureFileName(String(node.attrs.name ?? ""), src, ext);
        pass.pictures.set(src, file);
      }
      return figureToLatex(node, inlineToLatex(caption, blockLanguage(caption, pass), pass).trim(), pass, file);
    }
    case "table":
      if (rawInCells(node)) break;
      return tableToLatex(node, pass, cellWriter(pass), pass.needs);
    case "table_float": {
      if (rawInCells(node)) break;
      const caption = node.firstChild!;
      return tableFloatToLatex(node, inlineToLatex(caption, blockLanguage(caption, pass), pass).trim(), pass, cellWriter(pass), pass.needs, pass.boxDepth > 0);
    }
    case "box": return boxToLatex(node, pass);
    case "code_block": return programToLatex(node, "", pass, pass.inRow);
    case "code_float": {
      const caption = node.firstChild!;
      if (node.attrs.kind === "algorithm") return algorithmToLatex(node, inlineToLatex(caption, captionLanguage(node, pass), pass).trim(), pass);
      return programToLatex(node, inlineToLatex(caption, captionLanguage(node, pass), pass).trim(), pass, pass.inRow);
    }
  }
  const what = notWrittenYet[node.type.name];
  noteLeftOut(pass, node.type.name, what ?? unknownNames(node.type.name, false));
  if (what) return `% [Not exported] ${what.one} stood here; this version of the LaTeX export does not write it yet.`;
  return "";
}

// ---------------------------------------------------------------- the whole document

const titleLayouts = new Set(["Title", "Subtitle", "Author", "Address", "Date"]);

const isLetter = (pass: Pass) => pass.settings.docClass === "letter";

interface TitleBlock {
  commands: string;
  titles: string[];
  authors: string[];
}

function titleBlock(doc: PMNode, pass: Pass): TitleBlock | null {
  const titles: string[] = [];
  const subtitles: string[] = [];
  const authors: string[] = [];
  const dates: string[] = [];
  const plainTitles: string[] = [];
  const plainAuthors: string[] = [];
  let any = false;
  doc.forEach((node) => {
    if (node.type.name !== "paragraph" || !titleLayouts.has(node.attrs.layout)) return;
    const text = inlineToLatex(node, blockLanguage(node, pass), pass).trim();
    if (!text) return;
    any = true;
    switch (node.attrs.layout) {
      case "Title": titles.push(text); plainTitles.push(node.textContent.trim()); break;
      case "Subtitle": subtitles.push(text); break;
      case "Author": authors.push(text); plainAuthors.push(node.textContent.trim()); break;
      case "Address":
        if (authors.length) authors[authors.length - 1] += " \\\\ " + text;
        else authors.push(text);
        break;
      case "Date": dates.push(text); break;
    }
  });
  if (!any) return null;
  let title = titles.join(" ");
  if (subtitles.length) title += "\\\\[0.4em]\\large " + subtitles.join(" ");
  const lines = [`\\title{${title}}`];
  if (authors.length) lines.push(`\\author{${authors.join(" \\and ")}}`);
  // Without a Date block of its own the title has no date: LaTeX would
  // print the day of the export, which the document never showed.
  lines.push(`\\date{${dates.join(" ")}}`);
  return { commands: lines.join("\n"), titles: plainTitles, authors: plainAuthors };
}

interface Part {
  text: string;
  indent: number;
  side: "l" | "r";
  kind: string;
}

function indentSide(node: PMNode, pass: Pass): "l" | "r" {
  const type = node.type.name;
  const dir = type === "code_block" ? "ltr"
    : type === "math_display" || type === "figure" || type === "table" || type === "table_float" ? (pass.rtl ? "rtl" : "ltr")
    : node.isTextblock ? blockDirection(node, pass) : "ltr";
  // In a right-to-left document LaTeX's own left margin is on the right.
  return (dir === "rtl") !== pass.rtl ? "r" : "l";
}

const indentLength = (k: number) => (1.5 * k).toFixed(2) + "em";

/// The body: every top-level block but the title block, theorem groups
/// gathered, formulas joined to the paragraph they follow, indented runs
/// set inside `tessarelindent`.
function bodyParts(doc: PMNode, pass: Pass): Part[] {
  const blocks: PMNode[] = [];
  doc.forEach((node) => {
    if (node.type.name === "paragraph" && titleLayouts.has(node.attrs.layout) && !isLetter(pass)) return;
    if (node.type.name === "macros") return;
    blocks.push(node);
  });
  const parts: Part[] = [];
  const latexLook = pass.settings.textLook === "latex";
  for (let i = 0; i < blocks.length; i++) {
    const node = blocks[i];
    const indent = Math.max(0, Math.min(8, Number(node.attrs.indent) || 0));
    const env = node.type.name === "paragraph" ? theoremEnvironment(String(node.attrs.layout), pass) : null;
    if (env) {
      // A theorem group: members of one layout, with the formulas between.
      const layout = node.attrs.layout;
      const members: PMNode[] = [node];
      let j = i + 1;
      for (; j < blocks.length; j++) {
        const b = blocks[j];
        if (b.type.name === "paragraph" && b.attrs.layout === layout && !b.attrs.opens && !b.attrs.label) members.push(b);
        else if (b.type.name === "math_display") members.push(b);
        else break;
      }
      const written = members.map((m, k) => {
        const lang = blockLanguage(m, pass);
        let text = m.type.name === "math_display"
          ? mathDisplayToLatex(m, pass, env === "proof" && k === members.length - 1)
          : inlineToLatex(m, lang, pass).trim();
        if (m.type.name !== "math_display") text = inLanguage(text, lang, pass);
        const mIndent = Math.max(0, Math.min(8, Number(m.attrs.indent) || 0));
        if (mIndent > indent) text = `\\begin{tessarelindent}{${indentLength(mIndent - indent)}}{${indentSide(m, pass)}}\n${text}\n\\end{tessarelindent}`;
        return text;
      });
      const group = `${theoremOpening(env, node, pass)}\n${shielded(written.join("\n\n"))}\n\\end{${env}}`;
      parts.push({ text: inLanguage(group, blockLanguage(node, pass), pass), indent, side: indentSide(node, pass), kind: "theorem" });
      i = j - 1;
      continue;
    }
    if (isProgram(node) && programWidth(node) !== null) {
      // Programs narrower than the text, one after another, share rows.
      const run: PMNode[] = [];
      let j = i;
      while (j < blocks.length && isProgram(blocks[j]) && programWidth(blocks[j]) !== null && (Number(blocks[j].attrs.indent) || 0) === (Number(node.attrs.indent) || 0)) run.push(blocks[j++]);
      const rows = programRows(run).map((row) =>
        programRowToLatex(row, (b) => {
          pass.inRow = row.length > 1;
          try {
            return blockToLatex(b, pass);
          } finally {
            pass.inRow = false;
          }
        }, pass));
      parts.push({ text: rows.join("\n\n"), indent, side: indentSide(node, pass), kind: "program" });
      i = j - 1;
      continue;
    }
    const text = blockToLatex(node, pass);
    if (text.trim() === "") continue;
    const prev = parts[parts.length - 1];
    const kind = node.type.name;
    if (kind === "math_display" && prev && (prev.kind === "paragraph" || prev.kind === "math_display") && prev.indent === indent) {
      prev.text += "\n" + text;
      prev.kind = "math_display";
      continue;
    }
    // Raw LaTeX that opens a group around a displayed formula (a colour, a
    // frame) and the raw LaTeX that closes it: a blank line between them
    // would end the paragraph inside an argument that cannot hold one.
    if ((kind === "math_display" || kind === "ert") && prev && (prev.kind === "ert" || prev.kind === "math_display") && prev.indent === indent && braceDepth(prev.text) > 0) {
      prev.text += "\n" + text;
      if (braceDepth(prev.text) <= 0) prev.kind = kind === "ert" ? "ert" : "math_display";
      continue;
    }
    const prefix = kind === "paragraph" && prev?.kind === "math_display" && !latexLook ? "\\vspace{-\\parskip}\n" : "";
    parts.push({ text: prefix + text, indent, side: indentSide(node, pass), kind });
  }
  return parts;
}

function joinParts(parts: Part[]): string {
  const out: string[] = [];
  for (let i = 0; i < parts.length; i++) {
    const p = parts[i];
    if (p.indent === 0) {
      out.push(p.text);
      continue;
    }
    const run = [p.text];
    while (i + 1 < parts.length && parts[i + 1].indent === p.indent && parts[i + 1].side === p.side) run.push(parts[++i].text);
    out.push(`\\begin{tessarelindent}{${indentLength(p.indent)}}{${p.side}}\n${run.join("\n\n")}\n\\end{tessarelindent}`);
  }
  return out.join("\n\n");
}

function macrosText(doc: PMNode): string {
  const texts: string[] = [];
  doc.descendants((node) => {
    if (node.type.name === "macros") {
      if (node.textContent.trim()) texts.push(node.textContent);
      return false;
    }
    return true;
  });
  return texts.join("\n");
}

const alignCommands: Record<string, string> = { left: "\\raggedright", right: "\\raggedleft", center: "\\centering" };

/** The LaTeX of a document with what the export could not write. */
export interface LatexExport {
  latex: string;
  /** Every kind of content left out, with its count; empty when nothing was. */
  leftOut: LeftOut[];
  /** The pictures the source includes: each file's name and its data URL. */
  pictures: { name: string; data_url: string }[];
}

/// The whole document as XeLaTeX source.
export function documentToLatex(doc: PMNode): string {
  return exportLatex(doc).latex;
}

/**
 * The whole document as XeLaTeX source, and what it left out: blocks this
 * version does not write yet are a comment in the source and a row here,
 * so neither the file nor the one who exported it loses them silently.
 */
export function exportLatex(doc: PMNode, picturePrefix = ""): LatexExport {
  const pass = startPass(doc, picturePrefix);
  const macros = macrosText(doc);
  // A letter has no title page: its title lines are lines of the letter,
  // and the letter commands work only inside a letter environment.
  const title = isLetter(pass) ? null : titleBlock(doc, pass);
  let body = joinParts(bodyParts(doc, pass));
  if (isLetter(pass)) body = `\\begin{letter}{}\n${body}\n\\end{letter}`;
  const facts = contentFacts(doc, pass, macros, title ? { titles: title.titles, authors: title.authors } : null);
  writtenLanguages(facts, [body, title?.commands ?? "", macros].join("\n"));
  if (title) body = "\\maketitle\n\n" + body;
  if (pass.settings.columns > 2) body = `\\begin{multicols}{${pass.settings.columns}}\n${body}\n\\end{multicols}`;
  if (pass.endnotes && facts.footnotes) body += "\n\n\\theendnotes";
  body = repairFootnotes(body);
  let preamble = latexPreamble(pass.settings, facts);
  const own = pass.settings.preamble.trim() ? `\n% The document's own preamble (Document › LaTeX preamble).\n${pass.settings.preamble}` : "";
  preamble += own;
  if (title) preamble += "\n% The title block.\n" + title.commands;
  preamble = withCaptionPackage(preamble, body);
  const alignment = alignCommands[pass.settings.docAlign] ? alignCommands[pass.settings.docAlign] + "\n" : "";
  return { latex: `${preamble}\n\n\\begin{document}\n${alignment}${body}\n\n\\end{document}\n`, leftOut: pass.leftOut,
    pictures: Array.from(pass.pictures, ([data_url, name]) => ({ name, data_url })),
  };
}

/// The caption package, when the source uses its commands and nothing
/// loads it: before polyglossia (bidi, which it loads for Hebrew and
/// Arabic, refuses a caption package after it), else before the first
/// preamble line that uses `\captionsetup`, or at the preamble's end.
function withCaptionPackage(preamble: string, body: string): string {
  const uses = /\\captionsetup|\\caption\*|\\captionof/;
  if (!uses.test(preamble) && !uses.test(body)) return preamble;
  if (/\\usepackage(\[[^\]]*\])?\{caption\}/.test(preamble)) return preamble;
  const lines = preamble.split("\n");
  let at = lines.indexOf("\\usepackage{polyglossia}");
  if (at < 0) at = lines.findIndex((l) => l.includes("\\captionsetup"));
  if (at < 0) return preamble + "\n\\usepackage{caption}";
  lines.splice(at, 0, "\\usepackage{caption}");
  return lines.join("\n");
}

/// A selection as LaTeX: inside one paragraph its inline content, else
/// each top-level block it touches; no preamble either way.
export function sliceToLatex(doc: PMNode, from: number, to: number): string {
  const pass = startPass(doc);
  const $from = doc.resolve(from);
  if ($from.parent.isTextblock && $from.parent.type.name === "paragraph" && $from.sameParent(doc.resolve(to))) {
    const para = $from.parent;
    const slice = para.cut($from.parentOffset, doc.resolve(to).parentOffset);
    return inlineToLatex(slice, blockLanguage(para, pass), pass).trim();
  }
  const blocks: PMNode[] = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (pos >= 0) blocks.push(node);
    return false;
  });
  // A group of subequations the selection cuts opens and closes inside it.
  pass.subequations = subequationsEdges(blocks);
  const parts = blocks.map((node) => blockToLatex(node, pass));
  return repairFootnotes(parts.filter((p) => p.trim() !== "").join("\n\n"));
}

export { groupEnd };
