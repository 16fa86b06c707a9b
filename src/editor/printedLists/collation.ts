/// The order the index and the list of symbols sort in: numbers by their
/// value ("x2" before "x10"), case and accents ignored. One fixed locale, so
/// that a document lists the same in every window and test; the root order
/// it falls back to keeps Hebrew and Arabic letters in their alphabet's order.
const collator = new Intl.Collator("en", { numeric: true, sensitivity: "base" });

/// Compares two texts in the lists' order; texts the order calls equal are
/// told apart by their code points, so that a sort never depends on where
/// it started.
export function compareListed(a: string, b: string): number {
  return collator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0);
}
