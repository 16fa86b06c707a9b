import { describe, expect, it } from "vitest";
import { READING_PLACES_KEY, READING_PLACES_LIMIT, readPlaces, recallPlace, rememberPlace } from "./readingPlace";

function memoryStorage(initial?: string) {
  const items = new Map<string, string>(initial === undefined ? [] : [[READING_PLACES_KEY, initial]]);
  return { items, getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v) };
}

const place = (pos: number) => ({ pos, offset: -12.5, left: 0 });

describe("remembered reading places", () => {
  it("keep one place per file, the newest first, and forget the oldest past the limit", () => {
    const storage = memoryStorage();
    for (let i = 0; i <= READING_PLACES_LIMIT; i++) rememberPlace(`/d/f${i}.tsrl`, place(i), storage, i);
    rememberPlace("/d/f3.tsrl/", place(300), storage, 1000);
    const list = readPlaces(storage);
    expect(list).toHaveLength(READING_PLACES_LIMIT);
    expect(list[0]).toEqual({ path: "/d/f3.tsrl/", pos: 300, offset: -12.5, left: 0, at: 1000 });
    expect(list.filter((e) => e.path.startsWith("/d/f3.tsrl"))).toHaveLength(1);
    expect(recallPlace("/d/f0.tsrl", storage)).toBeNull();
    expect(recallPlace("/d/f3.tsrl", storage)).toEqual(place(300));
    expect(recallPlace("C:\\Notes\\A.tsrl", storage)).toBeNull();
  });

  it.each([
    ["not JSON", "{"],
    ["an object", '{"path": "/a.tsrl", "pos": 3}'],
    ["entries without a whole place", '[{"path": "/a.tsrl", "pos": -1, "offset": 0, "left": 0, "at": 1}, {"path": "/a.tsrl", "pos": 3, "offset": "x", "left": 0, "at": 1}, {"path": "", "pos": 3, "offset": 0, "left": 0, "at": 1}]'],
  ])("a stored value that is %s gives no place, and a new one is written over it", (_what, stored) => {
    const storage = memoryStorage(stored);
    expect(recallPlace("/a.tsrl", storage)).toBeNull();
    rememberPlace("/a.tsrl", place(7), storage, 1);
    expect(recallPlace("/a.tsrl", storage)).toEqual(place(7));
  });

  it("a storage that refuses to write loses the place without failing", () => {
    const storage = { getItem: () => null, setItem: () => { throw new Error("full"); } };
    expect(() => rememberPlace("/a.tsrl", place(1), storage)).not.toThrow();
  });
});
