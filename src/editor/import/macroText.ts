/// Picks the macro definitions out of a LaTeX text (a preamble, a LyX
/// file's formula macros): `\newcommand` and its kin, `\def`, math
/// operators, theorem declarations and environments. Each definition is
/// taken whole, with its balanced braces and brackets.

const starters = /\\(?:newcommand|renewcommand|providecommand|DeclareMathOperator|DeclareRobustCommand|newenvironment|renewenvironment|newtheorem|theoremstyle|DeclareFloatingEnvironment|DeclareCaptionType|def|let)(?![A-Za-z])/g;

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

/**
 * The text without its comments: each line cut at its first `%` that no
 * backslash escapes, so a commented-out definition is not taken for one
 * (nor read to the end of the file for the brace it never closes).
 */
export function withoutComments(text: string): string {
  return text
    .split("\n")
    .map((line) => {
      for (let i = 0; i < line.length; i++) {
        if (line[i] === "\\") i++;
        else if (line[i] === "%") return line.slice(0, i);
      }
      return line;
    })
    .join("\n");
}

/// The definitions found in `text`, one a line; all of `text`'s lines when
/// none is recognised.
export function macroDefinitions(text: string): string {
  const found = definitionsIn(withoutComments(text), starters);
  return found.length ? found.join("\n") : text.trim();
}

/// Statements a preamble's definitions lean on: the packages that provide
/// what they redefine, the counters and lengths they name, the switch that
/// lets them use `@` in names, the conditionals they are written inside,
/// the colours and arrow tips they and the text name.
const supporting = /\\(?:newcommand|renewcommand|providecommand|DeclareMathOperator|DeclareRobustCommand|newenvironment|renewenvironment|newtheorem|theoremstyle|DeclareFloatingEnvironment|DeclareCaptionType|def|let|usepackage|RequirePackage|PassOptionsToPackage|xyoption|usetikzlibrary|newcounter|setcounter|addtocounter|numberwithin|newlength|setlength|addtolength|newif|newboolean|provideboolean|setboolean|IfFileExists|definecolor|colorlet|newdir|makeatletter|makeatother|if[A-Za-z]*|else|fi)(?![A-Za-z])/g;
const definitionStart = new RegExp(starters.source);

/**
 * What of a document's own preamble comes across with its macros: the
 * definitions and the lines they and the text lean on (packages and their
 * options, counters, lengths, `\makeatletter`), in the order written.
 * Other lines (a theme, a letter's options) belong to a class the editor
 * does not set, and are left out.
 */
export function preambleDefinitions(text: string): string {
  // Only statements of the preamble itself: one inside another's argument
  // (a package loaded only when its file exists) belongs to that one.
  return withoutEmptyConditionals(definitionsIn(withoutComments(text), supporting, true)).join("\n");
}

function definitionsIn(text: string, pattern: RegExp, topLevelOnly = false): string[] {
  const defs: string[] = [];
  let taken = 0;
  let depth = 0;
  let scanned = 0;
  for (const m of text.matchAll(pattern)) {
    if (m.index! < taken) continue;
    if (topLevelOnly) {
      for (; scanned < m.index!; scanned++) {
        const c = text[scanned];
        if (c === "\\") scanned++;
        else if (c === "{") depth++;
        else if (c === "}") depth = Math.max(0, depth - 1);
      }
      if (depth > 0) continue;
    }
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
    } else if (m[0] === "\\makeatletter" || m[0] === "\\makeatother") {
      // a switch: nothing follows it
    } else if (m[0] === "\\newif") {
      j += /^\s*(\\[A-Za-z]+)?/.exec(text.slice(j))![0].length;
    } else {
      // A conditional's branches are often written on lines of their own.
      const spaces = m[0] === "\\IfFileExists" || m[0] === "\\DeclareFloatingEnvironment" ? /[ \t\r\n]/ : /[ \t]/;
      for (;;) {
        while (j < text.length && spaces.test(text[j])) j++;
        if (text[j] === "\\" && /^\\[A-Za-z]+/.test(text.slice(j)) && text.slice(m.index!, j).indexOf("{") < 0) {
          j += /^\\[A-Za-z]+/.exec(text.slice(j))![0].length;
          continue;
        }
        if (text[j] !== "{" && text[j] !== "[") break;
        j = groupEnd(text, j);
      }
    }
    taken = j;
    scanned = Math.max(scanned, j);
    defs.push(text.slice(m.index!, j).trim());
  }
  return defs;
}

/// The statements without the top-level conditionals that hold no
/// definition: such a conditional is kept only to keep the definitions
/// written inside it together, and its test alone (`\ifnum` without the
/// numbers it compares) would not even read.
function withoutEmptyConditionals(found: string[]): string[] {
  const keep = found.map(() => true);
  const open: number[] = [];
  found.forEach((d, k) => {
    if (/^\\if[A-Za-z]*/.test(d)) open.push(k);
    else if (d === "\\fi" && open.length) {
      const start = open.pop()!;
      const inside = found.slice(start + 1, k).filter((_, j) => keep[start + 1 + j]);
      if (!inside.some((x) => definitionStart.test(x))) for (let j = start; j <= k; j++) keep[j] = false;
    }
  });
  return found.filter((_, k) => keep[k]);
}

/// The braces raw LaTeX leaves open (negative: closes more than it opens),
/// escaped and commented ones aside.
export function braceDepth(tex: string): number {
  let depth = 0;
  for (let i = 0; i < tex.length; i++) {
    const c = tex[i];
    if (c === "\\") i++;
    else if (c === "%") while (i < tex.length && tex[i] !== "\n") i++;
    else if (c === "{") depth++;
    else if (c === "}") depth--;
  }
  return depth;
}
