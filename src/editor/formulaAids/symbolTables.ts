/// The formula editor's fixed tables: the symbol palettes of the insert
/// menus (also the first source of completion), the style commands, the
/// character colours by index and the spacing names. Titles and labels are
/// interface texts, translated where they are shown.
import { textKey } from "../language/uiLanguage";

/// One symbol of a palette: its LaTeX (`#?` marks an empty place), the
/// title shown for it, and the command text that inserts it.
export interface PaletteSymbol {
  readonly tex: string;
  readonly title: string;
  readonly command: string;
}

/// A palette: its name (an interface text) and its symbols.
export interface Palette {
  readonly name: string;
  readonly symbols: readonly PaletteSymbol[];
}

/// The command that inserts `tex` when a palette names none of its own:
/// `math-insert` and the LaTeX without its empty places and script marks.
export function defaultSymbolCommand(tex: string): string {
  const bare = tex.replaceAll("{#?}", "").replaceAll("[#?]", "").replaceAll("#?", "").replace(/[_^]/g, "").trim();
  return `math-insert ${bare}`;
}

type Row = readonly [tex: string, title: string, command?: string];

const palette = (name: string, rows: readonly Row[]): Palette => Object.freeze({
  name,
  symbols: Object.freeze(rows.map(([tex, title, command]) => Object.freeze({ tex, title, command: command ?? defaultSymbolCommand(tex) }))),
});

/// The six palettes, in menu order.
export const palettes: readonly Palette[] = Object.freeze([
  palette(textKey("Greek"), [
    ["\\alpha", textKey("alpha")], ["\\beta", textKey("beta")], ["\\gamma", textKey("gamma")], ["\\delta", textKey("delta")],
    ["\\epsilon", textKey("epsilon")], ["\\varepsilon", textKey("varepsilon")], ["\\zeta", textKey("zeta")], ["\\eta", textKey("eta")],
    ["\\theta", textKey("theta")], ["\\vartheta", textKey("vartheta")], ["\\iota", textKey("iota")], ["\\kappa", textKey("kappa")],
    ["\\lambda", textKey("lambda")], ["\\mu", textKey("mu")], ["\\nu", textKey("nu")], ["\\xi", textKey("xi")], ["\\pi", textKey("pi")],
    ["\\rho", textKey("rho")], ["\\sigma", textKey("sigma")], ["\\tau", textKey("tau")], ["\\upsilon", textKey("upsilon")],
    ["\\phi", textKey("phi")], ["\\varphi", textKey("varphi")], ["\\chi", textKey("chi")], ["\\psi", textKey("psi")],
    ["\\omega", textKey("omega")], ["\\Gamma", textKey("Gamma")], ["\\Delta", textKey("Delta")], ["\\Theta", textKey("Theta")],
    ["\\Lambda", textKey("Lambda")], ["\\Xi", textKey("Xi")], ["\\Pi", textKey("Pi")], ["\\Sigma", textKey("Sigma")],
    ["\\Upsilon", textKey("Upsilon")], ["\\Phi", textKey("Phi")], ["\\Psi", textKey("Psi")], ["\\Omega", textKey("Omega")],
  ]),
  palette(textKey("Operators"), [
    ["+", textKey("plus")], ["-", textKey("minus")], ["\\pm", textKey("plus or minus")], ["\\mp", textKey("minus or plus")],
    ["\\times", textKey("times")], ["\\div", textKey("divided by")], ["\\cdot", textKey("dot product")], ["\\ast", textKey("asterisk")],
    ["\\circ", textKey("composition")], ["\\oplus", textKey("direct sum")], ["\\otimes", textKey("tensor product")],
    ["\\nabla", textKey("nabla")], ["\\partial", textKey("partial derivative")], ["\\infty", textKey("infinity")],
    ["\\forall", textKey("for all")], ["\\exists", textKey("there exists")], ["\\neg", textKey("not")], ["\\wedge", textKey("and")],
    ["\\vee", textKey("or")], ["\\bmod", textKey("modulo")],
  ]),
  palette(textKey("Relations"), [
    ["=", textKey("equals")], ["\\neq", textKey("not equal to")], ["\\approx", textKey("approximately equal to")],
    ["\\equiv", textKey("identical to")], ["\\sim", textKey("similar to")], ["\\cong", textKey("congruent to")],
    ["\\propto", textKey("proportional to")], ["<", textKey("less than")], [">", textKey("greater than")],
    ["\\leq", textKey("less than or equal to")], ["\\geq", textKey("greater than or equal to")], ["\\ll", textKey("much less than")],
    ["\\gg", textKey("much greater than")], ["\\perp", textKey("perpendicular to")], ["\\parallel", textKey("parallel to")],
    ["\\mid", textKey("divides")],
  ]),
  palette(textKey("Sets"), [
    ["\\in", textKey("element of")], ["\\notin", textKey("not an element of")], ["\\ni", textKey("contains as an element")],
    ["\\subset", textKey("subset of")], ["\\subseteq", textKey("subset of or equal to")], ["\\supset", textKey("superset of")],
    ["\\supseteq", textKey("superset of or equal to")], ["\\cup", textKey("union")], ["\\cap", textKey("intersection")],
    ["\\setminus", textKey("set difference")], ["\\emptyset", textKey("empty set")], ["\\mathbb{N}", textKey("natural numbers")],
    ["\\mathbb{Z}", textKey("integers")], ["\\mathbb{Q}", textKey("rational numbers")], ["\\mathbb{R}", textKey("real numbers")],
    ["\\mathbb{C}", textKey("complex numbers")], ["\\mathcal{H}", textKey("Hilbert space")], ["\\aleph", textKey("aleph")],
  ]),
  palette(textKey("Arrows"), [
    ["\\to", textKey("to")], ["\\gets", textKey("gets")], ["\\leftrightarrow", textKey("left and right arrow")],
    ["\\Rightarrow", textKey("implies")], ["\\Leftarrow", textKey("is implied by")], ["\\Leftrightarrow", textKey("if and only if")],
    ["\\mapsto", textKey("maps to")], ["\\uparrow", textKey("up arrow")], ["\\downarrow", textKey("down arrow")],
    ["\\longrightarrow", textKey("long right arrow")], ["\\longleftarrow", textKey("long left arrow")],
    ["\\hookrightarrow", textKey("embedding")], ["\\curvearrowleft", textKey("curved arrow to the left")],
    ["\\curvearrowright", textKey("curved arrow to the right")], ["\\circlearrowleft", textKey("counterclockwise circle arrow")],
    ["\\circlearrowright", textKey("clockwise circle arrow")],
  ]),
  palette(textKey("Structures"), [
    ["\\frac{#?}{#?}", textKey("fraction")], ["\\sqrt{#?}", textKey("square root")],
    ["\\sqrt[#?]{#?}", textKey("root with an index"), "math-insert \\root"],
    ["#?^{#?}", textKey("superscript"), "math-superscript"], ["#?_{#?}", textKey("subscript"), "math-subscript"],
    ["\\binom{#?}{#?}", textKey("binomial coefficient")], ["\\sum_{#?}^{#?}", textKey("sum")], ["\\prod_{#?}^{#?}", textKey("product")],
    ["\\int_{#?}^{#?}", textKey("integral")], ["\\oint_{#?}", textKey("contour integral")], ["\\lim_{#?}", textKey("limit")],
    ["\\overline{#?}", textKey("overline")], ["\\hat{#?}", textKey("hat")], ["\\vec{#?}", textKey("vector arrow")],
    ["\\dot{#?}", textKey("dot above")], ["\\tilde{#?}", textKey("tilde above")],
    ["\\left( #? \\right)", textKey("parentheses"), "math-delim ( )"], ["\\left[ #? \\right]", textKey("brackets"), "math-delim [ ]"],
    ["\\left\\{ #? \\right\\}", textKey("braces"), "math-delim { }"], ["\\left| #? \\right|", textKey("absolute value"), "math-delim | |"],
    ["\\left\\Vert #? \\right\\Vert", textKey("norm"), "math-insert \\Vert"],
    ["\\langle #?, #? \\rangle", textKey("angle brackets"), "math-delim langle rangle"],
  ]),
]);

/// A style command: its letters (without the backslash), its label, its
/// group, and the style the alternative formula field gives it (none for
/// the text styles).
export interface StyleCommand {
  readonly tex: string;
  readonly label: string;
  readonly group: "maths" | "text";
  readonly fieldStyle: "italic" | "double-struck" | "upright" | "monospace" | null;
}

const style = (tex: string, label: string, group: "maths" | "text", fieldStyle: StyleCommand["fieldStyle"] = null): StyleCommand =>
  Object.freeze({ tex, label, group, fieldStyle });

/// The style commands, maths first, in menu order.
export const styleCommands: readonly StyleCommand[] = Object.freeze([
  style("mathnormal", textKey("Normal"), "maths", "italic"), style("mathcal", textKey("Calligraphic"), "maths"),
  style("mathscr", textKey("Formal script"), "maths"), style("mathfrak", textKey("Fraktur"), "maths"),
  style("mathbb", textKey("Blackboard bold"), "maths", "double-struck"), style("mathrm", textKey("Roman"), "maths", "upright"),
  style("mathsf", textKey("Sans serif"), "maths"), style("mathtt", textKey("Typewriter"), "maths", "monospace"),
  style("mathbf", textKey("Bold"), "maths"),
  style("textrm", textKey("Text roman"), "text"), style("textsf", textKey("Text sans serif"), "text"),
  style("texttt", textKey("Text typewriter"), "text"), style("textbf", textKey("Text bold"), "text"),
  style("textit", textKey("Text italic"), "text"), style("textnormal", textKey("Text normal"), "text"),
  style("textmd", textKey("Text medium"), "text"), style("textup", textKey("Text upright"), "text"),
  style("textsc", textKey("Text small caps"), "text"), style("textsl", textKey("Text slanted"), "text"),
]);

/// The character colours by index; index 0 is none.
export const characterColours: readonly (string | null)[] = Object.freeze([
  null, "black", "white", "blue", "brown", "cyan", "darkgray", "gray", "green", "lightgray", "lime", "magenta", "olive",
  "orange", "pink", "purple", "red", "teal", "violet", "yellow",
]);

const spaces: Readonly<Record<string, string>> = {
  "!": "\\!", negthinspace: "\\!", negmedspace: "\\negmedspace", negthickspace: "\\negthickspace",
  ",": "\\,", thinspace: "\\,", ":": "\\:", medspace: "\\:", ";": "\\;", thickspace: "\\;",
  quad: "\\quad", qquad: "\\qquad", enskip: "\\enskip", enspace: "\\enspace", hfill: "\\hfill",
};

/// The LaTeX of a named space; a name not known is a thin space.
export function spaceLatex(name: string): string {
  return Object.hasOwn(spaces, name) ? spaces[name] : "\\,";
}
