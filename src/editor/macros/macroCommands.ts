/// Commands on a document's macros: writing its `macros` block, removing a
/// definition from it, and what the macro list shows of the document and
/// the library. Pure: no DOM.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { schema } from "../document/schema";
import { parseMacroDefinitions, type MacroDefinition } from "./definitions";
import { macroSetOf, usedNames } from "./macrosPlugin";

/// The event that opens the macro editor.
export const macrosEvent = "tessarel-macros";

/// The text and `from` of the document's `macros` block (empty when it has none).
export function macroBlockOf(doc: PMNode): { text: string; from: string } {
  const first = doc.firstChild;
  return first && first.type.name === "macros" ? { text: first.textContent, from: String(first.attrs.from ?? "") } : { text: "", from: "" };
}

/// Writes `text` (and `from`, when given) as the document's `macros` block:
/// in place of the one at the start, or as a new closed block there.
export function setMacroBlock(text: string, from?: string): Command {
  return (state, dispatch) => {
    const first = state.doc.firstChild;
    const has = !!first && first.type.name === "macros";
    const old = has ? { text: first.textContent, from: String(first.attrs.from ?? "") } : null;
    if (old && old.text === text && (from === undefined || from === old.from)) return false;
    if (!old && !text.trim()) return false;
    if (dispatch) {
      const node = schema.nodes.macros.create(
        { open: has ? first.attrs.open : false, from: from ?? old?.from ?? "" },
        text ? schema.text(text) : null,
      );
      const tr = has ? state.tr.replaceWith(0, first.nodeSize, node) : state.tr.insert(0, node);
      dispatch(tr);
    }
    return true;
  };
}

/// The block's text without the definitions of `names` (each source and the
/// line break after it taken out).
export function withoutDefinitions(text: string, names: ReadonlySet<string>): string {
  let out = text;
  for (const d of parseMacroDefinitions(text).definitions) {
    if (!names.has(d.name)) continue;
    const at = out.indexOf(d.source);
    if (at < 0) continue;
    const end = at + d.source.length;
    out = out.slice(0, at) + out.slice(out[end] === "\n" ? end + 1 : end);
  }
  return out.replace(/\n+$/, "");
}

/// How many formulas of the document write `\name`, per name.
export function formulaUses(doc: PMNode): Map<string, number> {
  const uses = new Map<string, number>();
  doc.descendants((n) => {
    if (n.type.name === "math_inline" || n.type.name === "math_display") {
      for (const name of usedNames(String(n.attrs.tex ?? ""))) uses.set(name, (uses.get(name) ?? 0) + 1);
      return false;
    }
    return true;
  });
  return uses;
}

/// One row of the macro list.
export interface MacroRow {
  definition: MacroDefinition;
  /// In the document's `macros` block (or its preamble).
  inDocument: boolean;
  /// Kept for every document.
  inLibrary: boolean;
  /// Formulas of the document that write it.
  uses: number;
}

/// The list's rows: the document's definitions, then the library's under
/// names the document lacks (a name in both is the document's, marked as
/// kept for every document).
export function macroRows(state: EditorState, documentText: string, librarySource: string): MacroRow[] {
  const own = macroSetOf(documentText).definitions;
  const lib = macroSetOf(librarySource).definitions;
  const libNames = new Set(lib.map((d) => d.name));
  const ownNames = new Set(own.map((d) => d.name));
  const uses = formulaUses(state.doc);
  return [
    ...own.map((d) => ({ definition: d, inDocument: true, inLibrary: libNames.has(d.name), uses: uses.get(d.name) ?? 0 })),
    ...lib.filter((d) => !ownNames.has(d.name)).map((d) => ({ definition: d, inDocument: false, inLibrary: true, uses: uses.get(d.name) ?? 0 })),
  ];
}

/// Which rows a filter keeps.
export type MacroFilter = "all" | "document" | "every" | "used";

/// The rows that the filter and the search text keep: the search (a leading
/// backslash ignored) matches names and bodies, case-sensitively only when
/// it holds a capital letter.
export function filterRows(rows: readonly MacroRow[], filter: MacroFilter, search: string): MacroRow[] {
  const q = search.trim().replace(/^\\/, "");
  const sensitive = /[A-Z]/.test(q);
  const has = (s: string) => (sensitive ? s.includes(q) : s.toLowerCase().includes(q.toLowerCase()));
  return rows.filter((r) => {
    if (filter === "document" && !r.inDocument) return false;
    if (filter === "every" && !r.inLibrary) return false;
    if (filter === "used" && r.uses === 0) return false;
    return !q || has(r.definition.name) || has(r.definition.body);
  });
}

/// Lines of the block that start a `\newcommand`, `\renewcommand` or `\def`
/// that could not be read as a definition.
export function unreadLines(text: string): number {
  const read = parseMacroDefinitions(text).definitions;
  let n = 0;
  for (const line of text.split("\n")) {
    const m = /^\s*\\(newcommand|renewcommand|def)\b/.exec(line);
    if (m && !read.some((d) => line.includes(d.source.slice(0, Math.min(d.source.length, 40))))) n++;
  }
  return n;
}
