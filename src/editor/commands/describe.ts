/// Short English descriptions of command texts, for hints and lists, and
/// the label of the palette command a text stands for.
import { commandParts, splitCommandList } from "./commandText";
import { isCommandSupported } from "./executor";
import { translateLyxFunction } from "./lyxFunctions";

/// The characters of the Greek letters and symbols `math-insert` names.
const symbolCharacters: ReadonlyMap<string, string> = new Map([
  ["alpha", "α"], ["beta", "β"], ["gamma", "γ"], ["delta", "δ"], ["epsilon", "ϵ"], ["zeta", "ζ"], ["eta", "η"],
  ["theta", "θ"], ["iota", "ι"], ["kappa", "κ"], ["lambda", "λ"], ["mu", "μ"], ["nu", "ν"], ["xi", "ξ"],
  ["omicron", "ο"], ["pi", "π"], ["rho", "ρ"], ["sigma", "σ"], ["tau", "τ"], ["upsilon", "υ"], ["phi", "ϕ"],
  ["chi", "χ"], ["psi", "ψ"], ["omega", "ω"],
  ["Gamma", "Γ"], ["Delta", "Δ"], ["Theta", "Θ"], ["Lambda", "Λ"], ["Xi", "Ξ"], ["Pi", "Π"], ["Sigma", "Σ"],
  ["Upsilon", "Υ"], ["Phi", "Φ"], ["Psi", "Ψ"], ["Omega", "Ω"],
  ["varepsilon", "ε"], ["vartheta", "ϑ"], ["varkappa", "ϰ"], ["varpi", "ϖ"], ["varrho", "ϱ"], ["varsigma", "ς"],
  ["varphi", "φ"],
  ["sum", "∑"], ["int", "∫"], ["oint", "∮"], ["infty", "∞"], ["partial", "∂"], ["pm", "±"], ["neq", "≠"],
  ["sqrt", "√"], ["frac", "¹⁄"], ["prime", "′"], ["vec", "→"], ["hat", "^"], ["bar", "‾"], ["overline", "‾"],
]);

/// Fixed descriptions, by function name.
const fixed: Readonly<Record<string, string>> = {
  "math-mode": "inline math", "math-display": "display math", "math-matrix": "matrix", "math-subscript": "subscript",
  "math-superscript": "superscript", "math-space": "space", "math-number-toggle": "number",
  "math-macro-fold": "show macros folded", "font-bold": "bold", "font-emph": "italic", "font-underline": "underline",
  "font-strikeout": "strikeout", "font-noun": "small caps", "font-roman": "roman", "font-sans": "sans",
  "font-typewriter": "typewriter", "font-default": "clear formatting", "newline-insert": "line break",
  "newpage-insert": "page break", "outline-out": "promote section", "outline-in": "demote section",
  "tabular-insert": "table", "ert-insert": "raw LaTeX", "footnote-insert": "footnote", "note-insert": "note",
  "tessarel-calculate": "Calculate",
};

/// The palette's labels, by command id; the registry installs its own.
export type PaletteLabels = (id: string) => string | null | undefined;

let paletteLabels: PaletteLabels = () => null;

/// Installs where palette labels come from (the palette registry); answers
/// the function taking it away again.
export function usePaletteLabels(lookup: PaletteLabels): () => void {
  paletteLabels = lookup;
  return () => {
    if (paletteLabels === lookup) paletteLabels = () => null;
  };
}

const dashesAsBlanks = (s: string) => s.replaceAll("-", " ");

/// A short English description of a command text (the name is its first
/// word, the rest the other words joined by blanks).
export function describeCommand(text: string): string {
  const { name, args } = commandParts(text);
  const rest = args.join(" ");
  switch (name) {
    case "tessarel-action":
      return (args[0] !== undefined ? paletteLabels(args[0]) : null) ?? rest;
    case "math-insert": {
      const bare = rest.replace(/^\\/, "");
      const ch = symbolCharacters.get(bare);
      return ch === undefined ? bare : `${ch} ${bare}`;
    }
    case "math-delim":
      return `delimiters ${rest}`;
    case "math-limits":
      return rest === "" ? "limits" : `limits ${rest}`;
    case "math-mutate":
    case "font-size":
    case "self-insert":
      return rest;
    case "tabular-feature":
      return dashesAsBlanks(rest);
    case "layout":
      return rest.replaceAll("_", " ");
    case "specialchar-insert":
      return rest === "nobreakdash" ? "non-breaking hyphen" : dashesAsBlanks(rest);
    case "space-insert":
      return `${dashesAsBlanks(rest)} space`;
    case "dialog-show":
      return rest === "findreplaceadv" ? "find and replace" : `${rest} dialog`;
    case "paragraph-params":
      return rest.replace("\\align ", "align ");
    case "command-alternatives": {
      const first = splitCommandList(text).find(isCommandSupported);
      return first === undefined ? "…" : describeCommand(first);
    }
    case "command-sequence":
      return splitCommandList(text).map(describeCommand).join(", then ");
    default:
      return Object.hasOwn(fixed, name) ? fixed[name] : dashesAsBlanks(name);
  }
}

/// The palette ids of the font functions.
const fontActions: Readonly<Record<string, string>> = {
  "font-bold": "mark.bold", "font-boldsymbol": "mark.bold", "font-emph": "mark.italic", "font-ital": "mark.italic",
  "font-underline": "mark.underline", "font-strikeout": "mark.strike", "font-noun": "mark.noun",
  "font-typewriter": "mark.family.typewriter", "font-sans": "mark.family.sans", "font-roman": "mark.family.roman",
};

/// The palette id a command text stands for, or null.
export function commandAction(text: string): string | null {
  const { name, args } = commandParts(text);
  if (name === "tessarel-action") return args[0] ?? null;
  if (Object.hasOwn(fontActions, name)) return fontActions[name];
  const translation = translateLyxFunction(name, args);
  return translation !== null && "action" in translation ? translation.action : null;
}

/// The label of the palette command a text stands for, in the registry's
/// words, when the registry has it; otherwise `describeCommand` of the text.
export function commandLabel(text: string): string {
  const id = commandAction(text);
  return (id !== null ? paletteLabels(id) : null) ?? describeCommand(text);
}
