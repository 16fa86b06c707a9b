/// The hint that proposes how a formula goes on: the assistant's formula
/// completion is asked for the text between the caret cell's text before
/// and after the caret, and a fitting answer is shown beside the caret,
/// taken with Tab. The answer comes from a language model: it is shown as
/// text and inserted as LaTeX, and only when it reads as a formula.
import katex from "katex";
import { invoke, isDesktop } from "../native/bridge";
import { CodedError } from "../native/errors";

/// The assistant's formula completion: the text that fits between
/// `prefix` and `suffix`; rejects when it cannot answer.
export type CompleteMaths = (prefix: string, suffix: string) => Promise<string>;

/// The assistant's formula completion as this window has it: the native
/// command on the desktop (which tells when it cannot answer yet); the
/// browser build has none.
export const completeMaths: CompleteMaths = (prefix, suffix) => {
  if (!isDesktop) return Promise.reject(CodedError.of("desktop_only"));
  // The assistant's settings are not kept in the page yet: the provider is left to the native side.
  return invoke<string>("complete_maths", { prefix, suffix, config: { provider: "" } });
};

/// The caret cell's text before and after the caret; null when both are
/// blank or something is selected.
export interface HintHole {
  readonly prefix: string;
  readonly suffix: string;
}

/// What the hint needs of the formula it serves.
export interface HintHost {
  hole(): HintHole | null;
  /// Inserts LaTeX at the caret.
  insertLatex(latex: string): void;
  /// Draws the hint's text (null: hides it).
  show(text: string | null): void;
  /// Whether the assistant's automatic formula help is on.
  automatic(): boolean;
  complete: CompleteMaths;
}

/// The wait after a change before the assistant is asked, in milliseconds.
export const hintDelayMs = 550;

// Words of prose: two runs of letters with a blank between, outside
// commands and their text arguments.
const proseWords = /[A-Za-z]{2,}\s+[A-Za-z]{2,}/;

/// Whether a model's answer reads as a formula: the renderer reads it
/// without an error, and it is no sentence in words.
export function readsAsFormula(text: string): boolean {
  if (text.includes("$") || /[\r\n]/.test(text)) return false;
  const bare = text.replace(/\\text[a-z]*\{[^{}]*\}/g, "").replace(/\\[A-Za-z]+/g, " ");
  if (proseWords.test(bare)) return false;
  try {
    katex.renderToString(text, { throwOnError: true, strict: false, trust: false });
    return true;
  } catch {
    return false;
  }
}

const sameHole = (a: HintHole | null, b: HintHole | null) => !!a && !!b && a.prefix === b.prefix && a.suffix === b.suffix;

/// The hint of one formula.
export class FormulaHint {
  readonly #host: HintHost;
  #timer: ReturnType<typeof setTimeout> | null = null;
  #asking = false;
  #shown = "";
  #take: (() => void) | null = null;
  #destroyed = false;

  constructor(host: HintHost) {
    this.#host = host;
  }

  /// The formula changed: an open hint goes, and with the automatic help on
  /// the assistant is asked once the typing rests.
  bump(): void {
    this.hide();
    this.#cancel();
    if (!this.#host.automatic()) return;
    this.#timer = setTimeout(() => { this.#timer = null; this.now(); }, hintDelayMs);
  }

  /// Asks at once (unless a question is open); an answer is shown only
  /// when the text around the caret is still what was asked about.
  now(): void {
    this.#cancel();
    const asked = this.#host.hole();
    if (!asked || this.#asking || this.#destroyed) return;
    this.#asking = true;
    this.#host.complete(asked.prefix, asked.suffix).then(
      (answer) => {
        this.#asking = false;
        const text = typeof answer === "string" ? answer.trim() : "";
        if (this.#destroyed || text === "" || !sameHole(asked, this.#host.hole()) || !readsAsFormula(text)) return;
        this.propose(text, null);
      },
      () => {
        // An assistant that cannot answer shows nothing.
        this.#asking = false;
      },
    );
  }

  /// The shown text, or the empty text.
  offer(): string { return this.#shown; }

  /// Shows `text` with its own action for Tab (null: inserting the text).
  propose(text: string, take: (() => void) | null): void {
    if (this.#destroyed) return;
    this.#shown = text;
    this.#take = take;
    this.#host.show(text);
  }

  /// Tab: takes the shown proposal; false when none is shown.
  take(): boolean {
    const text = this.#shown;
    if (text === "") return false;
    const take = this.#take;
    this.hide();
    if (take) take();
    else this.#host.insertLatex(text);
    return true;
  }

  hide(): void {
    if (this.#shown === "") return;
    this.#shown = "";
    this.#take = null;
    this.#host.show(null);
  }

  destroy(): void {
    this.#cancel();
    this.hide();
    this.#destroyed = true;
  }

  #cancel(): void {
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
  }
}
