// The page's log of formula edits: what each edit changed and where the
// caret stood before and after it. An undo or redo changes a formula from
// outside, as a new LaTeX text without a caret; the log tells where the
// caret was when the formula last read that text.

/// One edit of a formula: its LaTeX before and after, and the caret's
/// offsets (in caret points) before and after.
export interface FormulaEdit {
  before: string;
  after: string;
  from: number;
  to: number;
}

/// How many edits the log keeps; the oldest go first.
export const editLogLimit = 400;

/// The edits of every formula of the page, oldest first.
export class FormulaEditLog {
  readonly #entries: FormulaEdit[] = [];

  /// Records an edit, dropping the oldest beyond the limit.
  add(edit: FormulaEdit): void {
    this.#entries.push(edit);
    if (this.#entries.length > editLogLimit) this.#entries.splice(0, this.#entries.length - editLogLimit);
  }

  /// Where the caret goes when a formula turned from `was` into `now` by an
  /// undo or a redo: for an undo, from the newest edit that made `was`, back
  /// through the chain of edits before it to the one that started from
  /// `now`, the caret before that edit; for a redo, the other way, the
  /// caret after the last edit of the chain. Undefined when no chain of
  /// logged edits joins the two texts.
  caretFor(was: string, now: string): number | undefined {
    const e = this.#entries;
    for (let i = e.length - 1; i >= 0; i--) {
      if (e[i].after !== was) continue;
      for (let j = i; j >= 0; j--) {
        if (e[j].before === now) return e[j].from;
        if (j === 0 || e[j - 1].after !== e[j].before) break;
      }
    }
    for (let i = e.length - 1; i >= 0; i--) {
      if (e[i].before !== was) continue;
      for (let j = i; j < e.length; j++) {
        if (e[j].after === now) return e[j].to;
        if (j + 1 >= e.length || e[j + 1].before !== e[j].after) break;
      }
    }
    return undefined;
  }
}
