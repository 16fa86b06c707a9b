// What every part of the formula editor works through: the tree, the caret
// and selection, and the typing state, behind one small interface. The
// editor class implements it; caret moves, command typing, structure,
// grids, lines and tidying are functions over it.
import { type ArrayAtom, type Atom, type Cell, type Point, insertAtoms } from "./atoms";
import type { ParserMacros } from "./argCounts";

/// What an operation did: handled inside, or the caret leaves the formula.
export type OpResult = "handled" | "out-forward" | "out-backward" | "out-select" | "delete-formula";

/// Measurements and orders supplied by the surface and the node view.
export interface EditorHooks {
  caretY?(p: Point): number | undefined;
  nearestIndex?(cell: Cell, x: number): number | undefined;
  keepColumn?(): number | undefined;
  onCommand?(name: string): boolean;
  takesDigit?(name: string): boolean;
  handlesCommand?(name: string): boolean;
  /// Joins lines the automatic breaker made, at the caret (or all of them
  /// for a selection across them), so that a delete acts on the joined text.
  rejoinLines?(): void;
}

/// A column argument being typed after `\begin{array}` and its relatives.
export interface ArgumentTyping { readonly name: string; readonly text: string; readonly closed: boolean; readonly open: boolean }

/// What typing has begun and not yet finished. The record is never changed
/// in place: each change replaces it whole, and loading a formula starts
/// from `freshTyping()`.
export interface TypingState {
  /// The command name typed after `\`, or null when none is being typed.
  readonly pendingCommand: string | null;
  /// A selection taken away while a command or script is typed, put back into it.
  readonly pending: Cell | null;
  /// A column argument being typed, or null.
  readonly argFor: ArgumentTyping | null;
  /// A `\left` or sizing command still waiting for its delimiter.
  readonly waitingLeft: Atom | null;
  /// Closing braces a later `}` swallows, owed since space left an argument.
  readonly bracesOwed: number;
  /// The argument space just left, for a following `{` to go on to the next.
  readonly leftArgument: Cell | null;
  /// Whether the owed brace of the argument left was typed already.
  readonly argumentClosed: boolean;
  /// Cells the user opened with `{`, which a `}` at their end closes.
  readonly braced: ReadonlySet<Cell>;
  /// Arrays typed as LaTeX, in which `&` and `\\` step between cells.
  readonly latexGrids: ReadonlySet<ArrayAtom>;
  /// A short command just ended: the next space is swallowed.
  readonly afterEnd: boolean;
  /// A structure selected by a delete, waiting for a second one.
  readonly confirming: boolean;
  /// The first key of a two-key sequence.
  readonly prefix: "alt-m" | null;
  /// The column kept across vertical moves, or null.
  readonly verticalX: number | null;
  /// Cells typed as TeX arguments: each takes one character or one command
  /// (with its own arguments), or a group the user opens with `{`, and the
  /// caret then goes on to the next argument or out.
  readonly texArguments: ReadonlySet<Cell>;
  /// Where typing left the caret; once it is elsewhere (an arrow, a click)
  /// the TeX arguments above are forgotten.
  readonly texAt: Point | null;
}

/// The typing state of a formula nobody has typed in yet.
export function freshTyping(): TypingState {
  return {
    pendingCommand: null, pending: null, argFor: null, waitingLeft: null, bracesOwed: 0, leftArgument: null,
    argumentClosed: false, braced: new Set(), latexGrids: new Set(), afterEnd: false, confirming: false, prefix: null,
    verticalX: null, texArguments: new Set(), texAt: null,
  };
}

/// A formula being edited, as its parts see it.
export interface EditorCore {
  /// The root cell; it stays the same object until the formula is loaded again.
  readonly root: Cell;
  readonly focus: Point;
  readonly anchor: Point;
  /// Whether the formula is displayed (only displayed formulas have rows).
  readonly display: boolean;
  /// The macros of the formula's document, for every reading of LaTeX.
  readonly macros: ParserMacros;
  readonly hooks: EditorHooks;
  /// Whether the keys follow macOS (word key Alt, line key Meta).
  readonly mac: boolean;
  /// Whether the lines of the root array were made by the automatic breaker.
  readonly madeLines: boolean;
  readonly typingState: TypingState;
  /// Replaces the typing state by a copy with `change` applied.
  setTyping(change: Partial<TypingState>): void;
  /// Sets the caret ends as they are, without tidying (for edits that
  /// keep the ends beside the same atoms).
  setPoints(focus: Point, anchor?: Point): void;
  setMadeLines(made: boolean): void;
  /// Puts the caret at `p` with no selection, clears the delete
  /// confirmation and tidies the tree.
  collapse(p: Point): void;
}

/// Selects atoms [from, to) of `cell`.
export function select(ed: EditorCore, cell: Cell, from: number, to: number): void {
  ed.setPoints({ cell, index: to }, { cell, index: from });
  ed.setTyping({ confirming: false });
}

/// Moves the focus only, keeping the anchor.
export function extendTo(ed: EditorCore, p: Point): void {
  ed.setPoints(p, ed.anchor);
  ed.setTyping({ confirming: false });
}

/// Moves (or extends) to a point; a result passes through unchanged.
export function move(ed: EditorCore, to: Point | OpResult, extend = false): OpResult {
  if (typeof to === "string") return to;
  if (extend) extendTo(ed, to);
  else ed.collapse(to);
  return "handled";
}

/// Puts atoms at the caret, the caret after them.
export function putAtoms(ed: EditorCore, atoms: Atom[]): void {
  const { cell, index } = ed.focus;
  insertAtoms(cell, index, atoms);
  ed.collapse({ cell, index: index + atoms.length });
}

/// A set with one member more (for the typing state's sets).
export function withMember<T>(set: ReadonlySet<T>, x: T): ReadonlySet<T> { return new Set([...set, x]); }
/// A set with one member less.
export function withoutMember<T>(set: ReadonlySet<T>, x: T): ReadonlySet<T> {
  const out = new Set(set);
  out.delete(x);
  return out;
}
