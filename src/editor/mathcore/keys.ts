// The keys of the formula editor: one table of entries, tried in order,
// after a two-key sequence or a command name being typed has had its say.
import { type ArrayAtom, lineEnvironments, samePoint } from "./atoms";
import { backward, forward, leaveScope, lineEdge, nextCell, selectWider, vertical, word } from "./caret";
import { commandKey, insert, openScript, space } from "./commandTyping";
import { type EditorCore, type OpResult, move } from "./formulaCore";
import { addRow } from "./grids";
import { ends, enclosingArrayCell, selectedLatex } from "./selection";
import { deleteAtCaret, wrap } from "./structure";
import { markTex, texCurrent } from "./texTyping";
import { tidyScripts } from "./tidy";

/// One key as pressed: its name (`ArrowLeft`, `a`, ` `) and modifiers, with
/// the platform's word and line keys worked out.
export interface KeyPress {
  key: string;
  shift: boolean;
  ctrl: boolean;
  alt: boolean;
  meta: boolean;
  /// Control, or Alt alone on macOS.
  wordKey: boolean;
  /// Meta alone on macOS.
  lineKey: boolean;
}

/// One entry of the key table: the keys it answers, when it applies, and
/// what it does.
interface KeyEntry {
  keys: readonly string[];
  description: string;
  applies?(k: KeyPress): boolean;
  run(ed: EditorCore, k: KeyPress): OpResult;
}

const arrowLeftRight = (ed: EditorCore, k: KeyPress): OpResult => {
  const dir = k.key === "ArrowRight" ? 1 : -1;
  if (k.lineKey) return lineEdge(ed, dir, k.shift);
  if (!k.shift && !samePoint(ed.anchor, ed.focus)) {
    const [s, e] = ends(ed);
    ed.collapse(dir > 0 ? e : s);
    return "handled";
  }
  if (!k.shift) return move(ed, k.wordKey ? word(ed, ed.focus, dir) : dir > 0 ? forward(ed, ed.focus) : backward(ed, ed.focus));
  // Shift extends until the selection takes in one more piece.
  const before = selectedLatex(ed);
  for (let n = 0; n < 400; n++) {
    const r = move(ed, dir > 0 ? forward(ed, ed.focus, true) : backward(ed, ed.focus, true), true);
    if (r !== "handled") return r;
    if (selectedLatex(ed) !== before) break;
  }
  return "handled";
};

const keyTable: readonly KeyEntry[] = [
  { keys: [" "], description: "space: ends a command, leaves an argument, cycles a spacing",
    applies: (k) => !k.ctrl && !k.shift, run: (ed) => space(ed) },
  { keys: ["a", "A"], description: "select wider", applies: (k) => k.ctrl, run: (ed) => selectWider(ed) },
  { keys: ["ArrowLeft", "ArrowRight"], description: "step, word step, line edge, or extend", run: arrowLeftRight },
  { keys: ["ArrowUp", "ArrowDown"], description: "move to the point drawn above or below",
    run: (ed, k) => vertical(ed, k.key === "ArrowUp", k.shift) },
  { keys: ["Escape"], description: "drop the selection, else leave the cell", run: (ed) => {
    if (!samePoint(ed.anchor, ed.focus)) { ed.setPoints(ed.focus); return "handled"; }
    return leaveScope(ed);
  } },
  { keys: ["Home", "End"], description: "line start and end", run: (ed, k) => lineEdge(ed, k.key === "End" ? 1 : -1, k.shift) },
  { keys: ["Tab"], description: "next cell (previous with Shift)", run: (ed, k) => { nextCell(ed, k.shift); return "handled"; } },
  { keys: ["Backspace", "Delete"], description: "delete", run: (ed, k) => deleteAtCaret(ed, k.key === "Delete" ? 1 : -1) },
  { keys: ["Enter"], description: "a new row (in a displayed line array or cases, or with Control)", run: (ed, k) => {
    const arr = enclosingArrayCell(ed)?.owner as ArrayAtom | undefined;
    if (k.ctrl || k.meta || (ed.display && arr && (lineEnvironments.has(arr.env) || ["cases", "dcases", "rcases"].includes(arr.env)))) {
      addRow(ed, true);
    }
    return "handled";
  } },
];

const byKey = new Map<string, KeyEntry[]>();
for (const entry of keyTable) {
  for (const key of entry.keys) byKey.set(key, [...(byKey.get(key) ?? []), entry]);
}

// The second key after Alt+M.
const altMKeys = new Map<string, (ed: EditorCore) => void>([
  ["f", (ed) => wrap(ed, "frac")],
  ["s", (ed) => wrap(ed, "sqrt")],
  ["e", (ed) => openScript(ed, "sup")],
  ["x", (ed) => openScript(ed, "sub")],
]);

/// Reads a key description (`Control+Shift+ArrowLeft`, `a`, `+`).
export function readKey(keys: string, mac: boolean): KeyPress {
  const parts = keys === "+" ? ["+"] : keys.split("+").filter((p, i, all) => p !== "" || i === all.length - 1);
  let key = parts[parts.length - 1];
  if (key === "") key = "+";
  const mods = new Set(parts.slice(0, -1));
  const shift = mods.has("Shift"), ctrl = mods.has("Control"), alt = mods.has("Alt"), meta = mods.has("Meta");
  // The word key is Control (Alt on macOS); the line key is Meta alone on macOS.
  const wordKey = mac ? alt && !ctrl && !meta : ctrl;
  const lineKey = mac && meta && !ctrl && !alt;
  return { key, shift, ctrl, alt, meta, wordKey, lineKey };
}

/// Runs one key and tidies the tree.
export function press(ed: EditorCore, keys: string): OpResult {
  const r = pressKey(ed, readKey(keys, ed.mac));
  const typedHere = texCurrent(ed);
  tidyScripts(ed);
  // Tidying keeps the caret beside the same atoms; typing still left it there.
  if (typedHere) markTex(ed);
  return r;
}

function pressKey(ed: EditorCore, k: KeyPress): OpResult {
  if (k.key !== "ArrowUp" && k.key !== "ArrowDown") ed.setTyping({ verticalX: null });
  if (ed.typingState.prefix === "alt-m") {
    ed.setTyping({ prefix: null });
    altMKeys.get(k.key.toLowerCase())?.(ed);
    return "handled";
  }
  if (k.alt && !k.ctrl && !k.meta && k.key.toLowerCase() === "m") { ed.setTyping({ prefix: "alt-m" }); return "handled"; }
  const typed = commandKey(ed, k.key, k.ctrl, k.meta);
  if (typed !== null) return typed;
  const entry = byKey.get(k.key)?.find((e) => !e.applies || e.applies(k));
  if (entry) return entry.run(ed, k);
  if ([...k.key].length === 1 && !k.ctrl && !k.meta) { insert(ed, k.key); return "handled"; }
  return "handled";
}
