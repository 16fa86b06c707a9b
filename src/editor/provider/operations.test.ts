import { describe, expect, it } from "vitest";
import { operationNames } from "./operations";

describe("operation catalogue", () => {
  it("names each operation in one area only", () => {
    const twice = operationNames.filter((n, i) => operationNames.indexOf(n) !== i);
    expect(twice).toEqual([]);
  });
});
