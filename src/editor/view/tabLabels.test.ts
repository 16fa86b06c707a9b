import { describe, expect, it } from "vitest";
import { tabLabels } from "./tabLabels";

describe("tab labels", () => {
  it("tells documents of one name apart by their first words, and leaves the others alone", () => {
    const labels = tabLabels([
      { id: "a", name: "Untitled", excerpt: "Notes on the  proof\nof the lemma, continued at length" },
      { id: "b", name: "Paper.tsrl", excerpt: "Abstract" },
      { id: "c", name: "Untitled", excerpt: "שלום עולם" },
      { id: "d", name: "Untitled", excerpt: "" },
    ]);
    expect([...labels.values()]).toEqual([
      "Untitled — “Notes on the proof of th…”",
      "Paper.tsrl",
      "Untitled — “שלום עולם”",
      "Untitled — “”",
    ]);
  });

  it("cuts at 24 characters, not UTF-16 units", () => {
    const excerpt = "𝑥".repeat(30);
    const [label] = tabLabels([
      { id: "a", name: "N", excerpt },
      { id: "b", name: "N", excerpt: "x" },
    ]).values();
    expect(label).toBe(`N — “${"𝑥".repeat(24)}…”`);
  });
});
