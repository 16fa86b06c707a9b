import { describe, expect, it } from "vitest";
import { RunawayGuard } from "./runawayGuard";

describe("the runaway guard", () => {
  it("reports once a document that keeps growing by many pages within seconds while hardly changing", () => {
    const guard = new RunawayGuard();
    const lines: (string | null)[] = [];
    for (let i = 0; i <= 30; i++) lines.push(guard.record(i * 100, 1 + i, 500 + i));
    const told = lines.filter((l) => l !== null);
    expect(told).toEqual(["The page layout ran away: 1 → 21 pages in 2.0s, the document 500 → 520."]);
  });

  it.each([
    ["pages that grow with the text", (i: number) => [i * 100, 1 + i, 500 + 150 * i]],
    ["growth spread over more than 5 s", (i: number) => [i * 400, 1 + i, 500]],
  ] as const)("stays quiet for %s", (_name, sample) => {
    const guard = new RunawayGuard();
    for (let i = 0; i <= 40; i++) {
      const [at, pages, size] = sample(i);
      expect(guard.record(at, pages, size)).toBeNull();
    }
  });

  it("starts over after being cleared while pictures load", () => {
    const guard = new RunawayGuard();
    for (let i = 0; i < 15; i++) guard.record(i * 10, 1 + i, 500);
    guard.clear();
    for (let i = 15; i < 30; i++) expect(guard.record(i * 10, 1 + i, 500)).toBeNull();
  });
});
