/// The typing aids of one formula on screen: the completion list, the hint,
/// Latin keys and the clipboard formats, joined to the formula surface
/// through its hooks. Made before the surface (whose options take
/// `hooks`), then given it with `attach`.
import type { MathCore, MathCoreOptions } from "../mathcore/surface/MathCore";
import { isProse } from "../mathcore/tidy";
import { FormulaCompletion } from "./completion";
import { CompletionView, HintView } from "./completionView";
import { formulaFromClipboard, writeSelection } from "./formulaClipboard";
import { type CompleteMaths, FormulaHint, completeMaths } from "./formulaHint";
import { type KeyPress, latinKeysOn, latinText, shiftedLatin } from "./latinKeys";

/// What the aids need to know of the formula's document and view.
export interface FormulaAidsOptions {
  /// The user's macros of the document and the library, with their backslash.
  yours(): readonly string[];
  /// Whether the formula's view handles a typed formula command itself.
  handles?(name: string): boolean;
  /// The assistant's formula completion (the window's own by default).
  complete?: CompleteMaths;
  /// Whether the assistant's automatic formula help is on (off by default:
  /// the assistant's settings are not kept in the page yet).
  automatic?(): boolean;
  /// Whether the Latin keys are on (the stored switch by default).
  latinKeys?(): boolean;
  /// The editor area the hint stays inside.
  area?(): DOMRect | null;
}

type Hooks = Pick<MathCoreOptions, "onKey" | "typedText" | "pasted" | "onUpdate">;

/// The aids of one formula.
export class FormulaAids {
  readonly hooks: Hooks;
  readonly #opts: FormulaAidsOptions;
  #core: MathCore | null = null;
  #completion: FormulaCompletion | null = null;
  #hint: FormulaHint | null = null;
  readonly #list = new CompletionView((i) => this.#pick(i));
  readonly #hintView = new HintView();
  #lastKey: KeyPress | null = null;
  #latex = "";
  readonly #unlisten: (() => void)[] = [];

  constructor(opts: FormulaAidsOptions) {
    this.#opts = opts;
    this.hooks = {
      onKey: (e) => this.#key(e),
      typedText: (text) => this.#typed(text),
      pasted: (data) => formulaFromClipboard(data),
      onUpdate: () => this.#update(),
    };
  }

  /// Joins the aids to the surface made with `hooks`.
  attach(core: MathCore): void {
    this.#core = core;
    this.#latex = core.editor.latex;
    const display = core.display;
    this.#completion = new FormulaCompletion(core.editor, () => ({ yours: this.#opts.yours(), display, handles: this.#opts.handles }));
    this.#hint = new FormulaHint({
      hole: () => (core.hasFocus() ? core.hole() : null),
      // Taken only by a key, whose change the surface then draws and tells.
      insertLatex: (latex) => core.editor.insertLatex(latex, false),
      show: (text) => this.#hintView.show(text, core.caretBox(), this.#opts.area?.() ?? null),
      automatic: () => this.#opts.automatic?.() ?? false,
      complete: this.#opts.complete ?? completeMaths,
    });
    const input = core.inputField;
    const on = <K extends keyof HTMLElementEventMap>(target: HTMLElement | Window, type: K, f: (e: HTMLElementEventMap[K]) => void, capture = false) => {
      target.addEventListener(type, f as EventListener, capture);
      this.#unlisten.push(() => target.removeEventListener(type, f as EventListener, capture));
    };
    on(input, "copy", (e) => { if (e.clipboardData && writeSelection(core.editor, e.clipboardData)) e.preventDefault(); });
    on(input, "cut", (e) => {
      if (!e.clipboardData || !writeSelection(core.editor, e.clipboardData)) return;
      e.preventDefault();
      core.edit((ed) => { ed.eraseSelection(); });
    });
    on(input, "blur", () => { this.#list.show(null, () => null); this.#hint?.hide(); });
    const replace = () => this.#hintView.place(core.caretBox(), this.#opts.area?.() ?? null);
    on(window, "resize", replace);
    on(window, "scroll", replace, true);
  }

  destroy(): void {
    for (const f of this.#unlisten.splice(0)) f();
    this.#hint?.destroy();
    this.#list.destroy();
    this.#hintView.destroy();
  }

  // Latin keys apply while a command name is typed or outside prose.
  #latinHere(): boolean {
    const ed = this.#core?.editor;
    if (!ed || !(this.#opts.latinKeys ?? latinKeysOn)()) return false;
    return ed.typing() !== null || !isProse(ed.focus.cell);
  }

  #key(e: KeyboardEvent): boolean {
    const core = this.#core;
    if (!core) return false;
    this.#lastKey = { key: e.key, code: e.code, shiftKey: e.shiftKey };
    const capital = this.#latinHere() ? shiftedLatin(e) : null;
    if (capital !== null) {
      core.editor.type(capital);
      return true;
    }
    const plain = !e.ctrlKey && !e.metaKey && !e.altKey && !e.shiftKey;
    if (e.altKey && !e.ctrlKey && !e.metaKey && (e.key === "\\" || e.code === "Backslash")) {
      this.#hint?.now();
      return true;
    }
    // Escape hides the hint first, then the list; Tab goes to the list first.
    const hint = this.#hint;
    const hinted = plain && !!hint && hint.offer() !== "";
    if (hinted && e.key === "Escape") { hint.hide(); return true; }
    if (plain && this.#completion?.key(e.key)) return true;
    if (hinted && e.key === "Tab" && !core.editor.hasNextCell()) return hint.take();
    return false;
  }

  #typed(text: string): string {
    const last = this.#lastKey;
    this.#lastKey = null;
    return this.#latinHere() ? latinText(text, last) : text;
  }

  #pick(index: number): void {
    const core = this.#core;
    if (!core) return;
    core.edit(() => this.#completion?.take(index));
    core.focusBack();
  }

  #update(): void {
    const core = this.#core;
    const completion = this.#completion;
    if (!core || !completion) return;
    completion.update();
    const shown = core.hasFocus() ? completion.shown() : null;
    this.#list.show(shown, () => core.drawing.querySelector("[data-pending]")?.getBoundingClientRect() ?? core.caretBox());
    const latex = core.editor.latex;
    if (latex !== this.#latex) {
      this.#latex = latex;
      this.#hint?.bump();
    }
  }
}
