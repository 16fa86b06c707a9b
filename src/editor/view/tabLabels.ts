/// How open documents are told apart in the menus that list them (the split
/// menu): a name that more than one document has is followed by " — " and
/// the first 24 characters of that document's text in curly quotes ("…"
/// when cut). The tabs themselves show only the name.

/// The longest quote of a document's text that tells it apart.
const QUOTE_LENGTH = 24;

/// The label of each document, by id, from its name and the start of its text.
export function tabLabels(documents: ReadonlyArray<{ id: string; name: string; excerpt: string }>): Map<string, string> {
  const count = new Map<string, number>();
  for (const d of documents) count.set(d.name, (count.get(d.name) ?? 0) + 1);
  const labels = new Map<string, string>();
  for (const d of documents) {
    if ((count.get(d.name) ?? 0) < 2) {
      labels.set(d.id, d.name);
      continue;
    }
    const text = d.excerpt.replace(/\s+/g, " ").trim();
    const chars = Array.from(text);
    const quote = chars.length > QUOTE_LENGTH ? `${chars.slice(0, QUOTE_LENGTH).join("").trimEnd()}…` : text;
    labels.set(d.id, `${d.name} — “${quote}”`);
  }
  return labels;
}
