// Typing: characters, command names after `\`, their arguments and braces,
// `\left` and sizing commands waiting for a delimiter, environments typed as
// LaTeX, and the space key.
import {
  type ArrayAtom, type Atom, type Cell, arrayAtom, charAtom, childCells, cmdAtom, delimAtom, emptyCellsOf, indexOfAtom,
  insertAtoms, isSizingName, removeAtoms, samePoint,
} from "./atoms";
import { argCount } from "./argCounts";
import { leaveScope } from "./caret";
import { type EditorCore, type OpResult, putAtoms, select, withMember, withoutMember } from "./formulaCore";
import { cellStep, fixColumnArg, rowStep } from "./grids";
import { delimiterNames, parseAtoms } from "./parse";
import { enclosingArrayCell } from "./selection";
import { environmentTemplate, templateShape } from "./styles";
import { eraseSelection, insertLatex, pairAtCaret, partners, script, takeSelection } from "./structure";
import { isProse, proseEscapes } from "./tidy";
import { argumentDone, awaitArgument, awaitsToken, dropStaleTex, isTexArgument, markTex, settleCommand } from "./texTyping";

const delimChars = new Set("()[]|./<>");
const spaceCycle = [",", ":", ";", "quad", "qquad", "!"];
const keptCellOne = new Set(["underset", "overset", "stackrel", "root", "textcolor"]);
const shortEnds = new Set([",", ":", ";", "!", ">", "#", "$", "%", "&", "_"]);
const modifierKeys = new Set("Shift Control Alt AltGraph Meta CapsLock NumLock ScrollLock Fn FnLock Hyper Super Symbol SymbolLock OS ContextMenu Dead Unidentified Process".split(" "));
// The environments typed under one name that are drawn as another.
const readAs: Record<string, string> = {
  align: "aligned", "align*": "aligned", split: "aligned", gather: "gathered", "gather*": "gathered",
  alignat: "alignedat", "alignat*": "alignedat", eqnarray: "array", "eqnarray*": "array",
};

/// Types a text one character at a time (blanks only in prose or to end a command).
export function typeText(ed: EditorCore, text: string): void {
  for (const ch of text) {
    if (ch === " " && ed.typingState.pendingCommand === null && !isProse(ed.focus.cell)) continue;
    insert(ed, ch);
  }
}

function afterTyped(ed: EditorCore): void { ed.setTyping({ leftArgument: null, argumentClosed: false, afterEnd: false }); }

/// Types one character.
export function insert(ed: EditorCore, ch: string): void {
  dropStaleTex(ed);
  insertChar(ed, ch);
  markTex(ed);
}

/// Opens a superscript or subscript at the caret around a selection, as
/// the structure keys do (Alt+M e, the menus): the caret stays in it until
/// it is moved out.
export function openScript(ed: EditorCore, which: "sup" | "sub"): void {
  ed.setTyping({ pending: takeSelection(ed) });
  script(ed, which);
}

function insertChar(ed: EditorCore, ch: string): void {
  ed.setTyping({ confirming: false });
  const af = ed.typingState.argFor;
  if (af) {
    if (!af.open && ch === "{") { ed.setTyping({ argFor: { ...af, open: true } }); return; }
    if (ch === "}" || af.closed) { buildEnvironment(ed, af.name, af.text); ed.setTyping({ argFor: null }); return; }
    ed.setTyping({ argFor: { ...af, text: af.text + ch } });
    return;
  }
  const pc = ed.typingState.pendingCommand;
  if (pc !== null && /^(begin|end)(\{|$)/.test(pc)) {
    const isBegin = pc.startsWith("begin");
    if (pc === "begin" || pc === "end") {
      if (ch === "{") { ed.setTyping({ pendingCommand: pc + "{" }); return; }
    } else {
      if (/[A-Za-z*]/.test(ch)) { ed.setTyping({ pendingCommand: pc + ch }); return; }
      const name = pc.slice(pc.indexOf("{") + 1);
      ed.setTyping({ pendingCommand: null });
      if (ch === "}") { if (isBegin) beginEnvironment(ed, name); else endEnvironment(ed, name); }
      else restoreKept(ed);
      return;
    }
  }
  if (pc === null) {
    const cell = ed.focus.cell;
    const sel = !samePoint(ed.anchor, ed.focus);
    if (ch === "{" && !sel && ed.typingState.leftArgument && nextArgument(ed)) return;
    if (ch === "{" && !sel && !cell.atoms.length && cell.owner && cell.owner.kind !== "array") { openGroup(ed); return; }
    if (ch === "}" && !sel && ed.typingState.braced.has(cell) && ed.focus.index === cell.atoms.length) { closeGroup(ed); return; }
    // The bracketed index of a typed \sqrt[..] ends at its `]`.
    if (ch === "]" && !sel && cell.name === "index" && isTexArgument(ed) && ed.typingState.braced.has(cell) &&
      ed.focus.index === cell.atoms.length) { argumentDone(ed, cell); return; }
    if (ch === "}" && ed.typingState.bracesOwed > 0) { ed.setTyping({ bracesOwed: ed.typingState.bracesOwed - 1, argumentClosed: true }); return; }
    if (ch === "&" && enclosingArrayCell(ed) && cell.owner?.kind === "array") { cellStep(ed); return; }
  }
  if (ch === "\\" && pc === "") {
    const arr = ed.focus.cell.owner;
    ed.setTyping({ pendingCommand: null });
    if (arr?.kind === "array" && ed.typingState.latexGrids.has(arr)) { restoreKept(ed); rowStep(ed); return; }
    finishCommandName(ed, "setminus", null);
    return;
  }
  if (pc !== null) {
    if (/[A-Za-z]/.test(ch) || (/[0-9]/.test(ch) && pc && ed.hooks.takesDigit?.(pc))) { ed.setTyping({ pendingCommand: pc + ch }); return; }
    finishCommand(ed, ch);
    return;
  }
  if (ch === "\\") {
    ed.setTyping({ pending: takeSelection(ed) });
    ed.setTyping({ pendingCommand: "" });
    return;
  }
  if (ch === "^" || ch === "_") {
    openScript(ed, ch === "^" ? "sup" : "sub");
    // Typed as TeX: the script takes what comes next, one piece or a group.
    awaitArgument(ed, ed.focus.cell);
    return;
  }
  if (delimChars.has(ch) && ed.typingState.waitingLeft && takeIntoSized(ed, ch)) return;
  const filling = awaitsToken(ed) ? ed.focus.cell : null;
  if (isProse(ed.focus.cell)) {
    eraseSelection(ed, false);
    putAtoms(ed, [charAtom(proseEscapes[ch] ?? ch)]);
    afterTyped(ed);
    if (filling) argumentDone(ed, filling);
    return;
  }
  eraseSelection(ed, false);
  putAtoms(ed, [charAtom(ch)]);
  if (ch === ")" || ch === "]" || ch === "|") pairAtCaret(ed);
  afterTyped(ed);
  if (filling) argumentDone(ed, filling);
}

/// A key while a command name is being typed: Backspace shortens it, a
/// letter extends it, anything else ends it. Null when the key goes on to
/// the key table.
export function commandKey(ed: EditorCore, key: string, ctrl: boolean, meta: boolean): OpResult | null {
  const pc = ed.typingState.pendingCommand;
  if (pc === null) return null;
  if (key === "Backspace") {
    if (pc.length) ed.setTyping({ pendingCommand: pc.slice(0, -1) });
    else abandonCommand(ed);
    return "handled";
  }
  if (!modifierKeys.has(key) && !(key.length === 1 && /[A-Za-z]/.test(key) && !ctrl && !meta)) {
    if (key.length === 1 && !ctrl && !meta && key !== " ") { insert(ed, key); return "handled"; }
    // A space ends the name as typed text does; Enter and Tab as keys.
    if (key === " " && !ctrl && !meta) {
      dropStaleTex(ed);
      finishCommand(ed, " ");
      markTex(ed);
      return "handled";
    }
    finishCommand(ed, null);
    if (key === "Enter" || key === "Tab" || key === " ") return "handled";
  } else if (key.length === 1 && !ctrl && !meta) { insert(ed, key); return "handled"; }
  return null;
}

/// Adds letters to the command name being typed.
export function extendCommand(ed: EditorCore, text: string): void {
  const pc = ed.typingState.pendingCommand;
  if (pc !== null) ed.setTyping({ pendingCommand: pc + text });
}

/// Gives up the command being typed and puts a kept selection back.
export function abandonCommand(ed: EditorCore): void {
  ed.setTyping({ pendingCommand: null });
  restoreKept(ed);
}

/// Puts a kept selection back at the caret, selected.
export function restoreKept(ed: EditorCore): void {
  const kept = ed.typingState.pending;
  ed.setTyping({ pending: null });
  if (!kept || !kept.atoms.length) return;
  const { cell, index } = ed.focus;
  const atoms = removeAtoms(kept, 0, kept.atoms.length);
  insertAtoms(cell, index, atoms);
  select(ed, cell, index, index + atoms.length);
}

/// Ends the command being typed with `terminator` (null: a key that is no character).
export function finishCommand(ed: EditorCore, terminator: string | null): void {
  const n = ed.typingState.pendingCommand;
  if (n === null) return;
  ed.setTyping({ pendingCommand: null });
  finishCommandName(ed, n, terminator);
}

function finishCommandName(ed: EditorCore, n: string, t: string | null): void {
  // A command typed where a TeX argument waits fills it; the terminator
  // is typed after that.
  const typeRest = (terminator = t) => {
    restoreKept(ed);
    settleCommand(ed);
    if (terminator !== null && !/\s/.test(terminator)) insert(ed, terminator);
  };
  if (n === "") {
    if (t === "{" || t === "}" || t === "|") {
      const d = "\\" + t;
      if (!(ed.typingState.waitingLeft && takeIntoSized(ed, d))) insertLatex(ed, d, false);
      typeRest(null);
      return;
    }
    if (t !== null && shortEnds.has(t)) {
      insertLatex(ed, "\\" + t, false);
      ed.setTyping({ afterEnd: true });
      typeRest(null);
      return;
    }
    typeRest();
    return;
  }
  if (isSizingName(n)) {
    if (t !== null && delimChars.has(t)) { eraseSelection(ed, false); putAtoms(ed, [cmdAtom(n + t)]); typeRest(null); return; }
    const a = cmdAtom(n);
    eraseSelection(ed, false);
    putAtoms(ed, [a]);
    ed.setTyping({ waitingLeft: a });
    typeRest();
    return;
  }
  if (delimiterNames.has(n) && ed.typingState.waitingLeft && takeIntoSized(ed, "\\" + n)) { typeRest(); return; }
  if (n === "left") {
    const known = t !== null && t !== "\\" && partners[t] !== undefined;
    const left = known ? t! : "(";
    const d = delimAtom(left, partners[left], true);
    const kept = ed.typingState.pending;
    ed.setTyping({ pending: null });
    if (kept) insertAtoms(d.body, 0, removeAtoms(kept, 0, kept.atoms.length));
    eraseSelection(ed, false);
    putAtoms(ed, [d]);
    ed.collapse({ cell: d.body, index: d.body.atoms.length });
    if (t === "\\") { ed.setTyping({ waitingLeft: d }); insert(ed, "\\"); return; }
    if (!known && t !== null && !/\s/.test(t)) insert(ed, t);
    return;
  }
  if (n === "right") { restoreKept(ed); return; }
  if (ed.hooks.onCommand?.(n)) { restoreKept(ed); return; }
  // `\sqrt[` opens the root's index, which its `]` closes.
  const withIndex = n === "sqrt" && t === "[";
  const tex = withIndex ? "\\sqrt[]{}" : templateFor(ed, n);
  const atoms = parseAtoms(tex, ed.macros);
  const first = atoms[0];
  eraseSelection(ed, false);
  if (!first) { typeRest(); return; }
  const { cell, index } = ed.focus;
  insertAtoms(cell, index, [first]);
  ed.collapse({ cell, index: index + 1 });
  if (first.kind === "array") ed.setTyping({ latexGrids: withMember(ed.typingState.latexGrids, first) });
  const wrapped = fillFromKept(ed, first, n);
  const empty = emptyCellsOf(first)[0];
  if (empty) ed.collapse({ cell: empty, index: 0 });
  // Ended by a typed character or space, the command reads its arguments
  // as TeX does; ended by Enter or Tab (or taken from the list), it is a
  // template to fill in.
  // A command typed around a selection is a template too.
  if (empty && t !== null && !wrapped && first.kind !== "array") {
    awaitArgument(ed, empty);
    if (withIndex) ed.setTyping({ braced: withMember(ed.typingState.braced, empty) });
  }
  typeRest(withIndex ? null : t);
}

// The LaTeX a typed command name stands for.
function templateFor(ed: EditorCore, n: string): string {
  if (n === "cases") return "\\begin{cases} & \\\\ & \\end{cases}";
  const template = environmentTemplate(n);
  if (template !== null) return template;
  if (n === "root") return "\\sqrt[]{}";
  const name = n === "underbar" ? "underline" : n;
  if (name === "frac" || name === "dfrac" || name === "tfrac") return "\\" + name + "{}{}";
  if (name === "sqrt") return "\\sqrt{}";
  return "\\" + name + "{}".repeat(argCount(name, ed.macros));
}

/// Puts a kept selection into the right empty cell of `atom`.
export function fillFromKept(ed: EditorCore, atom: Atom, command = ""): boolean {
  const kept = ed.typingState.pending;
  if (!kept || !kept.atoms.length) return false;
  const empties = emptyCellsOf(atom);
  let target: Cell | undefined;
  if (keptCellOne.has(command)) {
    const kids = childCells(atom);
    target = kids[1] && !kids[1].atoms.length ? kids[1] : empties[0];
  } else target = empties[0];
  ed.setTyping({ pending: null });
  const atoms = removeAtoms(kept, 0, kept.atoms.length);
  if (!target) {
    const i = indexOfAtom(atom);
    insertAtoms(atom.parent!, i + 1, atoms);
    ed.collapse({ cell: atom.parent!, index: i + 1 + atoms.length });
    return true;
  }
  insertAtoms(target, 0, atoms);
  const next = emptyCellsOf(atom)[0];
  ed.collapse(next ? { cell: next, index: 0 } : { cell: atom.parent!, index: indexOfAtom(atom) + 1 });
  return true;
}

/// Gives a waiting `\left` or sizing command its delimiter.
export function takeIntoSized(ed: EditorCore, d: string): boolean {
  const w = ed.typingState.waitingLeft;
  ed.setTyping({ waitingLeft: null });
  if (!w) return false;
  if (w.kind === "cmd") {
    const i = indexOfAtom(w);
    if (i < 0) return false;
    w.name += d;
    ed.collapse({ cell: w.parent!, index: i + 1 });
    return true;
  }
  if (w.kind === "delim") {
    w.left = d;
    w.right = partners[d] ?? d;
    ed.collapse({ cell: w.body, index: w.body.atoms.length });
    return true;
  }
  return false;
}

/// The space key.
export function space(ed: EditorCore): OpResult {
  dropStaleTex(ed);
  const r = spaceKey(ed);
  markTex(ed);
  return r;
}

function spaceKey(ed: EditorCore): OpResult {
  const af = ed.typingState.argFor;
  if (af) { ed.setTyping({ argFor: null }); buildEnvironment(ed, af.name, af.text); return "handled"; }
  if (ed.typingState.pendingCommand !== null) { finishCommand(ed, " "); return "handled"; }
  if (ed.typingState.afterEnd) { ed.setTyping({ afterEnd: false }); return "handled"; }
  const arr = ed.focus.cell.owner;
  if (arr?.kind === "array" && ed.typingState.latexGrids.has(arr)) return "handled";
  if (!samePoint(ed.anchor, ed.focus)) { ed.collapse(ed.focus); return "handled"; }
  // TeX skips blanks before an argument: `x^ 2` is x^{2}.
  if (awaitsToken(ed)) return "handled";
  const { cell, index } = ed.focus;
  if (isProse(cell)) {
    const isBlank = (a?: Atom) => a?.kind === "char" && a.text === " ";
    if (!isBlank(cell.atoms[index - 1]) && !isBlank(cell.atoms[index])) {
      putAtoms(ed, [charAtom(" ")]);
      markTex(ed);
      return "handled";
    }
  }
  const prev = cell.atoms[index - 1];
  if (prev?.kind === "cmd") {
    const k = spaceCycle.indexOf(prev.name);
    if (k >= 0) { prev.name = spaceCycle[(k + 1) % spaceCycle.length]; return "handled"; }
  }
  // Inside a group the user opened with `{`, only `}` closes it, as in TeX.
  if (isTexArgument(ed) && ed.typingState.braced.has(cell)) return "handled";
  return leaveScope(ed, true);
}

/// Moves into the next empty argument of the atom that space left.
export function nextArgument(ed: EditorCore): boolean {
  const left = ed.typingState.leftArgument;
  ed.setTyping({ leftArgument: null });
  if (!left || !left.owner) return false;
  const owner = left.owner;
  const { cell, index } = ed.focus;
  if (cell !== owner.parent || cell.atoms[index - 1] !== owner) return false;
  const kids = childCells(owner);
  for (let k = kids.indexOf(left) + 1; k < kids.length; k++) {
    if (!kids[k].atoms.length) {
      const { bracesOwed, argumentClosed } = ed.typingState;
      ed.setTyping({ bracesOwed: bracesOwed > 0 && !argumentClosed ? bracesOwed - 1 : bracesOwed, argumentClosed: false });
      ed.collapse({ cell: kids[k], index: 0 });
      ed.setTyping({ braced: withMember(ed.typingState.braced, kids[k]) });
      return true;
    }
  }
  return false;
}

/// A typed `{` in an empty cell: the user will close it with `}`.
export function openGroup(ed: EditorCore): void { ed.setTyping({ braced: withMember(ed.typingState.braced, ed.focus.cell) }); }

/// A typed `}` at the end of a cell the user opened.
export function closeGroup(ed: EditorCore): void {
  const cell = ed.focus.cell;
  if (isTexArgument(ed, cell)) { argumentDone(ed, cell); return; }
  ed.setTyping({ braced: withoutMember(ed.typingState.braced, cell) });
  const owner = cell.owner!;
  const kids = childCells(owner);
  const k = kids.indexOf(cell);
  if (owner.kind !== "script" && k + 1 < kids.length) { ed.collapse({ cell: kids[k + 1], index: 0 }); return; }
  ed.collapse({ cell: owner.parent!, index: indexOfAtom(owner) + 1 });
}

/// A typed `\begin{name}`.
export function beginEnvironment(ed: EditorCore, name: string): void {
  restoreKept(ed);
  if (name === "equation" || name === "equation*") { ed.setTyping({ afterEnd: true }); return; }
  const env = readAs[name] ?? name;
  if (env === "array" && name.startsWith("eqnarray")) { buildEnvironment(ed, "array", "rcl"); return; }
  if (env === "array" || env === "subarray" || env === "alignedat") {
    ed.setTyping({ argFor: { name: env, text: "", closed: false, open: false } });
    return;
  }
  buildEnvironment(ed, env, null);
}

/// Builds environment `name` at the caret (`columnArg` null: its template).
export function buildEnvironment(ed: EditorCore, name: string, columnArg: string | null): void {
  let a: ArrayAtom;
  if (columnArg !== null && columnArg !== "") {
    const letters = [...columnArg.matchAll(/[lcr]|[pmb]\{[^}]*\}/g)].length;
    const n = name === "alignedat" || name === "alignat" ? 2 * (parseInt(columnArg, 10) || 1) : Math.max(1, letters);
    a = arrayAtom(name, 2, Math.max(1, n), columnArg);
  } else {
    const shape = templateShape(name);
    if (shape) a = arrayAtom(name, 1, shape.columns, shape.argument ?? undefined);
    else a = arrayAtom(name, 1, 1);
  }
  eraseSelection(ed, false);
  putAtoms(ed, [a]);
  ed.setTyping({ latexGrids: withMember(ed.typingState.latexGrids, a) });
  ed.collapse({ cell: a.rows[0][0], index: 0 });
}

/// A typed `\end{name}`: trims the array and puts the caret after it.
export function endEnvironment(ed: EditorCore, name: string): void {
  restoreKept(ed);
  let target: ArrayAtom | null = null, any: ArrayAtom | null = null;
  for (let c: Cell | null = ed.focus.cell; c && c.owner; c = c.owner.parent) {
    if (c.owner.kind === "array") {
      any ??= c.owner;
      if (c.owner.env === name) { target = c.owner; break; }
    }
  }
  const a = target ?? any;
  if (!a) return;
  const emptyRow = (row: Cell[]) => row.every((c) => !c.atoms.length);
  while (a.rows.length > 1 && emptyRow(a.rows[a.rows.length - 1])) a.rows.pop();
  while (a.rows[0].length > 1 && a.rows.every((row) => row.length < a.rows[0].length || !row[row.length - 1].atoms.length)) {
    for (const row of a.rows) if (row.length > 1) row.pop();
  }
  fixColumnArg(a);
  ed.setTyping({ latexGrids: withoutMember(ed.typingState.latexGrids, a) });
  ed.collapse({ cell: a.parent!, index: indexOfAtom(a) + 1 });
}
