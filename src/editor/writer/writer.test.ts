import { describe, expect, it } from "vitest";
import { readWriter, setWriter, subscribeWriter, writerHue, writerInitials, WRITER_KEY } from "./writer";

function memory(): Storage {
  const items = new Map<string, string>();
  return {
    get length() { return items.size; },
    clear: () => items.clear(),
    key: (i) => [...items.keys()][i] ?? null,
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => void items.set(k, String(v)),
    removeItem: (k) => void items.delete(k),
  };
}

describe("the writer's name", () => {
  it.each([
    ["a long name is cut to 60 characters", "x".repeat(70), "x".repeat(60)],
    ["blanks around it go", "  Ada Lovelace  ", "Ada Lovelace"],
    ["a cut never halves a letter outside the basic plane", "𝔄".repeat(61), "𝔄".repeat(60)],
  ])("%s", (_, typed, kept) => {
    const storage = memory();
    expect(setWriter(typed, storage)).toBe(kept);
    expect(storage.getItem(WRITER_KEY)).toBe(kept);
    expect(readWriter(storage)).toBe(kept);
  });

  it("removes the key for a name of blanks, and tells each listener every change", () => {
    const storage = memory();
    const heard: (string | null)[] = [];
    const stop = subscribeWriter((n) => heard.push(n));
    setWriter("Ada", storage);
    setWriter("   ", storage);
    expect(storage.getItem(WRITER_KEY)).toBeNull();
    expect(readWriter(storage)).toBeNull();
    stop();
    setWriter("Grace", storage);
    expect(heard).toEqual(["Ada", null]);
  });

  it.each([
    ["Ada King Lovelace", "AK"],
    ["ada", "A"],
    ["  ", ""],
    ["עדה לאבלייס", "על"],
  ])("initials of %j are %j", (name, initials) => {
    expect(writerInitials(name)).toBe(initials);
  });

  it("gives a name the same hue whatever its case and trailing blanks, a step of the twelve", () => {
    expect(writerHue("ADA KING ")).toBe(writerHue("ada king"));
    // FNV-1a of "a" is 0xe40c292c = 3826002220; modulo 12 that is 4.
    expect(writerHue("a")).toBe(120);
    const hues = new Set(["Ada", "Grace", "Emmy", "Sofia", "Hypatia", "Maryam"].map(writerHue));
    for (const h of hues) expect(h % 30).toBe(0);
    expect(hues.size).toBeGreaterThan(1);
  });
});
