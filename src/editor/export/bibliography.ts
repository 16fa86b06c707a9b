/// The reference list as LaTeX: a `thebibliography` of the cited entries in
/// the order the editor lists them, each item's text formatted as the
/// editor draws it, so `\cite` prints the numbers the editor shows.
import { authorNames, citationState, formatEntry, type EntryPiece } from "../document/citations";
import type { Node as PMNode } from "prosemirror-model";
import { escapeLatex } from "./escape";
import type { Language, Pass } from "./pass";

const isolates = /[\u2066-\u2069]/g;

function piecesToLatex(pieces: readonly EntryPiece[], write: (text: string) => string): string {
  return pieces
    .map((p) => {
      const text = p.text.replace(isolates, "");
      if (p.style === "math") return `$${text}$`;
      if (p.style === "italic") return `\\emph{${write(text)}}`;
      return write(text);
    })
    .join("");
}

/// The `thebibliography` environment of a document's cited entries, or
/// the empty text when nothing cited has an entry. `write` writes a plain
/// text in the document's language (escaped, other scripts switched).
export function bibliographyToLatex(doc: PMNode, pass: Pass, write: (text: string, lang: Language) => string): string {
  const style = pass.settings.citeStyle === "authoryear" ? "authoryear" : "numeric";
  const state = citationState(doc, style);
  if (state.listed.length === 0) return "";
  const plain = (text: string) => write(text, pass.language);
  const items = state.listed.map(({ entry, suffix }) => {
    const text = piecesToLatex(formatEntry(entry, style, suffix), plain);
    if (style === "numeric") return `\\bibitem{${entry.key}} ${text}`;
    const year = (entry.fields.year || "n.d.") + suffix;
    return `\\bibitem[${plain(authorNames(entry))}(${plain(year)})]{${entry.key}} ${text}`;
  });
  const widest = style === "numeric"
    ? "9".repeat(String(state.listed.length).length)
    : state.listed.map(({ entry }) => escapeLatex(authorNames(entry))).reduce((a, b) => (b.length > a.length ? b : a), "");
  return `\\begin{thebibliography}{${widest}}\n${items.join("\n\n")}\n\\end{thebibliography}`;
}
