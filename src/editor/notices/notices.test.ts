import { describe, expect, it } from "vitest";
import { dismissToast, onToasts, toast, type Toast } from "./notices";

describe("notices", () => {
  it("keeps the last three passing notices and every staying one, a staying text once", () => {
    let list: readonly Toast[] = [];
    const stop = onToasts((l) => (list = l));
    const ids = ["one", "two", "three", "four", "five"].map((t) => toast(t));
    const stay = toast("Stays", "info", undefined, { stays: true });
    toast("Stays", "info", undefined, { stays: true });
    expect(list.map((t) => t.text)).toEqual(["three", "four", "five", "Stays"]);
    expect(list.map((t) => t.ms)).toEqual([2400, 2400, 2400, 2400]);
    expect(ids[1] - ids[0]).toBe(1);
    expect(list.some((t) => t.id === stay)).toBe(false);
    for (const t of [...list]) dismissToast(t.id);
    expect(list).toEqual([]);
    stop();
  });

  it.each([
    ["error", false, 6000],
    ["success", true, 7000],
    ["info", false, 2400],
  ] as const)("a %s notice (action: %s) lives %i ms", (kind, withAction, ms) => {
    let list: readonly Toast[] = [];
    const stop = onToasts((l) => (list = l));
    const id = toast("x", kind, withAction ? { label: "Show", onChoose: () => {} } : undefined);
    expect(list.find((t) => t.id === id)!.ms).toBe(ms);
    dismissToast(id);
    stop();
  });
});
