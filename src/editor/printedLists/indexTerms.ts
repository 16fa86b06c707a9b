/// The index of a document, gathered from its `indexentry` nodes: one term
/// per distinct (trimmed) term, with the places it is used and the
/// cross-references it sends to, grouped under their initials. Pure: the
/// index plugin keeps it, the index list only draws it.
import type { Node as PMNode } from "prosemirror-model";
import { compareListed } from "./collation";

/// One use of a term in the text: where its entry stands, and its
/// sub-entry ("" for the term itself).
export interface IndexUse {
  pos: number;
  sub: string;
}

/// A cross-reference a term sends the reader to.
export interface IndexSend {
  kind: "see" | "seealso";
  to: string;
}

export interface IndexTerm {
  term: string;
  uses: IndexUse[];
  sends: IndexSend[];
}

/// The terms that share an initial, in order.
export interface IndexGroup {
  initial: string;
  terms: IndexTerm[];
}

/// The heading a term is listed under: its first character in upper case
/// when that is a letter, else "#" (digits, signs, marks).
export function indexInitial(term: string): string {
  const first = [...term][0] ?? "";
  return /\p{L}/u.test(first) ? first.toUpperCase() : "#";
}

/// The index of `doc`: for each `indexentry` with a non-empty trimmed term,
/// a see-reference (a non-empty `see`) adds a send to its term (once per
/// kind and target), any other entry a use. Terms sorted by term, uses by
/// sub-entry then position, sends by kind then target; grouped under their
/// initials in that order.
export function gatherIndex(doc: PMNode): IndexGroup[] {
  const byTerm = new Map<string, IndexTerm>();
  doc.descendants((node, pos) => {
    if (node.type.name !== "indexentry") return true;
    const term = String(node.attrs.term ?? "").trim();
    if (!term) return false;
    let entry = byTerm.get(term);
    if (!entry) byTerm.set(term, (entry = { term, uses: [], sends: [] }));
    const see = typeof node.attrs.see === "string" ? node.attrs.see.trim() : "";
    if (see) {
      const kind = node.attrs.seeKind === "seealso" ? "seealso" : "see";
      if (!entry.sends.some((s) => s.kind === kind && s.to === see)) entry.sends.push({ kind, to: see });
    } else {
      entry.uses.push({ pos, sub: String(node.attrs.sub ?? "").trim() });
    }
    return false;
  });
  const terms = [...byTerm.values()].sort((a, b) => compareListed(a.term, b.term));
  const groups: IndexGroup[] = [];
  for (const t of terms) {
    t.uses.sort((a, b) => compareListed(a.sub, b.sub) || a.pos - b.pos);
    t.sends.sort((a, b) => compareListed(a.kind, b.kind) || compareListed(a.to, b.to));
    const initial = indexInitial(t.term);
    const last = groups[groups.length - 1];
    if (last && last.initial === initial) last.terms.push(t);
    else groups.push({ initial, terms: [t] });
  }
  return groups;
}

/// The distinct pages of `positions`, ascending, as a row prints them
/// ("1, 3"); positions without a page are left out.
export function pagesText(positions: readonly number[], pageOf: (pos: number) => number | null | undefined): string {
  const pages = new Set<number>();
  for (const pos of positions) {
    const page = pageOf(pos);
    if (typeof page === "number") pages.add(page);
  }
  return [...pages].sort((a, b) => a - b).join(", ");
}
