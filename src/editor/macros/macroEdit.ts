/// Editing one macro: its body with blanks written `\macroarg{a}` …
/// `\macroarg{i}`, the name checks, the definition written on saving, and
/// the rewriting of every formula's uses when its blanks were reordered or
/// removed or its name changed. Pure: no DOM.
import type { Node as PMNode } from "prosemirror-model";
import type { Command } from "prosemirror-state";
import { isRendererCommand } from "../mathcore/argCounts";
import { textKey } from "../language/uiLanguage";
import type { MacroDefinition } from "./definitions";

const letters = "abcdefghi";

/// The body as the editor shows it: `#n` as the blank of the n-th letter.
export function bodyForEditing(d: Pick<MacroDefinition, "body">): string {
  return d.body.replace(/#([1-9])/g, (_, n: string) => `\\macroarg{${letters[Number(n) - 1]}}`);
}

/// The body to save, from the edited text: `\placeholder{}` removed and the
/// blanks numbered in the order they first appear. `order[i]` is the blank
/// (1-based, by letter) that becomes argument i+1, so uses can follow.
export function bodyFromEditing(text: string): { body: string; argCount: number; order: number[] } {
  const order: number[] = [];
  const cleaned = text.replace(/\\placeholder\{\}/g, "");
  for (const m of cleaned.matchAll(/\\macroarg\{([a-i])\}/g)) {
    const k = letters.indexOf(m[1]) + 1;
    if (!order.includes(k)) order.push(k);
  }
  const body = cleaned.replace(/\\macroarg\{([a-i])\}/g, (_, l: string) => `#${order.indexOf(letters.indexOf(l) + 1) + 1}`).trim();
  return { body, argCount: order.length, order };
}

/// The definition's text.
export function definitionText(name: string, argCount: number, body: string): string {
  return `\\newcommand{\\${name}}${argCount ? `[${argCount}]` : ""}{${body}}`;
}

/// What is wrong with a name, in the order checked: empty, not only
/// letters, taken by another macro (errors); replacing a renderer command
/// (a warning: saving is allowed). Null when all is well.
export function nameProblem(name: string, taken: (n: string) => boolean): { text: string; warning: boolean; command?: string } | null {
  if (!name) return { text: textKey("Give it a name."), warning: false };
  if (!/^[A-Za-z]+$/.test(name)) return { text: textKey("Letters only — no digits, spaces or symbols."), warning: false };
  if (taken(name)) return { text: textKey("There is already a macro by that name."), warning: false };
  if (isRendererCommand(name)) return { text: textKey("This replaces LaTeX's own {command} in this document."), warning: true, command: "\\" + name };
  return null;
}

// The end of one argument at `i` of `tex`: a braced group, a command, or one
// character (after spaces); -1 when nothing stands there.
function argumentEnd(tex: string, i: number): { start: number; end: number } | null {
  let at = i;
  while (tex[at] === " ") at++;
  if (at >= tex.length) return null;
  if (tex[at] === "{") {
    let depth = 0;
    for (let j = at; j < tex.length; j++) {
      if (tex[j] === "\\") { j++; continue; }
      if (tex[j] === "{") depth++;
      else if (tex[j] === "}" && --depth === 0) return { start: at, end: j + 1 };
    }
    return null;
  }
  if (tex[at] === "\\") {
    const m = /^\\([A-Za-z]+|.)/.exec(tex.slice(at));
    return m ? { start: at, end: at + m[0].length } : null;
  }
  if (tex[at] === "}") return null;
  return { start: at, end: at + [...tex.slice(at)][0].length };
}

/// `tex` with every use of `\name` (taking `oldCount` arguments) written as
/// `\newName` with the arguments of `order` (1-based old positions; those
/// left out are dropped). Uses whose arguments are missing are left as they are.
export function rewriteUses(tex: string, name: string, oldCount: number, order: readonly number[], newName = name): string {
  const use = new RegExp(`\\\\${name}(?![A-Za-z])`, "g");
  let out = "";
  let last = 0;
  for (let m = use.exec(tex); m; m = use.exec(tex)) {
    if (m.index > 0 && tex[m.index - 1] === "\\") continue;
    const args: string[] = [];
    let end = m.index + m[0].length;
    let whole = true;
    for (let k = 0; k < oldCount; k++) {
      const a = argumentEnd(tex, end);
      if (!a) { whole = false; break; }
      const raw = tex.slice(a.start, a.end);
      args.push(raw.startsWith("{") ? raw.slice(1, -1) : raw);
      end = a.end;
    }
    if (!whole) continue;
    out += tex.slice(last, m.index) + "\\" + newName + order.map((k) => `{${args[k - 1] ?? ""}}`).join("");
    last = end;
    use.lastIndex = end;
  }
  return out + tex.slice(last);
}

/// Whether the new order changes how uses are written.
export const reorders = (oldCount: number, order: readonly number[]) =>
  order.length !== oldCount || order.some((k, i) => k !== i + 1);

/// A command rewriting the uses of `name` in every formula of the document;
/// false when no formula changes.
export function rewriteFormulas(name: string, oldCount: number, order: readonly number[], newName = name): Command {
  return (state, dispatch) => {
    const changes: { pos: number; node: PMNode; tex: string }[] = [];
    state.doc.descendants((node, pos) => {
      if (node.type.name !== "math_inline" && node.type.name !== "math_display") return true;
      const tex = String(node.attrs.tex ?? "");
      const now = rewriteUses(tex, name, oldCount, order, newName);
      if (now !== tex) changes.push({ pos, node, tex: now });
      return false;
    });
    if (!changes.length) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const c of changes) tr.setNodeMarkup(c.pos, undefined, { ...c.node.attrs, tex: c.tex });
      dispatch(tr);
    }
    return true;
  };
}
