/// Completion of a command name being typed in a formula: the candidates,
/// the entries offered for a typed name, and the list's state (the chosen
/// entry, the window of shown rows, dismissal with Escape). No DOM here;
/// `completionView.ts` draws the list.
import { knownCountNames, symbolMacros } from "../mathcore/argCounts";
import { katexCommandNames } from "../mathcore/katexCommands";
import { delimiterNames } from "../mathcore/parse";
import { templateEnvironments } from "../mathcore/styles";
import type { FormulaEditor } from "../mathcore/editor";
import { textKey } from "../language/uiLanguage";
import { palettes, styleCommands } from "./symbolTables";

/// A candidate: a command name (a backslash and letters) and its group
/// (an interface text).
export interface Candidate {
  readonly name: string;
  readonly from: string;
}

/// An entry offered for a typed name; `yours` for the user's own macros.
export interface CompletionEntry extends Candidate {
  readonly yours: boolean;
}

/// The group of the user's own macros.
export const yoursGroup = textKey("yours");

/// The Latin letters and the Greek letters (or Latin capitals) each stands for.
export const latinToGreek: Readonly<Record<string, string>> = {
  a: "\\alpha", b: "\\beta", c: "\\chi", d: "\\delta", e: "\\epsilon", f: "\\phi", g: "\\gamma", h: "\\eta", i: "\\iota",
  j: "\\varphi", k: "\\kappa", l: "\\lambda", m: "\\mu", n: "\\nu", o: "o", p: "\\pi", q: "\\theta", r: "\\rho", s: "\\sigma",
  t: "\\tau", u: "\\upsilon", v: "\\vartheta", w: "\\omega", x: "\\xi", y: "\\psi", z: "\\zeta", A: "A", B: "B", C: "X",
  D: "\\Delta", E: "E", F: "\\Phi", G: "\\Gamma", H: "H", I: "I", K: "K", L: "\\Lambda", M: "M", N: "N", O: "O", P: "\\Pi",
  Q: "\\Theta", R: "P", S: "\\Sigma", T: "T", U: "\\Upsilon", W: "\\Omega", X: "\\Xi", Y: "\\Psi", Z: "Z",
};

/// The formula commands a formula's view may handle itself.
export const formulaCommandNames: readonly string[] = ["\\ai", "\\draw", "\\calculate", "\\explain", "\\override"];
const tessarelGroup = textKey("Tessarel");

const extraSymbols = ["stackrelthree", "mathds", "mathbbm", "boxast", "varoplus", "varodot", "iddots", "nicefrac", "mbox", "slash"];

const commandName = /^\\[A-Za-z]+$/;
const collator = new Intl.Collator(undefined);
let built: readonly Candidate[] | null = null;

/// Every candidate, the first group naming a command winning, sorted by
/// name in the locale's order; built once.
export function completionCandidates(): readonly Candidate[] {
  if (built) return built;
  const seen = new Map<string, string>();
  const add = (names: Iterable<string>, from: string) => {
    for (const name of names) if (commandName.test(name) && !seen.has(name)) seen.set(name, from);
  };
  for (const p of palettes) add(p.symbols.map((s) => s.tex), p.name);
  add(Object.values(latinToGreek), textKey("Greek"));
  add([...delimiterNames].map((n) => `\\${n}`), textKey("Delimiters"));
  add(styleCommands.map((s) => `\\${s.tex}`), textKey("Styles"));
  add(knownCountNames().map((n) => `\\${n}`), textKey("Commands"));
  add(katexCommandNames.map((n) => `\\${n}`), textKey("LaTeX"));
  add(formulaCommandNames, tessarelGroup);
  add(templateEnvironments.map((n) => `\\${n}`), textKey("Environments"));
  add([...Object.keys(symbolMacros), ...extraSymbols].map((n) => `\\${n}`), textKey("Symbols"));
  built = Object.freeze([...seen].map(([name, from]) => Object.freeze({ name, from })).sort((a, b) => collator.compare(a.name, b.name)));
  return built;
}

/// What the entries for a typed name depend on besides the name.
export interface CompletionContext {
  /// The user's macros of the document and the library, with their backslash.
  readonly yours: readonly string[];
  /// Whether the formula is displayed (`\tag` is offered only there).
  readonly display: boolean;
  /// Whether the formula's view handles a formula command (`\ai`) itself.
  readonly handles?: (name: string) => boolean;
}

/// The entries for `typed` (a backslash and letters): the user's macros
/// beginning with it, then the other candidates; an exact match first.
/// Nothing for fewer than one letter.
export function completionsFor(typed: string, context: CompletionContext): CompletionEntry[] {
  if (!/^\\[A-Za-z]+$/.test(typed)) return [];
  const yours = [...new Set(context.yours)].filter((n) => n.startsWith(typed) && commandName.test(n)).sort(collator.compare);
  const own = new Set(yours);
  const out: CompletionEntry[] = yours.map((name) => ({ name, from: yoursGroup, yours: true }));
  for (const c of completionCandidates()) {
    if (!c.name.startsWith(typed) || own.has(c.name)) continue;
    if (c.from === tessarelGroup && !context.handles?.(c.name)) continue;
    if (c.name === "\\tag" && !context.display) continue;
    out.push({ ...c, yours: false });
  }
  const exact = out.findIndex((e) => e.name === typed);
  if (exact > 0) out.unshift(...out.splice(exact, 1));
  return out;
}

/// At most this many entries are shown at once.
export const shownRows = 8;

/// The first shown entry: three before the chosen one, never after the last window.
export function windowStart(chosen: number, count: number): number {
  return Math.max(0, Math.min(chosen - 3, count - shownRows));
}

/// What the list shows: the typed name, the shown entries, which of them is
/// chosen, and how many are hidden.
export interface CompletionShown {
  readonly typed: string;
  readonly entries: readonly CompletionEntry[];
  readonly start: number;
  readonly chosen: number;
  readonly more: number;
}

/// The completion list of one formula: follows the command name being
/// typed, and takes the keys that move in it or take its choice.
export class FormulaCompletion {
  readonly #editor: FormulaEditor;
  readonly #context: () => CompletionContext;
  #typed: string | null = null;
  #entries: CompletionEntry[] = [];
  #chosen = 0;
  #dismissed: string | null = null;

  constructor(editor: FormulaEditor, context: () => CompletionContext) {
    this.#editor = editor;
    this.#context = context;
  }

  /// Follows the editor after any change: a new name gets its entries,
  /// the first chosen; the same name keeps the choice.
  update(): void {
    const pending = this.#editor.typing();
    const typed = pending === null ? null : `\\${pending}`;
    if (typed === this.#typed) return;
    this.#typed = typed;
    this.#entries = typed === null ? [] : completionsFor(typed, this.#context());
    this.#chosen = 0;
    if (typed !== this.#dismissed) this.#dismissed = null;
  }

  /// What is shown; null when the list is hidden.
  shown(): CompletionShown | null {
    const typed = this.#typed;
    if (typed === null || this.#entries.length === 0 || this.#dismissed === typed) return null;
    const start = windowStart(this.#chosen, this.#entries.length);
    const entries = this.#entries.slice(start, start + shownRows);
    return { typed, entries, start, chosen: this.#chosen, more: this.#entries.length - entries.length };
  }

  /// Hides the list until the typed name changes.
  dismiss(): void { this.#dismissed = this.#typed; }

  /// A key while the list is shown: Up and Down move the choice round,
  /// Tab and Enter take it, Escape hides the list. False for any other key,
  /// or when the list is hidden.
  key(key: string): boolean {
    const n = this.#entries.length;
    if (!this.shown()) return false;
    switch (key) {
      case "ArrowDown": this.#chosen = (this.#chosen + 1) % n; return true;
      case "ArrowUp": this.#chosen = (this.#chosen - 1 + n) % n; return true;
      case "Tab": case "Enter": this.take(this.#chosen); return true;
      case "Escape": this.dismiss(); return true;
      default: return false;
    }
  }

  /// Takes entry `index`: the name typed in full ends the command; else
  /// the missing letters are added to it, for the user to end. Nothing is
  /// taken for a name the formula's view handles itself.
  take(index: number): void {
    const entry = this.#entries[index];
    const typed = this.#typed;
    // A name the formula's view acts on itself is left to it.
    if (!entry || typed === null || this.#context().handles?.(typed)) return;
    if (entry.name === typed) this.#editor.finishCommand(null);
    else this.#editor.extendCommand(entry.name.slice(typed.length));
    this.update();
  }
}
