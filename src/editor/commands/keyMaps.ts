/// The built-in key maps, as data: LyX's default bindings for the common
/// key map of Windows and Linux ("cua") and for the Mac's ("mac"), the one
/// binding of our own that follows the user's, the keys the window keeps for
/// itself, and the names of the prefixes shown in the sequence hint. Only
/// the rows whose command the command table can run take part; the lists
/// hold the rows that can.
import { textKey } from "../language/uiLanguage";
import type { KeyFlavour } from "./keyPlatform";

/// A key text bound to a command text.
export interface KeyBinding {
  readonly key: string;
  readonly command: string;
}

type Row = readonly [key: string, command: string];

const rows = (list: readonly Row[]): readonly KeyBinding[] => list.map(([key, command]) => ({ key, command }));

// Runs one command under a prefix for each of the keys.
const under = (prefix: string, list: readonly Row[]): Row[] => list.map(([key, command]) => [`${prefix} ${key}`, command]);

const sizes: readonly Row[] = [
  ["t", "font-size tiny"],
  ["S-S", "font-size footnotesize"],
  ["s", "font-size small"],
  ["n", "font-size normal"],
  ["l", "font-size large"],
  ["S-L", "font-size larger"],
  ["h", "font-size huge"],
  ["S-H", "font-size giant"],
  ["~S-1", "font-size tiny"],
  ["~S-2", "font-size scriptsize"],
  ["~S-3", "font-size footnotesize"],
  ["~S-4", "font-size small"],
  ["~S-5", "font-size normal"],
  ["~S-6", "font-size large"],
  ["~S-7", "font-size larger"],
  ["~S-8", "font-size largest"],
  ["~S-9", "font-size huge"],
  ["~S-0", "font-size giant"],
  ["~S-plus", "font-size increase"],
  ["~S-minus", "font-size decrease"],
];

const alignments: readonly Row[] = [
  ["l", "paragraph-params \\align left"],
  ["r", "paragraph-params \\align right"],
  ["c", "paragraph-params \\align center"],
  ["j", "paragraph-params \\align block"],
  ["e", "paragraph-params \\align default"],
];

const levels = ["Part", "Chapter", "Section", "Subsection", "Subsubsection", "Paragraph", "Subparagraph"];

// The shifted digits that type @, # and $ give the starred sections; they
// come before the digits that allow Shift, which would otherwise take
// those presses by the key's position.
const layouts: readonly Row[] = [
  ["S-at", "layout Section*"],
  ["S-numbersign", "layout Subsection*"],
  ["S-dollar", "layout Subsubsection*"],
  ...levels.map((name, i): Row => [`~S-${i}`, `layout ${name}`]),
  ...levels.map((name, i): Row => [`~S-asterisk ~S-${i}`, `layout ${name}*`]),
  ["a", "layout Abstract"],
  ["S-A", "layout Author"],
  ["M-a", "layout Address"],
  ["b", "layout Itemize"],
  ["i", "layout Itemize"],
  ["d", "layout Description"],
  ["S-D", "layout Date"],
  ["e", "layout Enumerate"],
  ["n", "layout Enumerate"],
  ["q", "layout Quote"],
  ["S-Q", "layout Quotation"],
  ["s", "layout Standard"],
  ["t", "layout Title"],
  ["v", "layout Verse"],
  ["Left", "outline-out"],
  ["Right", "outline-in"],
  ["Up", "outline-up"],
  ["Down", "outline-down"],
];

const characterStyles: readonly Row[] = [
  ["b", "font-boldsymbol"],
  ["c", "font-noun"],
  ["e", "font-emph"],
  ["m", "math-mode"],
  ["o", "font-strikeout"],
  ["r", "font-roman"],
  ["s", "font-sans"],
  ["u", "font-underline"],
  ["space", "font-default"],
];

const mathMacros: readonly Row[] = [
  ["f", "math-insert \\frac"],
  ["s", "math-insert \\sqrt"],
  ["u", "math-insert \\sum"],
  ["i", "math-insert \\int"],
  ["y", "math-insert \\oint"],
  ["p", "math-insert \\partial"],
  ["r", "math-insert \\root"],
  ["8", "math-insert \\infty"],
  ["~S-quotedbl", "math-insert \\ddot"],
  ["h", "math-insert \\hat"],
  ["~C-~M-~S-backslash", "math-insert \\grave"],
  ["~S-slash", "math-insert \\acute"],
  ["~C-~M-~S-ampersand", "math-insert \\tilde"],
  ["~S-minus", "math-insert \\bar"],
  ["~S-period", "math-insert \\dot"],
  ["S-V", "math-insert \\check"],
  ["S-U", "math-insert \\breve"],
  ["v", "math-insert \\vec"],
  ["~S-underscore", "math-insert \\underbar"],
  ["b", "math-insert \\overline"],
  ["~S-apostrophe", "math-insert \\prime"],
  ["~S-plus", "math-insert \\pm"],
  ["~S-equal", "math-insert \\neq"],
  ["x", "math-subscript"],
  ["e", "math-superscript"],
  ["m", "math-mode"],
  ["d", "math-display"],
  ["l", "math-limits"],
  ["n", "math-number-toggle"],
  ["S-N", "math-number-line-toggle"],
  ["space", "math-space"],
  ["~S-parenleft", "math-delim ( )"],
  ["~C-~M-~S-bracketleft", "math-delim [ ]"],
  ["~C-~M-~S-braceleft", "math-delim { }"],
  ["~S-less", "math-delim langle rangle"],
  ["~S-greater", "math-delim rangle langle"],
  ["~C-~M-~S-bar", "math-delim | |"],
];

const limits: readonly Row[] = [
  ["l", "math-limits limits"],
  ["n", "math-limits nolimits"],
  ["space", "math-limits empty"],
];

const macroArguments: readonly Row[] = ["1", "2", "3", "4", "5", "6", "7", "8", "9"].map((d): Row => [d, `self-insert \\#${d}`]);

const equationStyles: readonly Row[] = [
  ["n", "math-mutate none"],
  ["a", "math-mutate align"],
  ["i", "math-mutate simple"],
  ["d", "math-mutate equation"],
  ["e", "math-mutate eqnarray"],
  ["m", "math-mutate multline"],
];

const tableFeatures = (keys: string, features: readonly string[]): Row[] =>
  [...keys].map((k, i): Row => [k, `tabular-feature ${features[i]}`]);

const columns = tableFeatures("idcsaezxlmr", [
  "append-column", "delete-column", "copy-column", "swap-column", "add-vline-left", "delete-vline-left",
  "add-vline-right", "delete-vline-right", "align-left", "align-center", "align-right",
]);

// Alt+M W I adds the row above the caret's, as a formula's rows are added.
const tableRows = tableFeatures("idcsaezxtmb", [
  "add-row-before", "delete-row", "copy-row", "swap-row", "add-hline-above", "delete-hline-above",
  "add-hline-below", "delete-hline-below", "valign-top", "valign-middle", "valign-bottom",
]);

const greek: readonly Row[] = [
  ["a", "alpha"], ["b", "beta"], ["c", "chi"], ["d", "delta"], ["e", "epsilon"], ["f", "phi"], ["g", "gamma"],
  ["h", "eta"], ["i", "iota"], ["j", "varphi"], ["k", "kappa"], ["l", "lambda"], ["m", "mu"], ["n", "nu"],
  ["o", "omega"], ["p", "pi"], ["q", "vartheta"], ["r", "rho"], ["s", "sigma"], ["t", "tau"], ["u", "upsilon"],
  ["v", "theta"], ["w", "omega"], ["x", "xi"], ["y", "psi"], ["z", "zeta"], ["S-D", "Delta"], ["S-E", "varepsilon"],
  ["S-F", "Phi"], ["S-G", "Gamma"], ["S-I", "iota"], ["S-J", "epsilon"], ["S-L", "Lambda"], ["S-O", "Omega"],
  ["S-P", "Pi"], ["S-Q", "vartheta"], ["S-R", "varrho"], ["S-S", "Sigma"], ["S-T", "varsigma"], ["S-U", "Upsilon"],
  ["S-V", "Theta"], ["S-W", "Omega"], ["S-X", "Xi"], ["S-Y", "Psi"],
].map(([k, letter]): Row => [k, `math-insert \\${letter}`]);

// The sequences both key maps share: the prefix keys are the same letters,
// which the Mac's map reads as other modifiers.
const sequences: readonly Row[] = [
  ...under("M-s", sizes),
  ...under("M-a", alignments),
  ...under("M-p", layouts),
  ...under("M-c", characterStyles),
  ...under("M-m", mathMacros),
  ...under("M-m S-L", limits),
  ...under("M-m o", macroArguments),
  ...under("M-m t", equationStyles),
  ...under("M-m c", columns),
  ...under("M-m w", tableRows),
  ...under("M-m g", greek),
];

const moveUp = "command-alternatives outline-up; paragraph-move-up; tabular-feature move-row-up";
const moveDown = "command-alternatives outline-down; paragraph-move-down; tabular-feature move-row-down";
const mathSpaceOrProtected = "command-alternatives math-space ; space-insert protected";

const cuaRows: readonly Row[] = [
  ["C-b", "font-boldsymbol"],
  ["C-M-b", "font-bold"],
  ["C-e", "font-emph"],
  ["C-u", "font-underline"],
  ["C-S-P", "font-typewriter"],
  ["C-S-O", "font-strikeout"],
  ["C-m", "math-mode"],
  ["C-S-M", "math-display"],
  ["C-f", "dialog-show findreplace"],
  ["C-S-f", "dialog-show findreplaceadv"],
  ["~S-M-quotedbl", "quote-insert inner"],
  ["M-minus", "specialchar-insert hyphenation"],
  ["C-S-underscore", "math-macro-fold"],
  ["C-M-minus", "specialchar-insert nobreakdash"],
  ["M-S-Right", "depth-increment"],
  ["M-S-Left", "depth-decrement"],
  ["C-S-L", "specialchar-insert ligature-break"],
  ["C-l", "ert-insert"],
  ["F7", "dialog-show spellchecker"],
  ["C-M-o", "dialog-show toc"],
  ["M-Up", moveUp],
  ["M-Down", moveDown],
  ["M-Right", "tabular-feature move-column-right"],
  ["M-Left", "tabular-feature move-column-left"],
  ["C-Return", "newline-insert newline"],
  ["C-S-Return", "newline-insert linebreak"],
  ["C-space", mathSpaceOrProtected],
  ["nobreakspace", "space-insert protected"],
  ["C-M-space", "space-insert normal"],
  ["S-C-space", "space-insert thin"],
  ["M-~S-period", "specialchar-insert dots"],
  ...sequences,
];

const macRows: readonly Row[] = [
  ["C-b", "font-bold"],
  ["C-M-b", "font-boldsymbol"],
  ["C-M-e", "font-emph"],
  ["C-u", "font-underline"],
  ["C-S-P", "font-typewriter"],
  ["C-S-O", "font-strikeout"],
  ["C-m", "math-mode"],
  ["C-S-M", "math-display"],
  ["C-f", "dialog-show findreplace"],
  ["C-S-f", "dialog-show findreplaceadv"],
  ["~S-M-quotedbl", "quote-insert inner"],
  ["C-S-underscore", "command-alternatives math-macro-fold;specialchar-insert hyphenation"],
  ["C-M-minus", "specialchar-insert nobreakdash"],
  ["M-C-Right", "depth-increment"],
  ["M-C-Left", "depth-decrement"],
  ["C-S-L", "specialchar-insert ligature-break"],
  ["C-l", "ert-insert"],
  ["C-S-semicolon", "dialog-show spellchecker"],
  ["F7", "dialog-show spellchecker"],
  ["C-comma", "dialog-show prefs"],
  ["C-M-o", "dialog-show toc"],
  ["C-M-Up", moveUp],
  ["C-M-Down", moveDown],
  ["C-M-Right", "tabular-feature move-column-right"],
  ["C-M-Left", "tabular-feature move-column-left"],
  ["C-Return", "newline-insert newline"],
  ["C-S-Return", "newline-insert linebreak"],
  ["A-space", mathSpaceOrProtected],
  ["nobreakspace", "space-insert protected"],
  ["C-A-space", "space-insert normal"],
  ["S-A-space", "space-insert thin"],
  ["M-~S-period", "specialchar-insert dots"],
  ...sequences,
];

/// The built-in bindings of each key map, in their order.
export const builtinKeyMaps: Readonly<Record<KeyFlavour, readonly KeyBinding[]>> = Object.freeze({
  cua: Object.freeze(rows(cuaRows)),
  mac: Object.freeze(rows(macRows)),
});

/// Bindings of our own, in effect after the user's.
export const extraBindings: readonly KeyBinding[] = Object.freeze(rows([["M-m S-C", "tessarel-calculate"]]));

/// A key the window keeps for itself, outside the key maps, with what it
/// does: the palette command whose label names it, and the label to use
/// when that command has none.
export interface ReservedKey {
  readonly key: string;
  readonly action: string | null;
  readonly label: string;
}

/// The keys the window keeps for itself.
export const reservedKeys: readonly ReservedKey[] = Object.freeze([
  { key: "C-s", action: "file.save", label: textKey("Save") },
  { key: "C-S-s", action: "file.saveAs", label: textKey("Save") },
  { key: "C-n", action: "file.new", label: textKey("New") },
  { key: "C-o", action: "file.open", label: textKey("Open") },
  { key: "C-p", action: "file.exportPdf", label: textKey("PDF") },
  { key: "C-f", action: "edit.find", label: textKey("Find") },
  { key: "C-k", action: null, label: textKey("Command palette") },
  { key: "C-w", action: null, label: textKey("Close") },
  { key: "C-g", action: null, label: textKey("Go to page") },
]);

/// The names of the sequence prefixes, shown in the hint.
export const prefixNames: readonly (readonly [key: string, name: string])[] = Object.freeze([
  ["M-m", textKey("Math")],
  ["M-m g", textKey("Greek letters")],
  ["M-m t", textKey("Equation style")],
  ["M-m c", textKey("Column")],
  ["M-m w", textKey("Row")],
  ["M-m o", textKey("Macro argument")],
  ["M-m S-l", textKey("Limits")],
  ["M-p", textKey("Paragraph layout")],
  ["M-p asterisk", textKey("Unnumbered layout")],
  ["M-s", textKey("Character size")],
  ["M-c", textKey("Character style")],
  ["M-a", textKey("Paragraph settings")],
]);
