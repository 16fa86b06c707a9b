/// Undoing this editor's own LaTeX export before a LaTeX file is parsed, so
/// an exported file reads back into the structures it was written from, and
/// the caption facts a float's LaTeX carries.
import { textLanguage } from "../document/direction";

/// The end of the balanced group opening at `i` (just past its closing brace).
function groupEnd(text: string, i: number): number {
  let depth = 0;
  for (let j = i; j < text.length; j++) {
    if (text[j] === "\\") j++;
    else if (text[j] === "{") depth++;
    else if (text[j] === "}" && --depth === 0) return j + 1;
  }
  return -1;
}

const indentOpen = /\\par\s*\\noindent\s*\\hspace\*\{([\d.]+)em\}\s*\\begin\{minipage\}\{\\dimexpr\\linewidth-\1em\\relax\}/g;

/// Exported indented blocks (a minipage shifted by k em) become
/// `tessarelindent` environments.
function readIndents(text: string): string {
  let out = "";
  let from = 0;
  indentOpen.lastIndex = 0;
  for (let m = indentOpen.exec(text); m; m = indentOpen.exec(text)) {
    // Find the minipage end that closes this one.
    const scan = /\\(begin|end)\{minipage\}/g;
    scan.lastIndex = m.index + m[0].length;
    let depth = 1;
    let end = -1;
    for (let t = scan.exec(text); t; t = scan.exec(text)) {
      depth += t[1] === "begin" ? 1 : -1;
      if (depth === 0) {
        end = t.index;
        break;
      }
    }
    if (end < 0) break;
    const k = m[1];
    let after = end + "\\end{minipage}".length;
    const trailing = new RegExp(`^\\s*\\\\hspace\\*\\{${k.replace(".", "\\.")}em\\}`).exec(text.slice(after));
    if (trailing) after += trailing[0].length;
    out += text.slice(from, m.index) + `\\begin{tessarelindent}{${k}em}{l}` + readIndents(text.slice(m.index + m[0].length, end)) + "\\end{tessarelindent}";
    from = after;
    indentOpen.lastIndex = after;
  }
  return out + text.slice(from);
}

const captionOpen = /(?:\\noindent\s*\\begin\{minipage\}\{\\linewidth\}\s*)?\\captionof(\*?)\{lstlisting\}/g;
const between = /^(?:\s+|\\end\{minipage\}|\\nopagebreak|\\par\b|\\noindent|\\selectlanguage\{[^}]*\})*/;

/// A caption written above a listing goes back into its options.
function readListingCaptions(text: string): string {
  let out = "";
  let from = 0;
  captionOpen.lastIndex = 0;
  for (let m = captionOpen.exec(text); m; m = captionOpen.exec(text)) {
    const capStart = m.index + m[0].length;
    const capEnd = text[capStart] === "{" ? groupEnd(text, capStart) : -1;
    if (capEnd < 0) continue;
    let j = capEnd;
    let label: string | null = null;
    const lab = /^\s*\\label\{([^}]*)\}/.exec(text.slice(j));
    if (lab) {
      label = lab[1];
      j += lab[0].length;
    }
    j += between.exec(text.slice(j))![0].length;
    const listing = /^\\begin\{lstlisting\}(?:\[([^\]]*)\])?/.exec(text.slice(j));
    if (!listing) continue;
    const caption = text.slice(capStart + 1, capEnd - 1);
    const options = [listing[1], `${m[1] ? "title" : "caption"}={${caption}}`, label !== null ? `label={${label}}` : null].filter((x) => x);
    out += text.slice(from, m.index) + `\\begin{lstlisting}[${options.join(",")}]`;
    from = j + listing[0].length;
    captionOpen.lastIndex = from;
  }
  return out + text.slice(from);
}

/// Applies every pre-reading step to an exported LaTeX text.
export function undoExport(text: string): string {
  return readListingCaptions(readIndents(text));
}

export type CaptionKind = "figure" | "table" | "listing" | "algorithm";

/// The built-in caption names of each kind, by language.
export const captionNames: Readonly<Record<CaptionKind, Readonly<Record<"en" | "he" | "ar", string>>>> = Object.freeze({
  figure: { en: "Figure", he: "איור", ar: "شكل" },
  table: { en: "Table", he: "טבלה", ar: "جدول" },
  listing: { en: "Listing", he: "רשימה", ar: "قائمة" },
  algorithm: { en: "Algorithm", he: "אלגוריתם", ar: "خوارزمية" },
});

const languageIds: Record<string, "en" | "he" | "ar"> = { english: "en", hebrew: "he", arabic: "ar" };

/// The caption language and caption word a float's LaTeX sets. The language
/// is kept only when it differs from the language of the caption's own text.
export function captionFacts(floatText: string, kind: CaptionKind, captionText: string): { captionLang: string; captionName: string | null } {
  const named = /\\captionsetup\{name=((?:[^{}]|\{[^{}]*\})*)\}/.exec(floatText) ??
    /\\renewcommand\{\\lstlistingname\}\{((?:[^{}]|\{[^{}]*\})*)\}/.exec(floatText);
  let lang: string | null = null;
  let captionName: string | null = null;
  if (named) {
    const name = named[1].replace(/\\text(?:english|hebrew|arabic)\s*/g, "").replace(/[{}]/g, "").trim();
    const builtIn = Object.entries(captionNames[kind]).find(([, word]) => word === name);
    if (builtIn) lang = builtIn[0];
    else if (name) captionName = name;
  } else {
    const sel = /\\selectlanguage\{([a-z]+)\}\s*\\caption\b/.exec(floatText);
    if (sel) lang = languageIds[sel[1]] ?? null;
  }
  const own = textLanguage(captionText);
  return { captionLang: lang && lang !== own ? lang : "auto", captionName };
}
