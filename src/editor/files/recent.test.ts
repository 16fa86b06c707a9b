import { describe, expect, it } from "vitest";
import { RECENT_KEY, RecentFiles, readRecent } from "./recent";

function memoryStorage(initial?: string) {
  const items = new Map<string, string>(initial === undefined ? [] : [[RECENT_KEY, initial]]);
  return { items, getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v) };
}

describe("recent files", () => {
  it("twenty-one files opened in turn leave the first out, newest first, written at once", () => {
    const storage = memoryStorage();
    let now = 0;
    const recent = new RecentFiles(storage, () => ++now);
    for (let i = 1; i <= 21; i++) recent.note(`/d/file${i}.tsrl`);
    expect(recent.files).toHaveLength(20);
    expect(recent.files[0]).toEqual({ path: "/d/file21.tsrl", name: "file21.tsrl", at: 21 });
    expect(recent.files.map((f) => f.path)).not.toContain("/d/file1.tsrl");
    expect(readRecent(storage)).toEqual(recent.files);
  });

  it("one entry per path: opening again moves it to the front; forgetting takes one or all", () => {
    const storage = memoryStorage();
    const recent = new RecentFiles(storage, () => 5);
    recent.note("/a.tsrl");
    recent.note("/b.tsrl");
    recent.note("/a.tsrl/");
    expect(recent.files.map((f) => f.path)).toEqual(["/a.tsrl/", "/b.tsrl"]);
    recent.forget("/b.tsrl");
    expect(recent.files.map((f) => f.path)).toEqual(["/a.tsrl/"]);
    recent.forget();
    expect(readRecent(storage)).toEqual([]);
  });

  it.each([
    ["not JSON", "{"],
    ["an object", '{"path": "/a.tsrl"}'],
    ["a text", '"/a.tsrl"'],
  ])("a stored value that is %s reads as empty", (_what, stored) => {
    expect(new RecentFiles(memoryStorage(stored)).files).toEqual([]);
  });

  it("a storage that refuses to write keeps the list for the page", () => {
    const recent = new RecentFiles({ getItem: () => null, setItem: () => { throw new Error("full"); } });
    recent.note("/a.tsrl");
    expect(recent.files.map((f) => f.path)).toEqual(["/a.tsrl"]);
  });
});
