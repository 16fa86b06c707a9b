/// The rows that come from the document and the window as they are now:
/// its headings, labels and citation keys, and the recent files.
import { countNumbers } from "../document/numbering";
import { citationState } from "../document/citations";
import { readSettings } from "../document/settings";
import { textKey } from "../language/uiLanguage";
import type { FamilyRow } from "./families";
import type { RunContext } from "./item";

/// The text shown for a heading level: "Level {n}".
export const levelWhere = textKey("Level {n}");
const labelWhere = textKey("Label · {label}");
const citeWhere = textKey("Cite · {key}");
const refBody = textKey("Shows the current number and jumps to it.");

/// The context rows, in registry order: headings, labels, citations, recent files.
export function contextRows(c: RunContext): FamilyRow[] {
  const rows: FamilyRow[] = [];
  const ops = c.ops;
  if (ops?.core?.state) {
    const doc = ops.core.state.doc;
    const numbers = countNumbers(doc);
    for (const e of numbers.entries) {
      if (e.kind !== "heading") continue;
      const level = e.level ?? 1;
      rows.push({
        id: `heading.${e.pos}`, kind: "heading", label: e.text, where: levelWhere, labelValues: { n: String(level) },
        ...(e.number ? { mark: e.number } : {}),
        run: () => (ops.revealRange(e.pos + 1, e.pos + 1), true),
      });
    }
    for (const [label, target] of numbers.byLabel) {
      const command = target.kind === "equation" ? "eqref" : "ref";
      rows.push({
        id: `ref.${label}`, kind: "ref", label, where: labelWhere, labelValues: { label }, mono: `\\${command}{${label}}`, body: refBody,
        run: () => !ops.readOnly && ops.insertRef(label, command),
      });
    }
    const cites = citationState(doc, readSettings(doc.attrs).citeStyle);
    // Every entry of the bibliography, cited yet or not (the reference list
    // holds only the cited ones: the first citation is made from here), then
    // keys cited without one.
    const entries = new Map(cites.bib.entries.map((entry) => [entry.key, entry]));
    for (const key of [...entries.keys(), ...cites.unknown.filter((k) => !entries.has(k))]) {
      const entry = entries.get(key);
      const names = [key];
      if (entry?.fields.title) names.push(entry.fields.title);
      for (const person of entry?.people ?? []) if (person.last) names.push(person.last);
      if (entry?.fields.year) names.push(entry.fields.year);
      rows.push({
        id: `cite.${key}`, kind: "ref", label: key, where: citeWhere, labelValues: { key }, mono: `\\cite{${key}}`, names,
        run: () => !ops.readOnly && ops.insertCitation(key),
      });
    }
  }
  for (const file of c.host.recent) {
    rows.push({ id: `file.${file.path}`, kind: "file", label: file.name, where: file.path, run: () => (c.host.openRecent(file.path), true) });
  }
  return rows;
}
