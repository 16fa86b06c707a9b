/// Macro definitions as LaTeX writes them, and the renderer's macro map
/// made of them. Pure: no DOM, no view.
import { symbolMacros } from "../mathcore/argCounts";

/// One definition: its name (without the backslash), its body, how many
/// arguments it takes (0 to 9) and the text it was read from.
export interface MacroDefinition { name: string; body: string; argCount: number; source: string }

/// The definitions of a text, the map `\name` to body, and the names whose
/// body never closed (present only when there are some).
export interface MacroSet { definitions: MacroDefinition[]; map: Record<string, string>; unclosed?: string[] }

// A definition's command, optionally starred, then where its name starts.
const definer = /\\(newcommand|renewcommand|providecommand|DeclareMathOperator)(\*?)\s*/g;

// Whether `at` stands after an unescaped `%` of its own line.
function commentedOut(text: string, at: number): boolean {
  const lineStart = text.lastIndexOf("\n", at - 1) + 1;
  for (let i = lineStart; i < at; i++) {
    if (text[i] === "\\") { i++; continue; }
    if (text[i] === "%") return true;
  }
  return false;
}

// The end (after the closing brace) of the braced group opening at `open`,
// or -1 when it never closes. Backslash escapes are skipped.
function groupEnd(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") { i++; continue; }
    if (c === "{") depth++;
    else if (c === "}" && --depth === 0) return i + 1;
  }
  return -1;
}

// The name written at `at`: `\name` or `{\name}` (letters and `@`, or one
// other character); null when none stands there.
function readName(text: string, at: number): { name: string; end: number } | null {
  const braced = text[at] === "{";
  let i = braced ? at + 1 : at;
  while (braced && /\s/.test(text[i] ?? "")) i++;
  if (text[i] !== "\\") return null;
  const m = /^[A-Za-z@]+/.exec(text.slice(i + 1));
  const name = m ? m[0] : text[i + 1];
  if (!name) return null;
  i += 1 + name.length;
  if (braced) {
    while (/\s/.test(text[i] ?? "")) i++;
    if (text[i] !== "}") return null;
    i++;
  }
  return { name, end: i };
}

const skipSpace = (text: string, i: number) => { while (/\s/.test(text[i] ?? "")) i++; return i; };

/// Reads every `\newcommand`, `\renewcommand`, `\providecommand` and
/// `\DeclareMathOperator` of `text` (starred or not). A definition after an
/// unescaped `%` of its line is skipped; one whose body never closes is
/// named in `unclosed` and left out. A body holding `\left)` or `\right(`
/// directly followed by a second, non-blank braced group without them takes
/// that group (a known way of hiding unbalanced delimiters from LyX).
export function parseMacroDefinitions(text: string): MacroSet {
  const definitions: MacroDefinition[] = [];
  const unclosed: string[] = [];
  definer.lastIndex = 0;
  for (let m = definer.exec(text); m; m = definer.exec(text)) {
    const start = m.index;
    if (commentedOut(text, start)) continue;
    const named = readName(text, definer.lastIndex);
    if (!named) continue;
    let i = skipSpace(text, named.end);
    let argCount = 0;
    const operator = m[1] === "DeclareMathOperator";
    if (!operator) {
      const count = /^\[\s*(\d)\s*\]/.exec(text.slice(i));
      if (count) { argCount = Number(count[1]); i = skipSpace(text, i + count[0].length); }
    }
    if (text[i] !== "{") continue;
    const end = groupEnd(text, i);
    if (end < 0) { unclosed.push(named.name); break; }
    let body = text.slice(i + 1, end - 1);
    let source = text.slice(start, end);
    let stop = end;
    if (/\\left\)|\\right\(/.test(body)) {
      const next = skipSpace(text, end);
      if (text[next] === "{") {
        const nextEnd = groupEnd(text, next);
        const other = nextEnd < 0 ? "" : text.slice(next + 1, nextEnd - 1);
        if (nextEnd > 0 && other.trim() && !/\\left\)|\\right\(/.test(other)) {
          body = other;
          source = text.slice(start, i) + "{" + other + "}";
          stop = nextEnd;
        }
      }
    }
    if (operator) body = `\\operatorname${m[2]}{${body}}`;
    definitions.push({ name: named.name, body, argCount, source });
    definer.lastIndex = stop;
  }
  const map: Record<string, string> = {};
  for (const d of definitions) map["\\" + d.name] = d.body;
  return unclosed.length ? { definitions, map, unclosed } : { definitions, map };
}

// Drawing two glyphs over each other, as a math operator when asked.
const charfusion: Record<string, string> = {
  "\\charfusion": "\\@ifnextchar[{\\charfusion@with}{\\charfusion@with[\\mathord]}",
  "\\charfusion@with": "\\charfusion@as{#1}{#2}{#3}",
  "\\charfusion@as": "\\charfusion@draw{#1}{#2}{#3}",
  "\\charfusion@op": "\\mathop{\\charfusion@draw{\\mathord}{#1}{#2}}\\nolimits",
  "\\charfusion@draw": "#1{\\htmlClass{charfusion}{\\mathrlap{\\htmlClass{charfusion-a}{#2}}\\htmlClass{charfusion-b}{#3}}}",
};

/// The renderer macros every document has.
export const builtinRendererMacros: Readonly<Record<string, string>> = Object.freeze({
  "\\ensuremath": "\\text{\\htmlClass{math-in-text}{$#1$}}",
  "\\slash": "\\mathord{/}",
  "\\textsc": "\\htmlClass{doc-textsc}{\\text{#1}}",
  "\\textsl": "\\htmlClass{doc-textsl}{\\text{#1}}",
  "\\stackrelthree": "\\overset{#1}{\\underset{#3}{#2}}",
  "\\mathds": "\\mathbb{#1}",
  "\\mathbbm": "\\mathbb{#1}",
  "\\mbox": "\\text{#1}",
  "\\hbox": "\\text{#1}",
  "\\widebar": "\\overline{#1}",
  "\\normalfont": "", "\\upshape": "", "\\rmfamily": "", "\\qedhere": "", "\\xspace": "", "\\leavevmode": "",
  "\\EuScript": "\\mathscr",
  "\\textsuperscript": "^{\\text{#1}}",
  "\\pazocal": "\\mathcal{#1}",
  "\\lefteqn": "\\mathrlap{#1}",
  "\\nicefrac": "{}^{#1}\\!/\\!{}_{#2}",
  "\\accentset": "\\overset{#1}{#2}",
  "\\textless": "<",
  "\\textgreater": ">",
  "\\macroarg": "\\htmlClass{macro-blank}{\\boxed{\\scriptstyle #1}}",
  ...charfusion,
  "\\boxast": "\\mathbin{\\text{⧆}}",
  "\\varoplus": "\\oplus",
  "\\varodot": "\\odot",
  "\\iddots": "\\mathinner{\\text{⋰}}",
  "\\override": "\\htmlClass{math-override}{\\text{override}}\\ ",
  ...Object.fromEntries(Object.entries(symbolMacros).map(([name, symbol]) => ["\\" + name, `\\mathord{\\text{${symbol}}}`])),
});

// Names a definition may not give the renderer: redefining them would break
// the renderer's own expansion.
const primitives = new Set(("char relax def edef gdef xdef let futurelet global long expandafter noexpand csname endcsname " +
  "begingroup endgroup mathchar mathcode kern mkern mskip hskip TextOrMath @ifnextchar @firstoftwo @secondoftwo").split(" "));

const largeOperators = new Set("sum prod coprod bigcup bigcap bigsqcup bigvee bigwedge bigoplus bigotimes bigodot biguplus int iint iiint oint lim max min sup inf".split(" "));

// Whether a body without arguments must stay bare to keep its nature: one
// command (an alias), an environment opened or closed only, or a large
// operator whose limits would be lost inside a wrapper.
function staysBare(d: MacroDefinition): boolean {
  const body = d.body.trim();
  if (/^\\([A-Za-z@]+|.)$/.test(body) && d.argCount === 0) return true;
  if ((body.match(/\\begin\{/g)?.length ?? 0) !== (body.match(/\\end\{/g)?.length ?? 0)) return true;
  if (d.argCount > 0) return false;
  if (/^\\(mathop\{|operatorname\*|operatornamewithlimits|charfusion\[\\mathop\])/.test(body)) return true;
  const first = /^\\([A-Za-z]+)/.exec(body);
  return !!first && largeOperators.has(first[1]);
}

/// The renderer's macro map for a set: the built-in table, then each
/// definition (TeX primitives never). Unfolded, a definition draws its body
/// marked with its name (`\htmlData{macro=NAME}`), each argument the body
/// leaves unused drawn after it in `doc-macro-unused`; a single command, an
/// unbalanced environment or a large operator stays bare. Folded, it draws
/// as its upright name followed by its arguments in parentheses.
export function katexMacros(set: MacroSet, unfolded: boolean): Record<string, string> {
  const out: Record<string, string> = { ...builtinRendererMacros };
  for (const d of set.definitions) {
    if (primitives.has(d.name)) continue;
    const args = Array.from({ length: d.argCount }, (_, k) => `#${k + 1}`);
    if (!unfolded) {
      out["\\" + d.name] = `\\htmlData{macro=${d.name}}{\\htmlClass{doc-macro}{\\mathrm{${d.name}}}}` + (args.length ? `(${args.join(", ")})` : "");
    } else if (staysBare(d)) {
      out["\\" + d.name] = d.body.trim();
    } else {
      const unused = args.filter((a) => !new RegExp(`#${a[1]}(?!\\d)`).test(d.body)).map((a) => `\\htmlClass{doc-macro-unused}{${a}}`);
      out["\\" + d.name] = `\\htmlData{macro=${d.name}}{\\htmlClass{doc-macro}{${d.body}${unused.join("")}}}`;
    }
  }
  return out;
}

/// The argument counts (definitions with arguments) and aliases
/// (definitions without arguments whose body is one command) the formula
/// reader needs of a set.
export function parserMacrosOf(set: MacroSet): { counts: Map<string, number>; aliases: Map<string, string> } {
  const counts = new Map<string, number>();
  const aliases = new Map<string, string>();
  for (const d of set.definitions) {
    if (d.argCount > 0) counts.set(d.name, d.argCount);
    else {
      const one = /^\s*\\([A-Za-z]+)\s*$/.exec(d.body);
      if (one) aliases.set(d.name, one[1]);
    }
  }
  return { counts, aliases };
}
