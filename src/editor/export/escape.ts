/// Writing plain text as LaTeX: the characters TeX gives a meaning of its
/// own, typographic punctuation, and runs of Hebrew and Arabic letters.
import { isArabicLetter, isHebrewLetter } from "../document/direction";

const specials: Record<string, string> = {
  "\\": "\\textbackslash{}", "~": "\\textasciitilde{}", "^": "\\textasciicircum{}",
  "&": "\\&", "%": "\\%", $: "\\$", "#": "\\#", _: "\\_", "{": "\\{", "}": "\\}",
  "\u00a0": "~", "\u2009": "\\,", "…": "\\ldots{}", "\u00ad": "\\-", "\u200c": "\\textcompwordmark{}",
  "\u2011": "\\nobreakdash-", "–": "--", "—": "---", "“": "``", "”": "''", "‘": "`", "’": "'",
};

/// The text with every character LaTeX would read as markup written so that
/// it prints as itself.
export function escapeLatex(text: string): string {
  let out = "";
  for (const ch of text) out += specials[ch] ?? ch;
  return out;
}

/// An address inside `\url` or `\href`: the three characters that still
/// act there are escaped.
export function escapeHref(href: string): string {
  return href.replace(/[\\#%]/g, (c) => "\\" + c);
}

const arabicPunctuation = new Set(["،", "؛", "؟"]);
export const isArabicChar = (ch: string) => isArabicLetter(ch.codePointAt(0)!) || arabicPunctuation.has(ch);
export const isHebrewChar = (ch: string) => isHebrewLetter(ch.codePointAt(0)!);
export const isLatinChar = (ch: string) => {
  const c = ch.codePointAt(0)!;
  return (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || (c >= 0xc0 && c <= 0x24f && c !== 0xd7 && c !== 0xf7);
};

const hebrewJoiners = /[\s"'\u05f3\u05f4\u0591-\u05c7]/u;
const arabicJoiners = /[\s"'\u064b-\u065f\u0670]/u;

/// Wraps each run of Arabic letters in `\textarabic{…}` and each run of
/// Hebrew letters in `\texthebrew{…}` (spaces, quotes and marks between
/// letters stay in the run; trailing spaces go after it). A script that the
/// text already marks is left alone.
export function wrapScripts(text: string): string {
  const doArabic = !text.includes("\\textarabic");
  const doHebrew = !text.includes("\\texthebrew");
  const chars = Array.from(text);
  let out = "";
  let i = 0;
  while (i < chars.length) {
    const ch = chars[i];
    const script = doArabic && isArabicChar(ch) ? "arabic" : doHebrew && isHebrewChar(ch) ? "hebrew" : null;
    if (!script) {
      out += ch;
      i++;
      continue;
    }
    const inScript = script === "arabic" ? isArabicChar : isHebrewChar;
    const joiner = script === "arabic" ? arabicJoiners : hebrewJoiners;
    let end = i + 1;
    let lastLetter = i;
    while (end < chars.length && (inScript(chars[end]) || joiner.test(chars[end]))) {
      if (inScript(chars[end]) || !/\s/.test(chars[end])) lastLetter = end;
      end++;
    }
    out += `\\text${script}{${chars.slice(i, lastLetter + 1).join("")}}`;
    i = lastLetter + 1;
  }
  return out;
}

/// A label as `\label` and `\ref` take it: a plain label (letters, digits
/// and the marks labels are made of) stays as it is, so the references to
/// it still match; any other character is written as its code, so no label
/// can end the command's group or call a command of its own.
export function labelKey(label: string): string {
  let out = "";
  for (const ch of label) out += /[\p{L}\p{N}:._\-/+=*!?@'(),; ]/u.test(ch) ? ch : `u${ch.codePointAt(0)!.toString(16)}.`;
  return out;
}
