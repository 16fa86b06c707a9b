/// A paragraph's content turned into the boxes, glue and penalties of the
/// line breaker, and the chosen breaks turned back into what is drawn:
/// where each line ends and how wide its word spaces are. Pure: widths come
/// from the measure function the caller gives.
import { infinitePenalty, texBreakParams, type GlueItem, type LineItem } from "./breakParagraph";
import { hyphenate } from "./hyphenate";

/// One piece of a paragraph's inline content, in document order.
export type ParagraphRun =
  /// Text shown in one font; `pos` is the document position of its first character.
  | { kind: "text"; pos: number; text: string; font: string }
  /// An inline formula as wide as drawn (margins included, at zoom 1).
  | { kind: "formula"; pos: number; width: number }
  /// A hard line break.
  | { kind: "break"; pos: number };

/// Text width in CSS pixels at zoom 1 for a font key.
export type MeasureText = (font: string, text: string) => number;

/// A word space as the breaker sees it, with the width the browser draws
/// for the blanks themselves.
export interface SpaceGlue extends GlueItem {
  drawn: number;
  /// The position just after the blanks.
  end: number;
}

/// TeX's space factor set by the text before a space: closing marks are
/// looked through; a sentence end gives 3000 unless a capital letter stands
/// before it (an initial or an abbreviation); a colon 2000, a semicolon
/// 1500, a comma 1250; anything else 1000.
export function spaceFactor(before: string): number {
  const text = before.replace(/["'\u2019\u201d)\]]+$/u, "");
  const last = text.at(-1);
  if (last === "." || last === "!" || last === "?") return /[A-Z]/.test(text.at(-2) ?? "") ? 1000 : 3000;
  if (last === ":") return 2000;
  if (last === ";") return 1500;
  if (last === ",") return 1250;
  return 1000;
}

/// The amounts of a word space of width `space` after a space factor.
export function spaceAmounts(space: number, factor: number): { width: number; stretch: number; shrink: number } {
  return {
    width: space + (factor >= 2000 ? space / 3 : 0),
    stretch: (space / 2) * (factor / 1000),
    shrink: (space / 3) * (1000 / factor),
  };
}

// A line break (and the paragraph's end): no break before it, infinitely
// stretchable glue, and a forced break.
function forcedEnd(items: LineItem[], pos: number, flagged: boolean): void {
  items.push({ kind: "penalty", pos, width: 0, penalty: infinitePenalty, flagged: false });
  items.push({ kind: "glue", pos, width: 0, stretch: 1e9, shrink: 0 });
  items.push({ kind: "penalty", pos, width: 0, penalty: -infinitePenalty, flagged });
}

/// The breaker's items for a paragraph. `space` is the width of one blank
/// in the paragraph's own font (a third of the font size when that is 0).
/// A word made of leading non-letters, Latin letters and trailing
/// non-letters is hyphenated; any other word is one box.
export function paragraphItems(runs: readonly ParagraphRun[], space: number, measure: MeasureText, endPos: number): LineItem[] {
  const items: LineItem[] = [];
  let before = "";
  for (const run of runs) {
    if (run.kind === "formula") {
      items.push({ kind: "box", pos: run.pos, width: run.width });
      before = "";
      continue;
    }
    if (run.kind === "break") {
      forcedEnd(items, run.pos, false);
      before = "";
      continue;
    }
    for (const m of run.text.matchAll(/\s+|\S+/gu)) {
      const pos = run.pos + m.index;
      const piece = m[0];
      if (/^\s/u.test(piece)) {
        const glue: SpaceGlue = {
          kind: "glue", pos, ...spaceAmounts(space, spaceFactor(before)),
          drawn: measure(run.font, piece), end: pos + piece.length,
        };
        items.push(glue);
        before = "";
        continue;
      }
      before = piece;
      const shape = /^([^A-Za-z]*)([A-Za-z]+)([^A-Za-z]*)$/.exec(piece);
      const cuts = shape ? hyphenate(shape[2]).map((n) => n + shape[1].length) : [];
      if (!cuts.length) {
        items.push({ kind: "box", pos, width: measure(run.font, piece) });
        continue;
      }
      const hyphen = measure(run.font, "-");
      let from = 0;
      for (const cut of [...cuts, piece.length]) {
        if (from > 0) items.push({ kind: "penalty", pos: pos + from, width: hyphen, penalty: texBreakParams.hyphenpenalty, flagged: true });
        items.push({ kind: "box", pos: pos + from, width: measure(run.font, piece.slice(from, cut)) });
        from = cut;
      }
    }
  }
  forcedEnd(items, endPos, true);
  return items;
}

/// One drawn line of a set paragraph.
export interface SetLine {
  /// Document range of the line's text.
  from: number;
  to: number;
  /// Extra pixels for each word space, or null to leave the spaces alone.
  wordSpacing: number | null;
  /// Where the widget that ends the line goes, and whether it draws a
  /// hyphen; null when the line ends the paragraph or at a hard break,
  /// which end the line themselves.
  breakAt: { pos: number; hyphen: boolean } | null;
}

/// The drawn lines for `ends` (from the breaker). `available(n)` is line
/// n's width. A line that ends at a forced break (a hard break or the
/// paragraph's end) is set at its natural width, never stretched. Spare room
/// is measured against the widths the browser draws for the blanks, so
/// that a justified line reaches the margin exactly.
export function setLines(items: readonly LineItem[], ends: readonly number[], available: (line: number) => number, startPos: number): SetLine[] {
  const lines: SetLine[] = [];
  let start = 0;
  let from = startPos;
  ends.forEach((end, n) => {
    // Skip what the break before discarded: glue and unforced penalties.
    while (start < end && items[start].kind !== "box" && !(items[start].kind === "penalty" && (items[start] as { penalty: number }).penalty <= -infinitePenalty)) start++;
    let natural = 0;
    let glues = 0;
    for (let i = start; i < end; i++) {
      const it = items[i];
      if (it.kind === "box") natural += it.width;
      else if (it.kind === "glue" && it.stretch < 1e9) {
        natural += (it as Partial<SpaceGlue>).drawn ?? it.width;
        glues++;
      }
    }
    const at = items[end];
    const forced = at.kind === "penalty" && at.penalty <= -infinitePenalty;
    if (at.kind === "penalty" && !forced) natural += at.width;
    // Blanks that end the line, before the break, are drawn too but hang.
    let trailing = end - 1;
    while (trailing >= start && items[trailing].kind === "glue") {
      const it = items[trailing];
      if (it.kind === "glue" && it.stretch < 1e9) {
        natural -= (it as Partial<SpaceGlue>).drawn ?? it.width;
        glues--;
      }
      trailing--;
    }
    const spare = forced ? 0 : available(n) - natural;
    const next = end + 1 < items.length ? items[end + 1].pos : at.pos;
    const to = at.kind === "glue" ? ((at as Partial<SpaceGlue>).end ?? next) : at.pos;
    lines.push({
      from,
      to,
      wordSpacing: glues > 0 && Math.abs(spare) > 0.01 ? Number((spare / glues).toFixed(3)) : null,
      breakAt: forced ? null : { pos: to, hyphen: at.kind === "penalty" },
    });
    from = to;
    start = end + 1;
  });
  return lines;
}
