import { describe, expect, it } from "vitest";
import type { VersionEntry } from "../document/tsrlFile";
import { orderVersions } from "./VersionsPanel";

const v = (name: string, at: number): VersionEntry => ({ id: `${name}-${at}`, name, at, doc: null });
const list = [v("beta", 3), v("Éclair", 1), v("alpha", 2), v("eclair", 4)];

describe("the panel's orders", () => {
  it.each([
    ["newest", ["eclair", "beta", "alpha", "Éclair"]],
    ["oldest", ["Éclair", "alpha", "beta", "eclair"]],
    // Names without regard to case or accents, ties newest first.
    ["az", ["alpha", "beta", "eclair", "Éclair"]],
    ["za", ["eclair", "Éclair", "beta", "alpha"]],
  ] as const)("%s", (order, names) => {
    expect(orderVersions(list, order).map((x) => x.name)).toEqual(names);
  });
});
