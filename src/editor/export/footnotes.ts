/// Notes where LaTeX cannot take them as they stand: in moving arguments
/// (captions, headings, contents lines) and inside floats.
import { groupEnd } from "./math";

/// The text with every `\footnote{…}` and `\endnote{…}` taken out.
export function withoutNotes(text: string): string {
  let out = "";
  let at = 0;
  const pattern = /\\(?:footnote|endnote)\s*\{/g;
  for (let m = pattern.exec(text); m; m = pattern.exec(text)) {
    const end = groupEnd(text, m.index + m[0].length - 1);
    if (end < 0) break;
    out += text.slice(at, m.index);
    at = end;
    pattern.lastIndex = end;
  }
  return (out + text.slice(at)).replace(/\s+$/, "");
}

const hasNote = (text: string) => /\\(?:footnote|endnote)\s*\{/.test(text);

const moving = /\\(part|chapter|section|subsection|subsubsection|paragraph|subparagraph|caption)(\*?)(\s*\[)?/g;

/// Gives each sectioning command and caption whose text holds a note a
/// short argument without it, so the contents and lists stay clean.
function shortArguments(source: string): string {
  let out = "";
  let at = 0;
  moving.lastIndex = 0;
  for (let m = moving.exec(source); m; m = moving.exec(source)) {
    if (m[2] === "*" || m[3]) continue;
    const open = m.index + m[0].length;
    if (source[open] !== "{") continue;
    const end = groupEnd(source, open);
    if (end < 0) continue;
    const arg = source.slice(open + 1, end - 1);
    if (!hasNote(arg)) continue;
    out += source.slice(at, open) + `[${withoutNotes(arg)}]`;
    at = open;
    moving.lastIndex = end;
  }
  return out + source.slice(at);
}

const floats = /\\begin\{(figure\*?|table\*?|wrapfigure|wraptable|algorithm)\}([\s\S]*?)\\end\{\1\}/g;

/// Inside a float a note is only marked; its text follows the float, with
/// the counter stepped back first so the numbers come out right.
function notesAfterFloats(source: string): string {
  return source.replace(floats, (whole) => {
    const notes: string[] = [];
    let out = "";
    let at = 0;
    const pattern = /\\footnote\s*\{/g;
    for (let m = pattern.exec(whole); m; m = pattern.exec(whole)) {
      const end = groupEnd(whole, m.index + m[0].length - 1);
      if (end < 0) break;
      notes.push(whole.slice(m.index + m[0].length, end - 1));
      out += whole.slice(at, m.index) + "\\protect\\footnotemark{}";
      at = end;
      pattern.lastIndex = end;
    }
    if (!notes.length) return whole;
    out += whole.slice(at);
    return `${out}\n\\addtocounter{footnote}{-${notes.length}}${notes.map((n) => `\\stepcounter{footnote}\\footnotetext{${n}}`).join("")}`;
  });
}

/// Both repairs over a body of LaTeX.
export function repairFootnotes(source: string): string {
  if (!hasNote(source)) return source;
  return notesAfterFloats(shortArguments(source));
}
