// The formula editor: a tree with a caret and a selection, and every editing
// operation on it. It draws nothing; the surface feeds measurements back
// through the hooks. The operations live in their own files (caret moves,
// command typing, structure, grids, lines, tidying), written against the
// small `EditorCore` interface this class implements; the class keeps the
// state and offers the operations under one name.
import { type ArrayAtom, type Atom, type Cell, type Point, allPoints, rowOf, samePoint } from "./atoms";
import { type ParserMacros, noMacros } from "./argCounts";
import * as caret from "./caret";
import * as typing from "./commandTyping";
import { type EditorCore, type EditorHooks, type OpResult, type TypingState, extendTo, freshTyping, move, select } from "./formulaCore";
import * as grids from "./grids";
import { press } from "./keys";
import * as lines from "./lines";
import { parseFormula } from "./parse";
import * as reading from "./selection";
import * as structure from "./structure";
import { tidyScripts } from "./tidy";
import { writeFormula } from "./write";

export type { EditorHooks, OpResult } from "./formulaCore";
export type { Selection } from "./selection";
export { splitGrid } from "./grids";

/// How a formula editor is set up by its surface.
export interface EditorOptions {
  /// A displayed formula (the default); only displayed formulas get rows.
  display?: boolean;
  /// The macros of the formula's document.
  macros?: ParserMacros;
  /// Measurements and orders of the surface and the node view.
  hooks?: EditorHooks;
  /// Whether the keys follow macOS (word key Alt, line key Meta).
  mac?: boolean;
}

/// A formula being edited: its tree, caret, selection and typing state.
export class FormulaEditor implements EditorCore {
  readonly display: boolean;
  readonly macros: ParserMacros;
  readonly hooks: EditorHooks;
  readonly mac: boolean;
  #root: Cell;
  #focus: Point;
  #anchor: Point;
  #madeLines = false;
  #typing: TypingState = freshTyping();

  /// Parses `text`; the caret starts at the end.
  constructor(text: string, options: EditorOptions = {}) {
    this.display = options.display ?? true;
    this.macros = options.macros ?? noMacros;
    this.hooks = options.hooks ?? {};
    this.mac = options.mac ?? false;
    this.#root = parseFormula(text, this.macros);
    this.#focus = this.#anchor = { cell: this.#root, index: this.#root.atoms.length };
  }

  // ---- the state, as the parts see it ----

  get root(): Cell { return this.#root; }
  get focus(): Point { return this.#focus; }
  get anchor(): Point { return this.#anchor; }
  /// Whether the lines of the root array were made by the automatic breaker.
  get madeLines(): boolean { return this.#madeLines; }
  /// The typing state (replaced whole on every change).
  get typingState(): TypingState { return this.#typing; }
  /// Replaces the typing state by a copy with `change` applied.
  setTyping(change: Partial<TypingState>): void { this.#typing = { ...this.#typing, ...change }; }
  /// Sets the caret ends as they are (the anchor defaults to the focus), without tidying.
  setPoints(focus: Point, anchor: Point = focus): void { this.#focus = focus; this.#anchor = anchor; }
  /// Marks the lines of the root array as made by the automatic breaker (or not).
  setMadeLines(made: boolean): void { this.#madeLines = made; }

  // ---- loading and offsets ----

  /// Re-parses `text`, starts the typing state afresh and (when asked) puts
  /// the caret back at the same offset.
  load(text: string, keepCaret = true): void {
    const offset = this.caretOffset();
    this.#root = parseFormula(text, this.macros);
    // The column kept by vertical moves is the caret's, not the typing's.
    this.#typing = { ...freshTyping(), verticalX: this.#typing.verticalX };
    if (keepCaret) this.placeAt(offset);
    else this.#focus = this.#anchor = { cell: this.#root, index: this.#root.atoms.length };
  }

  /// The caret's offset: the number of caret points before it in document order.
  caretOffset(): number { return this.offsetOf(this.focus); }
  /// The offset of a point (0 for a point not in the tree).
  offsetOf(p: Point): number {
    const i = allPoints(this.root).findIndex((q) => samePoint(q, p));
    return i < 0 ? 0 : i;
  }
  /// The last point whose offset is at most `n`.
  toOffset(n: number): Point {
    const pts = allPoints(this.root);
    return pts[Math.max(0, Math.min(pts.length - 1, Math.floor(n)))];
  }
  /// Puts the caret at offset `n` (clamped to the formula).
  placeAt(n: number): void { this.collapse(this.toOffset(n)); }

  // ---- reading ----

  /// The whole formula as LaTeX.
  get latex(): string { return writeFormula(this.root); }
  /// The two ends of the selection in document order.
  ends(): [Point, Point] { return reading.ends(this); }
  /// The selection: a caret, a run of one cell, cells of one atom, or a run across automatic lines.
  selection(): reading.Selection { return reading.selection(this); }
  /// The selection as LaTeX.
  selectedLatex(): string { return reading.selectedLatex(this); }
  /// For a caret: the LaTeX of its cell before and after it, or null when both are blank.
  hole(): { prefix: string; suffix: string } | null { return reading.hole(this); }
  /// The nearest enclosing array that is not a line array.
  enclosingMatrix(): ArrayAtom | null { return reading.enclosingMatrix(this); }
  /// Whether the caret lies in an array cell.
  inArray(): boolean { return reading.enclosingArrayCell(this) !== null; }
  /// The row of the enclosing array holding the caret, or -1.
  caretLine(): number {
    const c = reading.enclosingArrayCell(this);
    return c ? rowOf(c.owner as ArrayAtom, c)[0] : -1;
  }
  /// Whether a command name or a column argument is being typed.
  halfTyped(): boolean { return this.#typing.pendingCommand !== null || this.#typing.argFor !== null; }
  /// True when the caret cell is the root or a cell of a top-level array.
  atLineLevel(): boolean { return reading.atLineLevel(this); }
  /// At the start of a line (root or top-level array cell; in automatic
  /// lines, also just after a continuation line's indent).
  atLineStart(): boolean {
    // After an automatic line's indent the line's text starts.
    return this.atLineLevel() && this.focus.index <= (this.madeLines ? lines.lineTextStart(this, this.focus.cell) : 0);
  }
  /// At the end of a line (root or top-level array cell).
  atLineEnd(): boolean { return this.atLineLevel() && this.focus.index === this.focus.cell.atoms.length; }
  /// Whether Tab (Shift+Tab with `back`) has somewhere to go.
  hasNextCell(back = false): boolean { return caret.nextCellTarget(this, back) !== null; }
  /// Whether a structure is selected after a delete and waits for a second one.
  awaitingConfirm(): boolean { return this.#typing.confirming; }
  /// The command name being typed, or null.
  typing(): string | null { return this.#typing.pendingCommand; }

  // ---- caret and selection ----

  /// Puts the caret at `p` with no selection; clears the delete confirmation.
  collapse(p: Point): void {
    this.#focus = this.#anchor = p;
    this.setTyping({ confirming: false });
    tidyScripts(this);
  }
  /// Moves (or extends) to a point; a result passes through unchanged.
  move(to: Point | OpResult, extend = false): OpResult { return move(this, to, extend); }
  /// Moves the focus only, keeping the anchor.
  extendTo(p: Point): void { extendTo(this, p); }
  /// Selects atoms [from, to) of `cell`.
  select(cell: Cell, from: number, to: number): void { select(this, cell, from, to); }
  /// Selects the whole caret cell.
  selectCell(): void { caret.selectCell(this); }
  /// Selects every child cell of the caret's owner.
  selectAllCells(): void { caret.selectAllCells(this); }
  /// Selects the atom holding `cell` (the whole formula at the top).
  selectAbove(cell: Cell): OpResult { return caret.selectAbove(this, cell); }
  /// Control+A: the caret cell, then the owning atom, up to `out-select` at the top.
  selectWider(): OpResult { return caret.selectWider(this); }
  /// Selects the atom before the caret, else the one after.
  selectTouching(): boolean { return caret.selectTouching(this); }
  /// A point in a root that holds one array goes into its first or last cell.
  snap(p: Point): Point { return caret.snap(this, p); }
  /// Caret to the start of the formula (into a lone array's first cell).
  toStart(): void { this.collapse(this.snap({ cell: this.root, index: 0 })); }
  /// Caret to the end of the formula (into a lone array's last cell).
  toEnd(): void { this.collapse(this.snap({ cell: this.root, index: this.root.atoms.length })); }
  /// Moves to the first empty cell (breadth first, the root excepted).
  toFirstSlot(): boolean { return caret.toFirstSlot(this); }
  /// One step forwards from `p`: into a structure, past an atom, or out of the cell.
  forward(p: Point, extend = false): Point | OpResult { return caret.forward(this, p, extend); }
  /// One step backwards from `p` (into a script by its nucleus).
  backward(p: Point, extend = false): Point | OpResult { return caret.backward(this, p, extend); }
  /// Steps out of `cell` in direction `dir` (1 forwards, -1 backwards).
  leave(cell: Cell, dir: number): Point | OpResult { return caret.leave(this, cell, dir); }
  /// A word step: a run of one spacing class, then a following bin/rel/punct run.
  word(p: Point, dir: number): Point | OpResult { return caret.word(this, p, dir); }
  /// Space's and Escape's way out: after the owning atom.
  leaveScope(countBrace = false): OpResult { return caret.leaveScope(this, countBrace); }
  /// Tab: the neighbouring child cell of the caret's owner, or next to the owner.
  nextCell(back = false): boolean { return caret.nextCell(this, back); }
  /// The first child cell of the next atom (from `index`) that has one.
  slotBeside(cell: Cell, index: number, back: boolean): Point | null { return caret.slotBeside(cell, index, back); }
  /// The next (or previous) child cell of the caret's owner, cyclically.
  cycleCell(back: boolean): boolean { return caret.cycleCell(this, back); }

  // ---- keys and typing ----

  /// Runs one key (`Control+Shift+ArrowLeft`, `a`, ` `) and tidies scripts.
  press(keys: string): OpResult { return press(this, keys); }
  /// Types a text one character at a time (blanks only in prose or to end a command).
  type(text: string): void { typing.typeText(this, text); }
  /// Types one character.
  insert(ch: string): void { typing.insert(this, ch); }
  /// The space key.
  space(): OpResult { return typing.space(this); }
  /// Adds letters to the command name being typed.
  extendCommand(text: string): void { typing.extendCommand(this, text); }
  /// Ends the command being typed with `terminator` (null: a key that is no character).
  finishCommand(terminator: string | null): void { typing.finishCommand(this, terminator); }
  /// Gives up the command being typed and puts a kept selection back.
  abandonCommand(): void { typing.abandonCommand(this); }
  /// Gives a waiting `\left` or sizing command its delimiter.
  takeIntoSized(d: string): boolean { return typing.takeIntoSized(this, d); }

  // ---- structure ----

  /// Inserts LaTeX at the caret, replacing the selection (kept into the first
  /// empty cell when `around`).
  insertLatex(text: string, around = true): void { structure.insertLatex(this, text, around); }
  /// Pastes rows and cells: into the caret's array from its cell, else joined into one line.
  pasteGrid(text: string, around = false): void { structure.pasteGrid(this, text, around); }
  /// Puts the selection into `\text{}` (`\ensuremath{}` inside prose).
  insertScope(): void { structure.insertScope(this); }
  /// Opens (or enters) a superscript or subscript at the caret.
  script(which: "sup" | "sub", point: Point = this.focus): void { structure.script(this, which, point); }
  /// Opens a superscript or subscript around the selection, the caret staying
  /// in it (the menus and Alt+M e and x, unlike a typed `^`).
  openScript(which: "sup" | "sub"): void { typing.openScript(this, which); }
  /// Wraps the selection (or nothing) in a fraction or a root.
  wrap(kind: "frac" | "sqrt"): void { structure.wrap(this, kind); }
  /// Backspace (-1) or Delete (1).
  delete(direction: number): OpResult { return structure.deleteAtCaret(this, direction); }
  /// Delete at the edge of a cell.
  dissolve(direction: number): OpResult { return structure.dissolve(this, direction); }
  /// Replaces the nearest enclosing macro `name` (or one beside the caret) by argument `argIndex`.
  dissolveNamed(name: string, argIndex: number): boolean { return structure.dissolveNamed(this, name, argIndex); }
  /// Removes the selection; with `keep` its atoms are returned in a detached cell.
  eraseSelection(keep = false): Cell | null { return structure.eraseSelection(this, keep); }
  /// Puts a kept selection into the right empty cell of `atom`.
  fillFromKept(atom: Atom, command = ""): boolean { return typing.fillFromKept(this, atom, command); }
  /// Puts a kept selection back at the caret, selected.
  restoreKept(): void { typing.restoreKept(this); }
  /// A typed `\begin{name}`.
  beginEnvironment(name: string): void { typing.beginEnvironment(this, name); }
  /// Builds environment `name` at the caret (`columnArg` null: its template).
  buildEnvironment(name: string, columnArg: string | null): void { typing.buildEnvironment(this, name, columnArg); }
  /// A typed `\end{name}`: trims the array and puts the caret after it.
  endEnvironment(name: string): void { typing.endEnvironment(this, name); }
  /// A typed `{` in an empty cell: the user will close it with `}`.
  openGroup(): void { typing.openGroup(this); }
  /// A typed `}` at the end of a cell the user opened.
  closeGroup(): void { typing.closeGroup(this); }
  /// Moves into the next empty argument of the atom that space left.
  nextArgument(): boolean { return typing.nextArgument(this); }
  /// `&` in an array cell: the next cell of the row, or a new column.
  cellStep(): void { grids.cellStep(this); }
  /// `\\` in a typed grid: the first cell of the next row (added at the end).
  rowStep(): void { grids.rowStep(this); }
  /// A row or column operation on the array around the caret; false when it does not apply.
  table(command: string, rule?: "on" | "off"): boolean { return grids.table(this, command, rule); }
  /// Renames (string) or removes (null) every command through `f`.
  renameCommands(f: (name: string) => string | null | undefined): void { structure.renameCommands(this, f); }
  /// Joins lines the automatic breaker made, so that an edit acts on one line.
  joinMadeLines(): void { structure.joinMadeLines(this); }

  // ---- lines (the automatic breaker decides where; these change the tree) ----

  /// Enter with Control: a new row split at the caret (the formula becomes an
  /// `aligned` array first when it is not one yet).
  addRow(withRelation: boolean): void { grids.addRow(this, withRelation); }
  /// Breaks the line at `point` (cutting text commands and delimiters there).
  breakLineAt(point: Point): void { lines.breakLineAt(this, point); }
  /// Breaks at `point` and indents the continuation rows by a quad.
  breakStepAt(point: Point): void { lines.breakStepAt(this, point); }
  /// Breaks before each atom; `fullWidth` makes one indented column.
  breakChain(atoms: Atom[], fullWidth: boolean): void { lines.breakChain(this, atoms, fullWidth); }
  /// A relation typed at the end of the last line starts the next one.
  stepOnNewLine(): boolean { return lines.stepOnNewLine(this); }
  /// Joins a chain of relations broken over `aligned` rows into one line.
  unbreakChain(): boolean { return lines.unbreakChain(this); }
  /// Joins any lines: one statement to one line, several to one row each.
  joinLines(keepCases = false): boolean { return lines.joinLines(this, keepCases); }
  /// Turns the lines into one column indented by quads.
  toFullWidth(): void { lines.toFullWidth(this); }

  /// Drops empty script parts that hold neither end of the selection.
  tidyScripts(): void { tidyScripts(this); }
}
