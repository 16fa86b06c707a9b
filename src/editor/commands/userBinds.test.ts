import { afterEach, describe, expect, it } from "vitest";
import { onUserBindsChange, readUserBinds, setUserBindsStorage, USER_BINDS_KEY, userBindsOf, userBindsVersion, writeUserBinds } from "./userBinds";

function memory(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (k: string) => items.get(k) ?? null,
    setItem: (k: string, v: string) => void items.set(k, v),
    removeItem: (k: string) => void items.delete(k),
  };
}

afterEach(() => setUserBindsStorage(null));

describe("the user's bindings", () => {
  it.each([
    [null, { binds: [], unbinds: [], from: "" }],
    ["not json", { binds: [], unbinds: [], from: "" }],
    ['"text"', { binds: [], unbinds: [], from: "" }],
    [
      JSON.stringify({ binds: [{ key: "C-b", command: "font-emph" }, { key: 1, command: "x" }, "C-e", null], unbinds: [{ key: "C-u", command: "" }], from: 7 }),
      { binds: [{ key: "C-b", command: "font-emph" }], unbinds: [{ key: "C-u", command: "" }], from: "" },
    ],
  ])("stored as %s read as %o", (text, binds) => {
    expect(userBindsOf(text)).toEqual(binds);
  });

  it("are read once, and every write replaces them, tells the listeners and bumps the version", () => {
    const store = memory({ [USER_BINDS_KEY]: JSON.stringify({ binds: [{ key: "C-b", command: "font-emph" }], unbinds: [], from: "a.bind" }) });
    setUserBindsStorage(store);
    expect(readUserBinds().from).toBe("a.bind");
    store.items.clear();
    expect(readUserBinds().binds).toHaveLength(1);

    const heard: unknown[] = [];
    const stop = onUserBindsChange((v) => heard.push(v.binds));
    const before = userBindsVersion();
    writeUserBinds({ binds: [{ key: "C-e", command: "font-sans" }], unbinds: [], from: "" });
    expect(JSON.parse(store.items.get(USER_BINDS_KEY)!)).toEqual({ binds: [{ key: "C-e", command: "font-sans" }], unbinds: [], from: "" });
    writeUserBinds({ binds: [], unbinds: [], from: "" });
    expect(store.items.has(USER_BINDS_KEY)).toBe(false);
    stop();
    writeUserBinds({ binds: [], unbinds: [{ key: "C-u", command: "" }], from: "" });
    expect(heard).toEqual([[{ key: "C-e", command: "font-sans" }], []]);
    expect(userBindsVersion()).toBe(before + 3);
  });
});
