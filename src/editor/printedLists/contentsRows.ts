/// The rows a contents list prints, from the entries the counters hand it:
/// pure, so that what a row shows is decided in one place.
import type { CounterEntry } from "../document/numbering";

/// One row: its entry's number, text and place, the indent of a heading,
/// and its page ("" when not found on a sheet).
export interface ContentsRow {
  pos: number;
  number: string;
  text: string;
  depth: number | null;
  page: string;
}

/// How far a heading of `level` (0 Part … 6 Subparagraph) is indented: 0
/// for a part or above, otherwise its level less the chapter level when the
/// document has chapters, or less the section level.
export function headingDepth(level: number, chapters: boolean): number {
  if (level <= 0) return 0;
  return Math.max(0, level - (chapters ? 1 : 2));
}

/// The rows of `entries`, their pages from `pages`.
export function contentsRows(entries: readonly CounterEntry[], pages: ReadonlyMap<number, number>, chapters: boolean): ContentsRow[] {
  return entries.map((e) => ({
    pos: e.pos,
    number: e.number ?? "",
    text: e.text,
    depth: e.kind === "heading" ? headingDepth(e.level ?? 2, chapters) : null,
    page: pages.has(e.pos) ? String(pages.get(e.pos)) : "",
  }));
}
