/// The preamble of the LaTeX export, built from the document's settings and
/// from what it actually holds: a package is loaded only when something
/// needs it, each such block says why in a comment, and every choice that
/// depends on the compiling machine (fonts, optional packages) is asked at
/// compile time, so the source builds elsewhere too.
import type { Node as PMNode } from "prosemirror-model";
import { bulletSymbols, latinFaceFamily, type DocSettings } from "../document/settings";
import { countedBlockSpace, countedColor, effectiveClass, geometryOptions, layoutKind, lineSpacingFactor } from "../document/derived";
import { theoremKinds, type TheoremKind } from "../document/tables";
import { isArabicLetter } from "../document/direction";
import { textLanguages } from "../document/textLanguages";
import { escapeLatex } from "./escape";
import { builtInNames } from "./captions";
import { codeThemeListings, themeColours } from "./codeTheme";
import { faceCommand, type Language, type Pass } from "./pass";
import { namedMacros } from "./namedMacros";
import { drawingPreamble, writesDrawing, writesFigure } from "./figures";
import { pseudocodeKeywords } from "./programs";
import { wrapPreamble } from "./wrapped";
import { writesNumcases } from "./math";
import { unnumberedOf } from "../document/numbering";

/// What the preamble needs to know of the document's content.
export interface ContentFacts {
  language: Language;
  docClass: string;
  titles: string[];
  authors: string[];
  footnotes: boolean;
  endnotes: boolean;
  hyperref: boolean;
  varioref: boolean;
  arabic: boolean;
  /** Hebrew is written somewhere (its letters, or a switch to it). */
  hebrew: boolean;
  /** Greek or Cyrillic letters, which Latin Modern does not have. */
  greekCyrillic: boolean;
  /** Packages the written source's raw LaTeX and formulas call for (LyX loads them the same way). */
  used: string[];
  theorems: TheoremKind[];
  indent: boolean;
  listLabels: Set<string>;
  enumitem: boolean;
  /// Every formula's LaTeX, with the macros text, for the maths packages.
  maths: string;
  macros: string;
  faces: string[];
  ipa: boolean;
  nomenclature: boolean;
  index: boolean;
  contentsEntries: boolean;
  authorYear: boolean;
  /** A figure holds a TikZ drawing the export writes. */
  drawings: boolean;
  /** A figure holds a picture the export ships as a file. */
  pictures: boolean;
  /** What the floats, tables and boxes written call for (the pass's `needs`). */
  needs: ReadonlySet<string>;
  /** Raw TeX names colours of the dvips set, which xcolor then loads. */
  dvipsColours?: boolean;
  /** A float is pinned where it was written. */
  pinned: boolean;
  /** A `cases` formula is numbered line by line (`numcases`). */
  numcases: boolean;
  /** Commands raw TeX in a line uses that the document does not declare itself (`rawTexCommands`). */
  rawCommands: string[];
}

/**
 * The languages the written source switches to, read from the source
 * itself: a language is loaded only where its text occurs, so a document
 * without Hebrew does not load bidi (which refuses many packages loaded
 * after it) for nothing.
 */
export function writtenLanguages(facts: ContentFacts, written: string): void {
  // Hebrew-numbered lists set their numbers with \texthebrew.
  if (/[\u0590-\u05ff\ufb1d-\ufb4f]|\\texthebrew|\{hebrew\}/.test(written) || facts.listLabels.has("hebrew")) facts.hebrew = true;
  if (/[\u0600-\u06ff\u0750-\u077f\ufb50-\ufdff\ufe70-\ufefc]|\\textarabic|\{Arabic\}/.test(written)) facts.arabic = true;
  if (/[\u0370-\u03ff\u1f00-\u1fff\u0400-\u04ff]/.test(written)) facts.greekCyrillic = true;
  for (const [pattern, line] of usedPackages) if (pattern.test(written) && !facts.used.includes(line)) facts.used.push(line);
}

/// Packages that commands of raw LaTeX or formulas need, as LyX loads them
/// for what a document uses: diagrams of xy-pic, chemistry, phonetics.
const usedPackages: [RegExp, string][] = [
  [/\\(xymatrix|xy|xygraph)(?![A-Za-z])/, "\\usepackage[all]{xy}"],
  [/\\(ce|cf)\{/, "\\usepackage[version=4]{mhchem}"],
  [/\\(textipa|ipa)\{/, "\\usepackage{tipa}"],
  [/\\(unitfrac|unit)(?![A-Za-z])/, "\\usepackage{units}"],
  // Spanish writes the sine "sen"; LyX's Spanish support defines these.
  [/\\sen(?![A-Za-z])/, "\\providecommand{\\sen}{\\operatorname{sen}}"],
  [/\\senh(?![A-Za-z])/, "\\providecommand{\\senh}{\\operatorname{senh}}"],
  [/\\arcsen(?![A-Za-z])/, "\\providecommand{\\arcsen}{\\operatorname{arcsen}}"],
  // Raw LaTeX that sets a long table's lengths, before a table.
  [/\\LT(left|right|pre|post|capwidth|chunksize)(?![A-Za-z])/, "\\usepackage{longtable}"],
  [/\\(multirow|multirowsetup)(?![A-Za-z])/, "\\usepackage{multirow}"],
  // Raw colours of table rows, columns and cells.
  [/\\(rowcolor|cellcolor|columncolor)(?![A-Za-z])/, "\\usepackage{colortbl}"],
  // Raw rules of a table written for booktabs.
  [/\\(toprule|midrule|bottomrule|cmidrule|addlinespace)(?![A-Za-z])/, "\\usepackage{booktabs}"],
  // The bonds of mhchem's earlier version, which the current one writes with \bond.
  [/\\sbond(?![A-Za-z])/, "\\providecommand{\\sbond}{\\bond{1}}"],
  [/\\dbond(?![A-Za-z])/, "\\providecommand{\\dbond}{\\bond{2}}"],
  [/\\tbond(?![A-Za-z])/, "\\providecommand{\\tbond}{\\bond{3}}"],
  // LyX's own name for a circumflex in a formula.
  [/\\mathcircumflex(?![A-Za-z])/, "\\providecommand{\\mathcircumflex}{\\mbox{\\^{}}}"],
  [/\\begin\{CD\}/, "\\usepackage{amscd}"],
  [/\\(cornersize|shadowsize)(?![A-Za-z])/, "\\usepackage{fancybox}"],
];

/** One `\usepackage` line of the document's macros, read. */
interface PackageLine {
  line: string;
  options: string;
  packages: string[];
}

/// A package statement at the start of a line; its options may run over lines.
const packagePattern = /^[ \t]*\\(?:usepackage|RequirePackage)\s*(\[[^\]]*\])?\s*\{([^}]*)\}[ \t]*$/gm;

/** The package statements of a macros text. */
function packageLines(macros: string): PackageLine[] {
  return [...macros.matchAll(packagePattern)].map((m) => ({
    line: m[0],
    options: m[1] ?? "",
    packages: m[2].split(",").map((p) => p.trim()).filter(Boolean),
  }));
}

/// Packages the export itself decides on: XeLaTeX's fonts and languages
/// are fontspec's and polyglossia's, and these would fight them.
/// Under fontspec the default face already is Latin Modern, so lmodern's
/// 8-bit fonts add nothing.
const exportOwns = new Set(["babel", "inputenc", "fontenc", "t1enc", "polyglossia", "fontspec", "xunicode", "xltxtra", "luatextra", "CJK", "lmodern"]);

/// The facts of one document, read in one walk.
export function contentFacts(doc: PMNode, pass: Pass, macros: string, title: { titles: string[]; authors: string[] } | null): ContentFacts {
  const facts: ContentFacts = {
    language: pass.language,
    docClass: effectiveClass(doc, pass.settings),
    titles: title?.titles ?? [],
    authors: title?.authors ?? [],
    footnotes: false,
    endnotes: pass.endnotes,
    hyperref: false,
    varioref: false,
    arabic: pass.language === "arabic",
    hebrew: pass.language === "hebrew",
    greekCyrillic: false,
    used: [],
    theorems: [],
    indent: false,
    listLabels: new Set(),
    enumitem: false,
    maths: macros,
    macros,
    faces: [],
    ipa: false,
    nomenclature: false,
    index: false,
    contentsEntries: false,
    authorYear: false,
    drawings: false,
    pictures: false,
    needs: pass.needs,
    pinned: false,
    numcases: false,
    rawCommands: [],
  };
  const kinds = new Set<TheoremKind>();
  const formulas: string[] = [];
  const rawInLines: string[] = [];
  const rawAll: string[] = [macros];
  doc.descendants((node, _pos, parent) => {
    const t = node.type.name;
    if (node.attrs.indent > 0 && parent === doc) facts.indent = true;
    if (t === "footnote") facts.footnotes = true;
    if (t === "math_inline" || t === "math_display") formulas.push(String(node.attrs.tex ?? ""));
    if (t === "math_display" && writesNumcases(String(node.attrs.tex ?? ""), node.attrs.numbered === true, unnumberedOf(node.attrs))) facts.numcases = true;
    if (t === "ref") {
      if (node.attrs.kind === "autoref" || node.attrs.kind === "nameref") facts.hyperref = true;
      if (node.attrs.kind === "vref" || node.attrs.kind === "vpageref") facts.varioref = true;
    }
    if (t === "cite") facts.authorYear = pass.settings.citeStyle === "authoryear";
    if (t === "figure" && writesFigure(node)) {
      if (writesDrawing(node)) facts.drawings = true;
      else facts.pictures = true;
      if (node.attrs.placement === "here") facts.pinned = true;
    }
    // A printed list needs its package even with no entry to list.
    if (t === "nomenclature" || t === "nomenclist") facts.nomenclature = true;
    if (t === "indexentry" || t === "indexlist") facts.index = true;
    if (t === "contentsentry") facts.contentsEntries = true;
    if (t === "ert_inline") {
      rawInLines.push(String(node.attrs.tex ?? ""));
      rawAll.push(String(node.attrs.tex ?? ""));
    }
    if (t === "ert") rawAll.push(node.textContent);
    if (t === "ordered_list") {
      const label = String(node.attrs.label);
      if (label && label !== "decimal") facts.listLabels.add(label);
      if (label || Number(node.attrs.order) > 1) facts.enumitem = true;
    }
    if (t === "paragraph" && parent === doc) {
      const found = layoutKind(String(node.attrs.layout), pass.own);
      if (found && (theoremKinds as readonly unknown[]).includes(found.kind) && found.kind.numbered) kinds.add(found.kind as TheoremKind);
    }
    if (node.isText) {
      const text = node.text ?? "";
      for (const ch of text) {
        const c = ch.codePointAt(0)!;
        if (isArabicLetter(c)) facts.arabic = true;
        if ((c >= 0x0250 && c <= 0x02af) || (c >= 0x1d00 && c <= 0x1dbf)) facts.ipa = true;
      }
      for (const mark of node.marks) {
        if (mark.type.name === "link" && mark.attrs.href) facts.hyperref = true;
        if (mark.type.name === "family" && mark.attrs.family === "face" && mark.attrs.face && !facts.faces.includes(mark.attrs.face))
          facts.faces.push(mark.attrs.face);
      }
    }
    return true;
  });
  if (formulas.some((f) => /[\u0600-\u06ff]/.test(f))) facts.arabic = true;
  if (packageLines(macros).some((p) => p.packages.includes("hyperref"))) facts.hyperref = true;
  facts.maths = [...formulas, macros].join("\n");
  facts.theorems = theoremKinds.filter((k) => kinds.has(k));
  facts.rawCommands = rawTexCommands(rawInLines, rawAll.join("\n"));
  // Raw TeX that colours with the capitalised names of the dvips set (Apricot, NavyBlue).
  facts.dvipsColours = /\\(cellcolor|rowcolor|columncolor|color|textcolor|colorbox|pagecolor)\s*\{[A-Z][A-Za-z]*\}/.test(rawAll.join("\n"));
  return facts;
}

/// TeX's conditionals and their parts, which never get a meaning here.
const conditionalWord = /^(?:if[A-Za-z]*|else|or|fi)$/;

/**
 * The control words raw TeX in a line uses (`inLines`), less those the
 * document declares itself anywhere in its raw TeX or macros
 * (`declaring`: `\newcommand`, `\newlength`, `\DeclareMathOperator`,
 * `\newif`…, which would stop on a name already given) and TeX's
 * conditionals. In order of first use, each once.
 */
export function rawTexCommands(inLines: readonly string[], declaring: string): string[] {
  const declared = new Set<string>();
  for (const m of declaring.matchAll(/\\(?:[Nn]ew|Declare|[Pp]rovide)[A-Za-z]*\*?\s*\{?\s*\\([A-Za-z]+)/g)) {
    declared.add(m[1]);
    // \newif\iffoo gives \footrue and \foofalse too.
    if (m[1].startsWith("if")) declared.add(`${m[1].slice(2)}true`).add(`${m[1].slice(2)}false`);
  }
  for (const m of declaring.matchAll(/\\(?:[Nn]ew|Declare)[A-Za-z]*\*?\s*\{([A-Za-z]+)\}/g)) declared.add(m[1]).add(`end${m[1]}`);
  const names = new Set<string>();
  for (const tex of inLines) {
    for (const m of tex.matchAll(/\\([A-Za-z]+)|\\./g)) {
      const name = m[1];
      if (name && !conditionalWord.test(name) && !declared.has(name)) names.add(name);
    }
  }
  return [...names];
}

// ---------------------------------------------------------------- fonts

export const latinFallbacks = ["Latin Modern Roman", "TeX Gyre Termes", "Times New Roman", "Georgia"];
export const hebrewFallbacks = ["Frank Ruehl CLM", "David CLM", "Taamey Frank CLM", "Noto Serif Hebrew", "Noto Sans Hebrew", "Arial Hebrew", "David"];
export const arabicFallbacks = ["Amiri", "Noto Naskh Arabic", "Scheherazade New", "Noto Sans Arabic", "Traditional Arabic", "Simplified Arabic", "Geeza Pro", "Arial"];
export const phoneticFonts = ["Charis SIL", "Doulos SIL", "Gentium Plus", "Gentium", "DejaVu Serif", "FreeSerif", "Noto Serif"];

/// A chain that loads the first installed face of `faces` with `command`
/// (a function of the face), else writes `last`.
export function fontChoice(faces: readonly string[], command: (face: string) => string, last: string): string[] {
  const unique = faces.filter((f, i) => f && faces.indexOf(f) === i);
  const lines: string[] = [];
  unique.forEach((face, level) => {
    lines.push("  ".repeat(level) + `\\IfFontExistsTF{${face}}{${command(face)}}{%`);
  });
  lines.push("  ".repeat(unique.length) + last);
  for (let level = unique.length - 1; level >= 0; level--) lines.push("  ".repeat(level) + "}");
  return lines;
}

// ---------------------------------------------------------------- helpers

const bulletLatex: Record<string, string> = {
  "•": "\\ensuremath{\\bullet}", "◦": "\\ensuremath{\\circ}", "–": "\\textendash", "∗": "\\ensuremath{\\ast}",
  "·": "\\ensuremath{\\cdot}", "▪": "\\ensuremath{\\scriptscriptstyle\\blacksquare}",
  "‣": "\\ensuremath{\\scriptstyle\\blacktriangleright}", "✓": "\\ensuremath{\\checkmark}",
};
const defaultBulletList = ["•", "–", "∗", "·"];
const itemLevels = ["labelitemi", "labelitemii", "labelitemiii", "labelitemiv"];

const spaceValue = (s: number) => (s === 0 ? "0pt" : `${s.toFixed(3)}\\baselineskip`);

const listCounters: Record<string, { body: string; widest: string }> = {
  hebrew: { body: "\\texthebrew{\\hebrewnumeral{#1}}", widest: "ט" },
  alpha: { body: `\\textenglish{\\ifcase#1\\or ${"abcdefghijklmnopqrstuvwxyz".split("").join("\\or ")}\\fi}`, widest: "m" },
  Alpha: { body: `\\textenglish{\\ifcase#1\\or ${"ABCDEFGHIJKLMNOPQRSTUVWXYZ".split("").join("\\or ")}\\fi}`, widest: "M" },
  roman: { body: "\\textenglish{\\romannumeral#1}", widest: "viii" },
  Roman: { body: "\\textenglish{\\uppercase\\expandafter{\\romannumeral#1}}", widest: "VIII" },
};
const counterNames: Record<string, string> = { hebrew: "hebnum", alpha: "latalph", Alpha: "LatAlph", roman: "latroman", Roman: "LatRoman" };

const tikzLibraries =
  "arrows.meta,positioning,calc,shapes.geometric,shapes.misc,fit,patterns,decorations.pathmorphing,decorations.pathreplacing," +
  "matrix,intersections,through,backgrounds,automata,quotes,angles,petri,mindmap,trees,shadows,decorations.markings," +
  "decorations.text,shapes.arrows,shapes.multipart,shapes.callouts,shapes.symbols,arrows,3d,chains,spy,graphs";

const mathtoolsFamily = /\\(coloneqq|Coloneqq|coloneq|Coloneq|eqqcolon|Eqqcolon|eqcolon|Eqcolon|colonapprox|Colonapprox|colonsim|Colonsim|dblcolon|vcentcolon|mathclap|mathllap|mathrlap|xLeftarrow|xRightarrow|xLeftrightarrow|xleftrightarrow|xmapsto|xhookleftarrow|xhookrightarrow|xleftharpoonup|xrightharpoonup|xleftharpoondown|xrightharpoondown|xleftrightharpoons|xrightleftharpoons|xlongequal|xtwoheadrightarrow|xtwoheadleftarrow)(?![A-Za-z])/;
const stmaryrdFamily = /\\(boxast|boxbar|boxbox|boxbslash|boxcircle|boxdot|boxempty|boxslash|varoplus|varominus|varotimes|varoslash|varobslash|varodot|varocircle|llbracket|rrbracket|mapsfrom|Mapsfrom|Mapsto|llparenthesis|rrparenthesis|shortleftarrow|shortrightarrow|lightning|moo|oblong|talloblong|curlyveedownarrow|curlywedgeuparrow|ssearrow|sslash|bbslash|fatsemi|fatslash|fatbslash|interleave|leftarrowtriangle|rightarrowtriangle|nnearrow|nnwarrow|merge|obar|ovee|owedge|Yleft|Yright|Ydown|Yup)(?![A-Za-z])/;

const uses = (text: string, name: string) => new RegExp(`\\\\${name}(?![A-Za-z])`).test(text);
const defines = (text: string, name: string) =>
  new RegExp(`\\\\(?:(?:re)?newcommand|providecommand|DeclareMathOperator|DeclareRobustCommand)\\*?\\s*\\{?\\\\${name}(?![A-Za-z])|\\\\def\\\\${name}(?![A-Za-z])`).test(text);

/// `\providecommand` lines for the named macros the formulas use and
/// neither the macros nor the document's preamble define.
export function namedMacroLines(maths: string, definedIn: string): string[] {
  const lines: string[] = [];
  const seen = new Set<string>();
  const visit = (text: string) => {
    for (const [name, definition] of namedMacros) {
      if (seen.has(name) || !uses(text, name) || defines(definedIn, name)) continue;
      seen.add(name);
      lines.push(`\\providecommand{\\${name}}${definition.startsWith("[") ? definition : `{${definition}}`}`);
      visit(definition);
    }
  };
  visit(maths);
  return lines;
}

// ---------------------------------------------------------------- the preamble

/// What each step of the preamble reads and writes: the document's settings
/// and facts, and the lines written so far, which later steps may look at.
interface Preamble {
  readonly s: DocSettings;
  readonly f: ContentFacts;
  readonly out: string[];
  /// Writes a commented block after an empty line.
  block(comment: string, ...lines: string[]): void;
}

/// The class, with the font size and two columns.
function documentClass({ s, f, out }: Preamble): void {
  out.push(`\\documentclass[${s.fontSize || 12}pt${s.columns === 2 ? ",twocolumn" : ""}]{${f.docClass}}`);
}

/// Columns beyond one, and the last page's balance in a right-to-left document.
function columns({ s, f, out }: Preamble): void {
  if (s.columns > 2) out.push("\\usepackage{multicol}");
  if (s.columns === 2) {
    out.push("\\IfFileExists{flushend.sty}{\\usepackage{flushend}}{}");
    // flushend sets the balanced last page left to right; a right-to-left
    // document reads its first column on the right, so the two boxes trade
    // places (\tessarel@first holds the first one's place while they do).
    if (f.language !== "english")
      out.push("\\usepackage{etoolbox}", "\\makeatletter", "\\newbox\\tessarel@first",
        "\\AtBeginDocument{\\@ifpackageloaded{flushend}{%",
        "  \\patchcmd{\\last@outputdblcol}{\\fmt@box@adds{\\box\\@leftcolumn}}{\\fmt@box@adds{\\box\\tessarel@first}}{%",
        "    \\patchcmd{\\last@outputdblcol}{\\fmt@box@adds{\\box\\@outputbox}}{\\fmt@box@adds{\\box\\@leftcolumn}}{%",
        "      \\patchcmd{\\last@outputdblcol}{\\fmt@box@adds{\\box\\tessarel@first}}{\\fmt@box@adds{\\box\\@outputbox}}{}{\\tessarel@flushendchanged}%",
        "    }{\\tessarel@flushendchanged}%",
        "  }{\\tessarel@flushendchanged}%",
        "}{}}",
        "\\def\\tessarel@flushendchanged{\\PackageWarning{tessarel}{flushend changed: the last page's columns may run left to right}}",
        "\\makeatother");
  }
}

/// The paper and its margins.
function paper({ s, out }: Preamble): void {
  out.push(`\\usepackage[${geometryOptions(s)}]{geometry}`);
}

/// Running heads and page numbers.
function pageStyle({ s, f, out }: Preamble): void {
  if (s.runningHead) {
    out.push("\\usepackage{fancyhdr}", "\\pagestyle{fancy}", "\\fancyhf{}", `\\fancyhead[C]{${escapeLatex(f.titles[0] ?? "")}}`);
    if (s.pageNumbers) out.push("\\fancyfoot[C]{\\thepage}");
    out.push("\\renewcommand{\\headrulewidth}{0pt}");
  } else out.push(s.pageNumbers ? "\\pagestyle{plain}" : "\\pagestyle{empty}");
}

/// The document's settings: bullets, line and block spacing, numbering and contents depth.
function settings({ s, f, out }: Preamble): void {
  const bullets = bulletSymbols(s);
  bullets.forEach((b, i) => {
    if (b !== defaultBulletList[i] || f.language === "hebrew")
      out.push(`\\renewcommand{\\${itemLevels[i]}}{${bulletLatex[b] ?? escapeLatex(b)}}`);
  });
  if (s.textLook !== "latex") {
    const r = s.fontSize === 10 ? 11 / 9 : s.fontSize === 11 ? 12 / 10 : 13.6 / 10.95;
    out.push("\\usepackage{etoolbox}", `\\AtBeginEnvironment{lstlisting}{\\linespread{${(1.55 / r).toFixed(3)}}}`);
  }
  if (s.lineSpacing === "double" || s.lineSpacing === "onehalf")
    out.push("\\usepackage{setspace}", s.lineSpacing === "double" ? "\\doublespacing" : "\\onehalfspacing");
  else if (lineSpacingFactor(s.lineSpacing) !== 1) out.push("\\usepackage{setspace}", `\\setstretch{${lineSpacingFactor(s.lineSpacing)}}`);
  if (s.paraSep === "skip") out.push("\\usepackage{parskip}");
  const space = countedBlockSpace(s.blockSpace);
  if (typeof space.paragraph === "number") out.push(`\\setlength{\\parskip}{${spaceValue(space.paragraph)}}`);
  if (typeof space.heading === "number") {
    const v = spaceValue(space.heading);
    const half = spaceValue(space.heading / 2);
    out.push("\\usepackage{titlesec}", `\\ifdefined\\chapter\\titlespacing*{\\chapter}{0pt}{${v}}{${half}}\\fi`);
    for (const level of ["part", "section", "subsection", "subsubsection", "paragraph", "subparagraph"])
      out.push(`\\titlespacing*{\\${level}}{0pt}{${v}}{${half}}`);
  }
  if (typeof space.formula === "number") {
    const v = spaceValue(space.formula);
    out.push("\\usepackage{etoolbox}",
      `\\appto\\normalsize{\\setlength{\\abovedisplayskip}{${v}}\\setlength{\\belowdisplayskip}{${v}}\\setlength{\\abovedisplayshortskip}{${v}}\\setlength{\\belowdisplayshortskip}{${v}}}`);
  }
  if (typeof space.figure === "number") {
    const v = spaceValue(space.figure);
    out.push(`\\setlength{\\intextsep}{${v}}`, `\\setlength{\\textfloatsep}{${v}}`, `\\setlength{\\floatsep}{${v}}`);
  }
  if (s.numberDepth !== 4) out.push(`\\setcounter{secnumdepth}{${s.numberDepth - 1}}`);
  if (s.lineNumbers) out.push("\\usepackage{lineno}", "\\linenumbers");
  if (s.listDepth !== 4) out.push(`\\setcounter{tocdepth}{${s.listDepth - 1}}`);
}

/// The packages every export loads.
function alwaysLoaded({ f, out }: Preamble): void {
  out.push("\\usepackage{amsmath,amssymb}", "\\allowdisplaybreaks", "\\usepackage{amsthm}",
    "\\renewcommand{\\qedsymbol}{\\ensuremath{\\blacksquare}}", "\\usepackage{graphicx}", "\\usepackage{fontspec}");
  if (f.hyperref) out.push("\\usepackage{hyperref}");
  out.push("\\usepackage{polyglossia}", f.dvipsColours ? "\\usepackage[dvipsnames]{xcolor}" : "\\usepackage{xcolor}",
    "\\definecolor{orange}{HTML}{FFA500}\\definecolor{brown}{HTML}{A52A2A}\\definecolor{green}{HTML}{008000}\\definecolor{violet}{HTML}{EE82EE}\\definecolor{purple}{HTML}{800080}\\definecolor{pink}{HTML}{FFC0CB}",
    "\\usepackage{soul}");
}

/// Drawings, graphs, and what the maths uses.
function drawingsAndMaths({ s, f, out, block }: Preamble): void {
  const userPreamble = s.preamble ?? "";
  if (f.drawings || /\\(usetikzlibrary|tikzset|tikzstyle)(?![A-Za-z])/.test(userPreamble))
    block("% Drawings, written as TikZ in the document.", "\\usepackage{tikz}", `\\usetikzlibrary{${tikzLibraries}}`);
  if (/\\pgfplotsset/.test(userPreamble) && !/\{pgfplots\}/.test(userPreamble))
    block("% Graphs, plotted by TeX from their expressions.", "\\usepackage{pgfplots}", "\\pgfplotsset{compat=1.18}");
  const definedIn = f.macros + "\n" + userPreamble;
  const macroLines = namedMacroLines(f.maths, definedIn);
  const maths = [f.maths, ...macroLines].join("\n");
  const mathLines: string[] = [];
  // dsfont and bbm come with a large font collection a machine may lack:
  // without them the letters are set as amssymb's, as the editor draws them.
  if (uses(maths, "mathds"))
    mathLines.push("% Double-struck letters, as the document writes them.", "\\IfFileExists{dsfont.sty}{\\usepackage{dsfont}}{\\providecommand{\\mathds}{\\mathbb}}");
  if (uses(maths, "mathbbm")) mathLines.push("\\IfFileExists{bbm.sty}{\\usepackage{bbm}}{\\providecommand{\\mathbbm}{\\mathbb}}");
  if (uses(maths, "iddots")) mathLines.push("\\usepackage{mathdots}");
  if (uses(maths, "nicefrac")) mathLines.push("\\usepackage{nicefrac}");
  if (/\\(cancel|bcancel|xcancel|cancelto)(?![A-Za-z])/.test(maths)) mathLines.push("\\usepackage{cancel}");
  if (mathtoolsFamily.test(maths)) mathLines.push("\\usepackage{mathtools}");
  if (f.numcases) mathLines.push("% Cases numbered line by line, as the editor numbers them.", "\\usepackage{cases}");
  if (uses(maths, "mathscr")) mathLines.push("\\usepackage{mathrsfs}");
  if (/\\oiint(?![A-Za-z])/.test(maths)) mathLines.push("\\usepackage{esint}");
  if (uses(maths, "sout")) mathLines.push("\\usepackage[normalem]{ulem}");
  if (uses(maths, "bm")) mathLines.push("\\usepackage{bm}");
  if (uses(maths, "charfusion"))
    mathLines.push("\\providecommand{\\charfusion}[3][\\mathord]{#1{\\ifx#1\\mathop\\vphantom{#2}\\fi\\mathpalette\\tessarel@fuse{{#2}{#3}}}}",
      "\\makeatletter\\providecommand{\\tessarel@fuse}[2]{\\tessarel@@fuse#1#2}\\providecommand{\\tessarel@@fuse}[3]{\\vcenter{\\ialign{\\hfil$#1##$\\hfil\\cr#2\\cr#3\\crcr}}}\\makeatother");
  if (/\\stackrel\[/.test(maths)) mathLines.push("\\usepackage{stackrel}");
  mathLines.push(...macroLines);
  for (const line of f.used) if (!out.includes(line) && !mathLines.includes(line)) mathLines.push(line);
  if (stmaryrdFamily.test(maths)) mathLines.push("\\usepackage{stmaryrd}");
  if (mathLines.length) out.push("", ...mathLines);
}

/// Citations and notes.
function citationsAndNotes({ f, out, block }: Preamble): void {
  if (f.authorYear) block("% Citations by author and year.", "\\usepackage[round,authoryear]{natbib}");
  if (f.footnotes) {
    if (f.endnotes)
      block("% Notes collected at the end, which is what the editor draws for this document.",
        "\\IfFileExists{endnotes.sty}{\\usepackage{endnotes}}{\\newcommand{\\endnote}[1]{\\footnote{#1}}\\newcommand{\\theendnotes}{}}");
    else out.push("\\usepackage[bottom]{footmisc}");
  }
}

/// The main language and the others the text uses.
function languages({ s, f, out }: Preamble): void {
  // A left-to-right document in another language than English: its
  // captions, dates and hyphenation are that language's, English stays at
  // hand for what switches to it.
  const textLanguage = f.language === "english" && s.textLanguage ? textLanguages[s.textLanguage] : undefined;
  out.push(textLanguage ? `\\setmainlanguage${textLanguage}` : f.language === "arabic" ? "\\setmainlanguage[numerals=maghrib]{arabic}" : `\\setmainlanguage{${f.language}}`);
  // English is always at hand in a right-to-left document (its lists and
  // numbers switch to it); Hebrew and Arabic only where their text occurs.
  const others: string[] = ["english"];
  if (f.hebrew) others.push("hebrew");
  if (f.arabic) others.push("arabic");
  for (const lang of others) {
    if (textLanguage ? textLanguage.endsWith(`{${lang}}`) : lang === f.language) continue;
    out.push(lang === "arabic" ? "\\setotherlanguage[numerals=maghrib]{arabic}" : `\\setotherlanguage{${lang}}`);
  }
  if (f.hebrew || f.arabic) out.push("\\AtBeginDocument{\\XeTeXcharclass`\\.=0 }");
}

/// The faces, each the first one installed.
function fonts({ s, f, out }: Preamble): void {
  out.push("", "% The first face that is actually installed, asked at compile time — so this",
    "% file builds on a machine other than the one that wrote it. A face whose",
    "% files the export wrote into fonts/ beside this file is loaded from them.");
  // Latin Modern has no Greek or Cyrillic letters: Computer Modern Unicode
  // looks the same and has both, so it stands in for Latin Modern itself.
  const face = latinFaceFamily(s.docFace);
  const mainFaces = !f.greekCyrillic ? [face, ...latinFallbacks] : face === "Latin Modern Roman" ? ["CMU Serif", ...latinFallbacks] : [face, "CMU Serif", ...latinFallbacks];
  out.push(...fontChoice(mainFaces, (face) => `\\setmainfont{${face}}`, "% none found: LaTeX's default serif stands"));
  if (f.hebrew) {
    out.push(...fontChoice([s.docFaceHe ?? hebrewFallbacks[0], ...hebrewFallbacks], (face) => `\\newfontfamily\\hebrewfont{${face}}[Script=Hebrew,Ligatures=TeX]`,
      "\\PackageWarning{fontspec}{No Hebrew face found: install one of Frank Ruehl CLM, David CLM, Taamey Frank CLM. Hebrew text will not be drawn.}"));
    // Culmus's Miriam Mono, last, is the one Debian's Hebrew fonts bring.
    out.push(...fontChoice(["Liberation Mono", "Courier New", "FreeMono", "Miriam Mono CLM"], (face) => `\\newfontfamily\\hebrewfonttt[Script=Hebrew]{${face}}`,
      "% no monospace face with Hebrew found"));
  }
  if (f.arabic) {
    out.push(...fontChoice([s.docFaceAr ?? arabicFallbacks[0], ...arabicFallbacks], (face) => `\\newfontfamily\\arabicfont{${face}}[Script=Arabic,Ligatures=TeX]`,
      "\\PackageWarning{fontspec}{No Arabic face found: install one of Amiri, Noto Naskh Arabic, Scheherazade New. Arabic text will not be drawn.}"));
    out.push(...fontChoice(["DejaVu Sans Mono", "FreeMono"], (face) => `\\newfontfamily\\arabicfonttt[Script=Arabic]{${face}}`,
      "% no monospace face with Arabic found"));
    // Polyglossia stops at Arabic met with the sans serif family current
    // (as a page's frame may set it when a page ends inside Arabic text)
    // unless that family has an Arabic face of its own.
    out.push(...fontChoice(["Noto Sans Arabic", "DejaVu Sans", "Arial"], (face) => `\\newfontfamily\\arabicfontsf{${face}}[Script=Arabic,Ligatures=TeX]`,
      "% no sans serif face with Arabic found"));
  }
  for (const face of f.faces) {
    const cmd = faceCommand(face);
    out.push(...fontChoice([face], (x) => `\\newfontfamily${cmd}{${x}}`, `\\let${cmd}\\relax`));
  }
}

/// The highlight and the editor's colours.
function highlightAndColours({ out }: Preamble): void {
  out.push("", "% Opt-in highlight (the Mark tool).", "\\definecolor{tessarelhl}{RGB}{227,239,236}", "\\sethlcolor{tessarelhl}",
    "\\newcommand{\\tessarelmark}[1]{\\hl{#1}}", "\\newsavebox{\\tessarelmarked}", "\\newenvironment{tessarelmarkbox}",
    "  {\\begin{center}\\begin{lrbox}{\\tessarelmarked}\\begin{minipage}{.94\\linewidth}}",
    "  {\\end{minipage}\\end{lrbox}\\colorbox{tessarelhl}{\\usebox{\\tessarelmarked}}\\end{center}}",
    "% The ink a greyed-out note prints in, matching the editor.", "\\definecolor{tessarelnote}{RGB}{110,113,120}",
    "% Muted equation numbers, matching the editor.", "\\definecolor{tessareleqnum}{RGB}{154,157,164}");
}

/// The theorem environments.
function theorems({ s, f, out }: Preamble): void {
  const rtl = f.language !== "english";
  if (f.theorems.length) {
    out.push("", "% Theorem environments.");
    let style = "";
    const first = f.theorems[0].tex;
    f.theorems.forEach((k, i) => {
      const next = k.body === "italic" ? (rtl ? "definition" : "plain") : k.labelFont === "italic" ? "remark" : "definition";
      if (next !== style) out.push(`\\theoremstyle{${next}}`);
      style = next;
      const label = f.language === "hebrew" ? k.he : f.language === "arabic" ? k.ar : k.layout;
      out.push(i === 0 || s.numberByKind ? `\\newtheorem{${k.tex}}{${label}}` : `\\newtheorem{${k.tex}}[${first}]{${label}}`);
      out.push(`\\newtheorem*{${k.tex}*}{${label}}`);
    });
  }
}

/// Cross-references and links.
function referencesAndLinks({ f, out, block }: Preamble): void {
  if (f.hyperref) {
    block("% Hyperlinks.", "\\hypersetup{colorlinks=true,linkcolor=black,urlcolor=[RGB]{43,74,111},citecolor=black}");
    if (f.titles.length || f.authors.length)
      out.push(`\\hypersetup{pdftitle={${escapeLatex(f.titles.join(", "))}},pdfauthor={${escapeLatex(f.authors.join(", "))}}}`);
  }
  if (f.varioref) block("% A reference that says \"on this page\" when it is on this page.", "\\usepackage{varioref}");
}

/// Nomenclature, index and contents entries.
function indexes({ f, block }: Preamble): void {
  if (f.nomenclature) block("% A nomenclature. `makeindex` builds it; the editor draws its own.", "\\usepackage{nomencl}", "\\makenomenclature");
  if (f.index) block("% An index. `makeindex` builds it; the editor draws its own.", "\\usepackage{makeidx}", "\\makeindex");
  if (f.contentsEntries)
    block("% Rows in the contents with nothing printed (\\phantomsection is hyperref's, when it is loaded).", "\\providecommand{\\phantomsection}{}");
}

/// Layout extras: pinned floats, indented blocks, drawings, lettered lists, caption names, colours.
function layoutExtras({ s, f, out, block }: Preamble): void {
  if (f.pinned) block("% A float pinned where it was written.", "\\usepackage{float}");
  if (f.indent)
    block("% Indented blocks: a run set in by its first argument, from the side its second names.",
      "\\makeatletter",
      "\\newenvironment{tessarelindent}[2]{%",
      "  \\@listdepth=\\z@",
      "  \\list{}{\\if l#2\\leftmargin=#1\\rightmargin=0pt\\else\\leftmargin=0pt\\rightmargin=#1\\fi",
      "    \\listparindent=\\parindent\\itemindent=0pt\\parsep=\\parskip\\topsep=0pt\\partopsep=0pt}%",
      "  \\item\\relax\\@listdepth=\\z@}{\\endlist}",
      "\\makeatother");
  if (f.drawings) out.push("", ...drawingPreamble);
  if (f.pictures) block("% A picture held within the page, or cropped, turned or mirrored in the editor.", "\\usepackage[export,pgf]{adjustbox}");
  const needs = f.needs;
  if (needs.has("longtable")) block("% A table that runs over pages.", "\\usepackage{longtable}");
  if (needs.has("supertabular")) block("% A table that runs over pages in columns.", "\\usepackage{supertabular}");
  if (needs.has("dragged")) block("% Table columns at the widths the writer dragged.", "\\usepackage{array}");
  if (needs.has("shaded")) block("% A shaded table cell.", "\\usepackage{colortbl}");
  if (needs.has("multirow")) block("% A table cell that spans rows.", "\\usepackage{multirow}");
  if (needs.has("varwidth")) block("% A table cell holding a list or a displayed formula.", "\\usepackage{varwidth}");
  if (needs.has("shadedBox") || needs.has("framed")) block("% Framed and shaded boxes.", "\\usepackage{framed}");
  if (needs.has("shadedBox")) out.push("\\colorlet{shadecolor}{black!10}", "\\newenvironment{tessarelshaded}{\\begin{shaded}}{\\end{shaded}}");
  if (needs.has("wrap")) {
    out.push("", ...wrapPreamble);
    if (!f.pictures) block("% A picture held within the page, or cropped, turned or mirrored in the editor.", "\\usepackage[export,pgf]{adjustbox}");
  }
  if (needs.has("listings"))
    block("% Programs, set as listings.", "\\usepackage{listings}",
      "\\lstset{basicstyle=\\ttfamily\\small,columns=fullflexible,keepspaces=true,breaklines=true,showstringspaces=false}",
      `\\lstdefinelanguage{Pseudocode}{morekeywords={${pseudocodeKeywords.join(",")}},sensitive=true}`,
      ...codeThemeListings(themeColours(s.codeTheme)));
  if (needs.has("algorithm2e"))
    block("% Algorithms written for algorithm2e.", "\\usepackage[ruled]{algorithm2e}",
      ...(f.language === "english" ? [] : [`\\renewcommand{\\algorithmcfname}{${builtInNames.algorithm[f.language]}}`]));
  else if (needs.has("algorithmFloat"))
    // Named in the document's language, which polyglossia has no name for.
    block("% Algorithm floats holding a listing.", "\\usepackage{newfloat}", `\\DeclareFloatingEnvironment[fileext=loa,name={${builtInNames.algorithm[f.language]}}]{algorithm}`);
  if (needs.has("fancybox")) block("% Oval, shadowed and double boxes.", "\\usepackage{fancybox}");
  if (f.enumitem) {
    block("% Lists numbered with letters.", "\\usepackage{enumitem}", "\\makeatletter");
    for (const label of ["hebrew", "alpha", "Alpha", "roman", "Roman"]) {
      if (!f.listLabels.has(label)) continue;
      const name = counterNames[label];
      const { body, widest } = listCounters[label];
      out.push(`\\newcommand\\@${name}[1]{${body}}`, `\\newcommand\\${name}[1]{\\@${name}{\\value{#1}}}`, `\\AddEnumerateCounter{\\${name}}{\\@${name}}{${widest}}`);
    }
    out.push("\\makeatother");
  }
  const names = s.captionNames ?? {};
  const named = (["figure", "table", "algorithm"] as const).filter((k) => typeof names[k] === "string" && names[k]);
  if (named.length || names.listing) {
    block("% Captions named by the writer.", "\\usepackage{caption}");
    for (const k of named) out.push(`\\captionsetup[${k}]{name={${escapeLatex(names[k]!)}}}`);
    if (names.listing)
      // A document without programs has no listings package to rename.
      out.push(`\\AtBeginDocument{\\ifdefined\\lstlistingname\\renewcommand{\\lstlistingname}{${escapeLatex(names.listing)}}\\fi}`);
  }
  const colour = (c: string | null) => {
    const named = countedColor(c);
    return named ? `{${named}}` : null;
  };
  const heading = colour(s.headingColor);
  if (heading) block("% Every heading in one color (R83).", "\\usepackage{sectsty}", `\\allsectionsfont{\\color${heading}}`);
  const table = colour(s.tableColor);
  if (table) block("% Every table's lines in one color (R83).", "\\usepackage{colortbl}", `\\arrayrulecolor${table}`);
  const note = colour(s.noteColor);
  if (note)
    block("% Every note in one color (R83).", "\\makeatletter",
      "\\let\\tessarel@thefootnote\\thefootnote",
      `\\renewcommand{\\thefootnote}{\\textcolor${note}{\\tessarel@thefootnote}}`,
      "\\let\\tessarel@makefntext\\@makefntext",
      `\\renewcommand{\\@makefntext}[1]{\\tessarel@makefntext{\\color${note}#1}}`,
      "\\makeatother");
}

/// The phonetic alphabet's face.
function phoneticSymbols({ f, out, block }: Preamble): void {
  if (f.ipa) {
    block("% The phonetic alphabet. Latin Modern has almost none of it, so the",
      "% symbols are drawn from a face that does — and stay real characters in",
      "% the PDF, which `tipa` would not (its glyphs are not searchable text).");
    out.push(...fontChoice(phoneticFonts, (face) => `\\newfontfamily\\ipafont{${face}}`, "\\newcommand{\\ipafont}{}% none found: the main font stands"));
  }
}

/// The document's macros, with the packages they lean on loaded before the languages (bidi refuses many packages after it).
function documentMacros({ s, f, out }: Preamble): void {
  const own = packageLines(f.macros);
  let definitions = f.macros.replace(packagePattern, "").replace(/\n{2,}/g, "\n").trim();
  if (own.length) {
    const polyglossia = out.indexOf("\\usepackage{polyglossia}");
    const loaded = new Set(out.slice(0, polyglossia).flatMap((l) => packageLines(l).flatMap((p) => p.packages)));
    const settings: string[] = [];
    const kept = own.flatMap((p) => {
      // hyperref loaded above keeps the document's options as settings.
      if (p.packages.includes("hyperref") && loaded.has("hyperref") && p.options) settings.push(`\\hypersetup{${p.options.slice(1, -1)}}`);
      const packages = p.packages.filter((name) => !exportOwns.has(name) && !loaded.has(name));
      packages.forEach((name) => loaded.add(name));
      return packages.length ? [`\\usepackage${p.options}{${packages.join(",")}}`] : [];
    });
    if (kept.length) out.splice(polyglossia, 0, "% Packages the document's macros use.", ...kept);
    if (settings.length) definitions = [...settings, definitions].join("\n");
  }
  if (definitions.trim()) {
    const lines = guardRedefinitions(guardSetters(definitions)).replace(/\\newcommand(\*?)(\s*)(\{\\([A-Za-z]+)\}|\\([A-Za-z]+))/g, (all, _star, _sp, _g, a, b) => `\\let\\${a ?? b}\\relax${all}`);
    // Definitions written for a preamble may use @ in names, as LaTeX's own do.
    out.push("", "% Document maths macros.", ...(lines.includes("@") ? ["\\makeatletter", lines, "\\makeatother"] : [lines]));
  }
}

/// Raw TeX in a line written for another class or a package the document
/// does not load here (the astronomy classes' `\fnmsep`) would stop
/// LaTeX at an undefined command: once every package has defined what it
/// defines, each command the raw TeX uses that is still undefined prints
/// nothing. A defined command is left as it is.
function rawTexCommandsProvided({ f, block }: Preamble): void {
  if (!f.rawCommands.length) return;
  block("% Commands raw TeX in the text uses; one that nothing here defines (written for another class) prints nothing.",
    // \ifdefined, not \providecommand: a command that means \relax (\protect) is defined.
    `\\AtBeginDocument{${f.rawCommands.map((name) => `\\ifdefined\\${name}\\else\\def\\${name}{}\\fi`).join("")}}`);
}

/// The preamble's steps, in the order their lines are written.
const preambleSteps: readonly ((p: Preamble) => void)[] = [
  documentClass, columns, paper, pageStyle, settings, alwaysLoaded, drawingsAndMaths, citationsAndNotes, languages, fonts, highlightAndColours, theorems, referencesAndLinks, indexes, layoutExtras, phoneticSymbols, documentMacros, rawTexCommandsProvided,
];

/// The preamble, lines joined by line feeds.
export function latexPreamble(s: DocSettings, f: ContentFacts): string {
  const out: string[] = [];
  const preamble: Preamble = { s, f, out, block: (comment, ...lines) => void out.push("", comment, ...lines) };
  for (const step of preambleSteps) step(preamble);
  return beforeBidi(out).join("\n");
}

/**
 * A redefinition of a command or environment that LyX's own preamble or a
 * package of the document's class declares (`\headrulewidth`, LyX's
 * `lyxgreyedout`) is preceded by an empty declaration, so it redefines
 * when there is something to redefine and defines otherwise.
 */
export function guardRedefinitions(macros: string): string {
  return macros
    .replace(/\\renewcommand(\*?)(\s*)(\{\\([A-Za-z@]+)\}|\\([A-Za-z@]+))/g, (all, _s, _sp, _g, a, b) => `\\providecommand{\\${a ?? b}}{}${all}`)
    .replace(/\\renewenvironment(\*?)\s*\{([A-Za-z@*]+)\}/g, (all, _s, name) => `\\ifcsname ${name}\\endcsname\\else\\newenvironment{${name}}{}{}\\fi${all}`);
}

/**
 * Settings of lengths and counters that a package of the document's own
 * class or of LyX's choosing declares (`\multicolsep`, `LTchunksize`): each
 * applies when the length or counter exists, and is passed over otherwise
 * instead of stopping LaTeX.
 */
export function guardSetters(macros: string): string {
  return macros
    .split("\n")
    .map((line) => {
      const length = /^\\(?:setlength|addtolength)\s*\{?\s*\\([A-Za-z@]+)/.exec(line);
      if (length) return `\\ifdefined\\${length[1]}${line}\\fi`;
      const counter = /^\\(?:setcounter|addtocounter)\s*\{([A-Za-z@]+)\}/.exec(line);
      if (counter) return `\\ifcsname c@${counter[1]}\\endcsname${line}\\fi`;
      const within = /^\\numberwithin\s*\{([A-Za-z@]+)\}\s*\{([A-Za-z@]+)\}/.exec(line);
      if (within) return `\\ifcsname c@${within[1]}\\endcsname\\ifcsname c@${within[2]}\\endcsname${line}\\fi\\fi`;
      return line;
    })
    .join("\n");
}

/// Packages that bidi (loaded by polyglossia with Hebrew, which every
/// export sets up) refuses to see loaded after it, directly or through a
/// package they load (nomencl loads tocbasic, adjustbox with its pgf option pgf).
const bidiFirst = new Set([
  "adjustbox", "array", "caption", "colortbl", "fancybox", "fancyhdr", "float", "framed", "lineno", "listings", "longtable", "multicol",
  "natbib", "newfloat", "nomencl", "pgf", "soul", "supertabular", "tikz", "titlesec", "wrapfig", "xcolor",
]);

/// Moves each such package's line from after the language lines to just
/// before them; its settings stay where they are.
function beforeBidi(lines: string[]): string[] {
  const languages = lines.findIndex((l) => l.startsWith("\\setmainlanguage"));
  const moved: string[] = [];
  const rest = lines.filter((line, i) => {
    const m = /^\\usepackage(?:\[[^\]]*\])?\{([^}]*)\}$/.exec(line);
    if (i > languages && m && m[1].split(",").some((pkg) => bidiFirst.has(pkg.trim()))) {
      moved.push(line);
      return false;
    }
    return true;
  });
  rest.splice(languages, 0, ...moved);
  return rest;
}
