/// Picks the macro definitions out of a LaTeX text (a preamble, a LyX
/// file's formula macros): `\newcommand` and its kin, `\def`, math
/// operators, theorem declarations and environments. Each definition is
/// taken whole, with its balanced braces and brackets.

const starters = /\\(?:newcommand|renewcommand|providecommand|DeclareMathOperator|DeclareRobustCommand|newenvironment|renewenvironment|newtheorem|theoremstyle|def|let)(?![A-Za-z])/g;

/// Length of one group at `i` ("{…}" or "[…]"), or 0 when none starts there.
function groupEnd(text: string, i: number): number {
  const open = text[i];
  const close = open === "{" ? "}" : open === "[" ? "]" : null;
  if (!close) return i;
  let depth = 0;
  for (let j = i; j < text.length; j++) {
    const c = text[j];
    if (c === "\\") {
      j++;
      continue;
    }
    if (c === open) depth++;
    else if (c === close && --depth === 0) return j + 1;
  }
  return text.length;
}

/// The definitions found in `text`, one a line; all of `text`'s lines when
/// none is recognised.
export function macroDefinitions(text: string): string {
  const defs: string[] = [];
  let taken = 0;
  for (const m of text.matchAll(starters)) {
    if (m.index! < taken) continue;
    let j = m.index! + m[0].length;
    if (text[j] === "*") j++;
    if (m[0] === "\\def") {
      // \def\name<parameters>{body}
      const body = text.indexOf("{", j);
      if (body < 0) continue;
      j = groupEnd(text, body);
    } else if (m[0] === "\\let") {
      const end = text.indexOf("\n", j);
      j = end < 0 ? text.length : end;
    } else {
      for (;;) {
        while (text[j] === " " || text[j] === "\t") j++;
        if (text[j] === "\\" && /^\\[A-Za-z]+/.test(text.slice(j)) && text.slice(m.index!, j).indexOf("{") < 0) {
          j += /^\\[A-Za-z]+/.exec(text.slice(j))![0].length;
          continue;
        }
        if (text[j] !== "{" && text[j] !== "[") break;
        j = groupEnd(text, j);
      }
    }
    taken = j;
    defs.push(text.slice(m.index!, j).trim());
  }
  return defs.length ? defs.join("\n") : text.trim();
}
