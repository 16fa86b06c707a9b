/// Captions of figures, tables and programs: numbered or not, in their
/// own language, under a name of their own, with the label references
/// point at.
import type { Node as PMNode } from "prosemirror-model";
import { textLanguage } from "../document/direction";
import { escapeLatex, labelKey, wrapScripts } from "./escape";
import type { Language, Pass } from "./pass";

/// A caption name as text: escaped as any text, with braces and the
/// backslash as the robust symbols, since the caption package carries the
/// name through commands that would take `\{` apart.
function escapeName(name: string): string {
  let out = "";
  for (const ch of name) out += ch === "{" ? "\\textbraceleft{}" : ch === "}" ? "\\textbraceright{}" : escapeLatex(ch);
  return out;
}

export type FloatKind = "figure" | "table" | "listing" | "algorithm";

const languageOf = { en: "english", he: "hebrew", ar: "arabic" } as const;

/// The names LaTeX would print in each language, set when a caption reads
/// in another language than the document (polyglossia's own would follow
/// the document's).
export const builtInNames: Record<FloatKind, Record<Language, string>> = {
  figure: { english: "Figure", hebrew: "איור", arabic: "شكل" },
  table: { english: "Table", hebrew: "טבלה", arabic: "جدول" },
  listing: { english: "Listing", hebrew: "רשימה", arabic: "قائمة" },
  algorithm: { english: "Algorithm", hebrew: "אלגוריתם", arabic: "خوارزمية" },
};

/// A float has a caption when its caption holds text, or when it is not
/// marked uncaptioned and is numbered.
export function floatCaptioned(node: PMNode): boolean {
  const caption = node.firstChild?.type.name === "caption" ? node.firstChild.textContent.trim() : "";
  return caption !== "" || (node.attrs.captioned !== false && node.attrs.numbered !== false);
}

/// The language a float's caption reads in: its first letter's, else the
/// one the writer chose for it, else the document's.
export function captionLanguage(node: PMNode, pass: Pass): Language {
  const caption = node.firstChild?.type.name === "caption" ? node.firstChild.textContent : "";
  const found = textLanguage(caption);
  if (found) return languageOf[found];
  const given = node.attrs.captionLang;
  if (given === "en" || given === "he" || given === "ar") return languageOf[given as "en"];
  return pass.language;
}

/// `\label{…}` for the float's label, or nothing.
export function labelOf(node: PMNode): string {
  return typeof node.attrs.label === "string" && node.attrs.label ? `\\label{${labelKey(node.attrs.label)}}` : "";
}

/// The float's own caption name, trimmed, or null.
function ownName(node: PMNode): string | null {
  return typeof node.attrs.captionName === "string" && node.attrs.captionName.trim() ? node.attrs.captionName.trim() : null;
}

/// What a caption needs around it: the name command, the language switch
/// before and after.
export interface CaptionParts {
  /// `\captionsetup{name={…}}`, or nothing.
  name: string;
  /// The name itself as LaTeX text, for a float whose package names it by
  /// a command of its own; or nothing.
  nameText: string;
  /// `\selectlanguage{…}` into the caption's language, or nothing.
  before: string;
  /// `\selectlanguage{…}` back to the document's, or nothing.
  after: string;
}

export function captionParts(node: PMNode, kind: FloatKind, pass: Pass): CaptionParts {
  const lang = captionLanguage(node, pass);
  const switched = lang !== pass.language;
  const own = ownName(node);
  let text = "";
  if (own) {
    // The name is document text: escaped, so it cannot end its group.
    const escaped = escapeName(own);
    const nameLang = textLanguage(own);
    text = nameLang && nameLang !== "en" ? `\\text${languageOf[nameLang]}{${escaped}}` : escaped;
  } else if (switched || (node.attrs.captionLang !== "auto" && node.attrs.captionLang != null && node.attrs.captionLang !== "")) {
    const word = builtInNames[kind][lang];
    text = lang === "english" ? word : wrapScripts(word);
  }
  return {
    name: text ? `\\captionsetup{name={${text}}}` : "",
    nameText: text,
    before: switched ? `\\selectlanguage{${lang}}` : "",
    after: switched ? `\\selectlanguage{${pass.language}}` : "",
  };
}

/// A caption line in pieces: what goes before the float's caption
/// command, the command itself, and what goes after; for a long table,
/// whose caption must open its row.
export function captionPieces(node: PMNode, kind: FloatKind, caption: string, pass: Pass, command: "caption" | "captionof" = "caption"): { before: string; body: string; after: string } | null {
  if (!floatCaptioned(node)) return null;
  const parts = captionParts(node, kind, pass);
  const of = command === "captionof" ? `{${kind === "listing" ? "lstlisting" : kind}}` : "";
  const numbered = node.attrs.numbered !== false;
  return {
    before: parts.before + parts.name + (numbered ? "" : "\\captionsetup{list=no}"),
    body: numbered ? `\\${command}${of}{${caption}}${labelOf(node)}` : `\\${command}*${of}{${caption}}`,
    after: parts.after,
  };
}

/// The caption line of a float: `caption` is its inline LaTeX; `command`
/// "caption" inside a float, "captionof" outside one (in a box, where
/// nothing floats). Empty when the float has no caption.
export function captionLine(node: PMNode, kind: FloatKind, caption: string, pass: Pass, command: "caption" | "captionof" = "caption"): string {
  if (!floatCaptioned(node)) return "";
  const parts = captionParts(node, kind, pass);
  const of = command === "captionof" ? `{${kind === "listing" ? "lstlisting" : kind}}` : "";
  const body = node.attrs.numbered !== false
    ? `\\${command}${of}{${caption}}${labelOf(node)}`
    : `\\captionsetup{list=no}\\${command}*${of}{${caption}}`;
  return parts.before + parts.name + body + parts.after;
}
