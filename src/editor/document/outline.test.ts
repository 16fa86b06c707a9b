import { describe, expect, it } from "vitest";
import { doc, heading, node, p } from "./testDocuments";
import type { Node as PMNode } from "prosemirror-model";
import { foldKey, outlineBodies, outlineEntries, shownRows } from "./outline";

const math = (tex: string) => node("math_inline", { tex });

describe("outline entries", () => {
  it("takes a heading's text with formulas as plain source, and names an empty one", () => {
    const d = doc(
      heading(2, ["Vectors ", math("\\mathbf{x}"), " and ", math("\\operatorname{rank} A^{2}")]),
      heading(3, ["  "]),
      p("Body"),
    );
    const entries = outlineEntries(d);
    expect(entries.map((e) => [e.level, e.text])).toEqual([[2, "Vectors x and rank A2"], [3, "Untitled"]]);
    expect(entries.map((e) => e.number)).toEqual(["1", "1.1"]);
    expect(outlineBodies(d).get(entries[1].pos)).toBe("body");
  });

  it("answers the same list for the same document", () => {
    const d = doc(heading(2, "A"));
    expect(outlineEntries(d)).toBe(outlineEntries(d));
  });
});

describe("the outline's rows", () => {
  const thesis = (lead = "") => doc(
    ...(lead ? [p(lead)] : []),
    heading(2, "Methods"), p("How it was done."),
    heading(3, "Sampling"), p("Every seventh Wombat was counted."),
    heading(3, "Analysis"), p("Sums."),
    heading(2, "Results"), p("Numbers."),
  );
  const texts = (rows: ReturnType<typeof shownRows>) => rows.map((r) => r.entry.text);
  const rowsOf = (d: PMNode, folds: ReadonlySet<string>, filter: string) => shownRows(outlineEntries(d), folds, filter, () => outlineBodies(d));

  it("brings the parent along with a subsection matched only by its body", () => {
    const rows = rowsOf(thesis(), new Set([foldKey({ level: 2, text: "Methods" })]), "  wombat ");
    expect(texts(rows)).toEqual(["Methods", "Sampling"]);
    expect(rows.every((r) => !r.canFold)).toBe(true);
    expect(texts(rowsOf(thesis(), new Set(), "nothing like it"))).toEqual([]);
  });

  it("hides a folded entry's subsections, and the fold survives typing above it", () => {
    const folds = new Set([foldKey(outlineEntries(thesis())[0])]);
    const before = rowsOf(thesis(), folds, "");
    expect(before.map((r) => [r.entry.text, r.canFold, r.folded])).toEqual([["Methods", true, true], ["Results", false, false]]);
    // Text typed before the heading moves every position; the fold stays.
    const after = rowsOf(thesis("A new opening paragraph."), folds, "");
    expect(texts(after)).toEqual(["Methods", "Results"]);
    expect(after[0].entry.pos).toBeGreaterThan(before[0].entry.pos);
  });
});
