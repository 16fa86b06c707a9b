// LyX files through the reader and the LaTeX export: each row is a small
// LyX file of tests/lyx/ (the same files `make test` compiles with the real
// XeLaTeX) and what the written source must hold for it to compile and read
// as LyX sets it.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { readLyx } from "../import/lyx";
import { exportLatex } from "./latex";

const fixtures = join(__dirname, "../../../tests/lyx");
const latexOf = (name: string) => exportLatex(readLyx(readFileSync(join(fixtures, name), "utf8")).doc).latex;
const count = (text: string, piece: string) => text.split(piece).length - 1;
const preambleOf = (latex: string) => latex.slice(0, latex.indexOf("\\begin{document}"));
const bodyOf = (latex: string) => latex.slice(latex.indexOf("\\begin{document}"));
/** True when every piece occurs, in this order. */
const inOrder = (text: string, ...pieces: string[]) => {
  const at = pieces.map((p) => text.indexOf(p));
  return at.every((i, k) => i >= 0 && (k === 0 || i > at[k - 1]));
};

/** The check that `face` is the first the font chooser asks for. */
const faceAskedFirst = (face: string) => (l: string) =>
  expect(preambleOf(l)).toMatch(new RegExp(`% files the export wrote.*\\n\\\\IfFontExistsTF\\{${face}\\}`));

describe("LyX files written as LaTeX", () => {
  it.each([
    ["one equation environment, with one label", "formulas.lyx", (l: string) => {
      expect(count(bodyOf(l), "\\begin{equation}")).toBe(1);
      expect(count(l, "\\label{eq:energy}")).toBe(1);
    }],
    ["eqnarray as itself, never inside \\[ … \\]", "formulas.lyx", (l: string) => {
      expect(l).toMatch(/\\begin\{eqnarray\}\n\s*a & = & b/);
      expect(l).toMatch(/\\begin\{eqnarray\*\}\n\s*x & = & y/);
      expect(l).not.toMatch(/\\\[\s*\\begin\{eqnarray/);
    }],
    ["a bracket after a line break is not an optional argument", "formulas.lyx", (l: string) => {
      expect(l).toContain("\\\\\n{}[1] Lamport");
    }],
    ["definitions with @ inside \\makeatletter", "preamble.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\makeatletter", "\\renewcommand{\\l@subsection}", "\\makeatother")).toBe(true);
    }],
    ["a counter kept with its \\the…, a package with the command it sets", "preamble.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\newcounter{rom}", "\\renewcommand{\\therom}")).toBe(true);
      expect(inOrder(preambleOf(l), "\\usepackage{fancyhdr}", "\\usepackage{polyglossia}", "\\renewcommand{\\headrulewidth}")).toBe(true);
      expect(l).toContain("\\ifdefined\\multicolsep\\setlength{\\multicolsep}{2pt}\\fi");
    }],
    ["a module's package is loaded before the languages, with the lengths set for it", "preamble.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\usepackage{multicol}", "\\usepackage{polyglossia}", "\\setlength{\\multicolsep}{2pt}")).toBe(true);
    }],
    ["a commented \\def is not taken", "preamble.lyx", (l: string) => {
      expect(l).not.toContain("refnamechanges");
      expect(l).toContain("\\newcommand{\\R}{\\mathbb{R}}");
    }],
    ["\\use_hyperref loads hyperref before the languages", "preamble.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\usepackage{hyperref}", "\\usepackage{polyglossia}")).toBe(true);
      expect(count(l, "\\usepackage{hyperref}")).toBe(1);
    }],
    ["a preamble's lines for a class the editor does not set are left out", "foreign-preamble.lyx", (l: string) => {
      expect(l).not.toMatch(/usetheme|LoadLetterOption/);
    }],
    ["a switched-off branch is left out of print, a switched-on one printed once", "raw-and-branches.lyx", (l: string) => {
      expect(bodyOf(l).match(/^\\newcommand\{\\asked\}.*$/gm)).toEqual(["\\newcommand{\\asked}{Which one?}"]);
      expect(bodyOf(l)).toContain("% \\newcommand{\\asked}{This one.}");
      expect(bodyOf(l)).toContain("Printed while there is no answer.");
    }],
    ["raw LaTeX opening a group in a line and closing it there is written in place, the line whole", "raw-and-branches.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\begin{minipage}[t]{4cm}\\raggedright{$x$},\\par Text beside it.\\end{minipage}");
      expect(bodyOf(l)).not.toContain("textbackslash");
    }],
    // Raw TeX in a line reaches LaTeX as the pieces and the words between
    // them together, as LyX writes them.
    ["a group opened in one piece and closed in another, the blank that ends a control word, a control space", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("Set {\\bfseries in bold} and back; see\\ section one.");
    }],
    ["an accent in one piece on the letter after it, inside the words' italics", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\emph{r\\'esum\\'e} was read.");
    }],
    ["raw TeX in a layout of another class comes as its text", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain(".49\\texttt{\\textbackslash{}linewidth}");
    }],
    ["a quote inside raw TeX is its plain character", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("Die \\\"uberlagerten Signale.");
    }],
    ["a line break after raw TeX alone still has a line to end", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\vspace{\\baselineskip}\\leavevmode\\\\\nAfter a gap.");
    }],
    ["a command of another class prints nothing where nothing defines it; the author's \\and keeps its blank", "raw-in-lines.lyx", (l: string) => {
      expect(l).toContain("\\author{A. Author\\and B. Writer\\fnmsep}");
      expect(preambleOf(l)).toContain("\\AtBeginDocument{\\ifdefined\\and\\else\\def\\and{}\\fi\\ifdefined\\fnmsep\\else\\def\\fnmsep{}\\fi");
    }],
    ["raw TeX written for columns the export does not set comes as its text", "raw-in-lines.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("The second, after the break\\texttt{\\textbackslash{}columnbreak\\{\\}}.");
      expect(bodyOf(l)).not.toMatch(/[^{]\\columnbreak/);
    }],
    ["raw LaTeX around a displayed formula stays one paragraph", "raw-and-branches.lyx", (l: string) => {
      expect(bodyOf(l)).toMatch(/\\textcolor\{blue\}\{\n\\\[\n\\int A\\,\\mathrm\{d\}x\n\\\]\n\}/);
    }],
    ["a preamble's float types, package options and dvi-only conditionals", "raw-and-branches.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\usepackage{newfloat}", "\\DeclareFloatingEnvironment[fileext=lof2]{figureGer}\n[Abbildung][Abbildungsverzeichnis]")).toBe(true);
      expect(inOrder(preambleOf(l), "\\usepackage[all]{xy}", "\\xyoption{arc}")).toBe(true);
      expect(l).not.toMatch(/\\ifnum|AtBeginDvi/);
    }],
    ["a nomenclature entry and its list", "raw-and-branches.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\nomenclature{Tab}{Tabulator key}");
      expect(bodyOf(l)).toContain("\\printnomenclature");
      expect(preambleOf(l)).toContain("\\usepackage{nomencl}");
    }],
    ["no Hebrew (and so no bidi) in a document without Hebrew", "formulas.lyx", (l: string) => {
      expect(l).not.toMatch(/hebrew|bidi|XeTeXcharclass/);
    }],
    ["brackets stored mirrored in Hebrew read as written", "hebrew.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("ליקס (כמעט) הוא");
    }],
    ["punctuation after a Latin word stays outside its run", "hebrew.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\textenglish{LaTeX}, וגם");
      expect(bodyOf(l)).toContain("\\textenglish{TeX}.");
    }],
    ["an English item of a Hebrew list switches inline, so its number reads 2.", "hebrew.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("\\item \\textenglish{An English item}");
      expect(bodyOf(l)).not.toMatch(/\\item \\begin\{english\}/);
    }],
    ["dashes and quotes in Hebrew set by TeX's ligatures", "hebrew.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("מסמכים ---``במרכאות''");
      expect(preambleOf(l)).toContain("\\newfontfamily\\hebrewfont{Frank Ruehl CLM}[Script=Hebrew,Ligatures=TeX]");
    }],
    ["dashes and quotes in Arabic set by TeX's ligatures", "arabic.lyx", (l: string) => {
      expect(bodyOf(l)).toContain("عربي --- مع ``علامات''");
      expect(preambleOf(l)).toContain("\\newfontfamily\\arabicfont{Amiri}[Script=Arabic,Ligatures=TeX]");
    }],
    ["LyX's default face, Latin Modern, is asked first", "formulas.lyx", faceAskedFirst("Latin Modern Roman")],
    ["LyX's Palatino, as TeX Gyre Pagella, is asked first", "preamble.lyx", faceAskedFirst("TeX Gyre Pagella")],
    // Measured from LaTeX's own article class: 10pt on letter paper.
    ["a page with no margins of its own has the article class's", "formulas.lyx", (l: string) => {
      expect(preambleOf(l)).toMatch(/\\usepackage\[letterpaper,top=44(\.0)?mm,bottom=42\.1mm,left=47\.2mm,right=47\.5mm\]\{geometry\}/);
    }],
    ["a German document's captions and dates are German, English at hand", "german.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\setmainlanguage{german}", "\\setotherlanguage{english}")).toBe(true);
    }],
    ["a British document keeps one English, in its variant", "british.lyx", (l: string) => {
      expect(preambleOf(l)).toContain("\\setmainlanguage[variant=british]{english}");
      expect(preambleOf(l)).not.toContain("\\setotherlanguage{english}");
    }],
    ["Greek and Cyrillic text in a face that has them", "greek-cyrillic.lyx", (l: string) => {
      expect(inOrder(preambleOf(l), "\\IfFontExistsTF{CMU Serif}{\\setmainfont{CMU Serif}}", "{Latin Modern Roman}")).toBe(true);
    }],
  ])("%s", (_name, file, check) => check(latexOf(file)));
});
