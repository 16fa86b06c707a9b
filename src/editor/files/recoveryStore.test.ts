import { describe, expect, it, vi } from "vitest";
import { CodedError } from "../native/errors";
import { nativeRecoveryStore, type Kept } from "./recoveryStore";

const kept: Kept = { id: "doc1-abc", name: "Untitled", path: null, at: 5, doc: { type: "doc" } };

describe("the desktop's recovery store", () => {
  it("asks the recovery commands with their arguments", async () => {
    const invoke = vi.fn(async (name: string) => (name === "recovery_pending" ? [{ id: "doc1-abc", name: "Untitled", path: null, at: 5 }] : name === "recovery_read" ? kept : null));
    const store = nativeRecoveryStore({ invoke: invoke as never });
    await store.keep(kept);
    await store.forget("doc1-abc");
    expect(await store.pending()).toEqual([{ id: "doc1-abc", name: "Untitled", path: null, at: 5 }]);
    expect(await store.read({ id: "doc1-abc", name: "Untitled", path: null, at: 5 })).toEqual(kept);
    await store.forgetAll();
    expect(invoke.mock.calls).toEqual([
      ["recovery_keep", { kept }],
      ["recovery_forget", { id: "doc1-abc" }],
      ["recovery_pending"],
      ["recovery_read", { id: "doc1-abc" }],
      ["recovery_forget_all"],
    ]);
  });

  it("answers an entry that carries its document as it is", async () => {
    const invoke = vi.fn();
    expect(await nativeRecoveryStore({ invoke }).read(kept)).toBe(kept);
    expect(invoke).not.toHaveBeenCalled();
  });

  it("swallows every failure: nothing listed, nothing read", async () => {
    const invoke = vi.fn(() => Promise.reject(new CodedError("failed", "It could not be written: No space left on device (os error 28)")));
    const store = nativeRecoveryStore({ invoke: invoke as never });
    await expect(store.keep(kept)).resolves.toBeUndefined();
    await expect(store.forget("x")).resolves.toBeUndefined();
    await expect(store.forgetAll()).resolves.toBeUndefined();
    expect(await store.pending()).toEqual([]);
    expect(await store.read({ id: "x", name: "x", path: null, at: 1 })).toBeNull();
  });
});
