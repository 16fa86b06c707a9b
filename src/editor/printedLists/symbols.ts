/// The list of symbols of a document, gathered from its `nomenclature`
/// nodes. Pure: the nomenclature plugin keeps it, the list only draws it.
import type { Node as PMNode } from "prosemirror-model";
import { compareListed } from "./collation";

export interface ListedSymbol {
  symbol: string;
  description: string;
  /// Where its first `nomenclature` node stands.
  pos: number;
}

/// The symbols of `doc`: its `nomenclature` nodes in document order with a
/// non-empty trimmed symbol, each symbol once (its first node's
/// description), sorted by symbol.
export function gatherSymbols(doc: PMNode): ListedSymbol[] {
  const seen = new Map<string, ListedSymbol>();
  doc.descendants((node, pos) => {
    if (node.type.name !== "nomenclature") return true;
    const symbol = String(node.attrs.symbol ?? "").trim();
    if (symbol && !seen.has(symbol)) seen.set(symbol, { symbol, description: String(node.attrs.description ?? "").trim(), pos });
    return false;
  });
  return [...seen.values()].sort((a, b) => compareListed(a.symbol, b.symbol));
}
