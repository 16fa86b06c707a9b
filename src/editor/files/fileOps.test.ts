import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { nativeFrom } from "../native/bridge";
import { CodedError } from "../native/errors";
import { fakeDesktop, type FakeDesktop } from "./fakeDesktop";
import {
  DESKTOP_ONLY, baseName, isWindowsPath, joinPath, lastSeparator, openExported, openFilters, openingError, parentDir,
  pickOpenPaths, readFileBytes, readTextFile, revealInFolder, samePath, unpackFolder, useFileHost,
} from "./fileOps";

describe("path helpers", () => {
  it.each([
    ["C:\\Users\\ada\\thesis.tsrl", true],
    ["c:/Users/ada", true],
    ["\\\\server\\share\\a.tsrl", true],
    ["/home/ada/thesis.tsrl", false],
    ["C:thesis.tsrl", false],
    ["thesis.tsrl", false],
  ])("isWindowsPath(%s) is %s", (p, windows) => expect(isWindowsPath(p)).toBe(windows));

  it.each([
    ["/home/ada/thesis.tsrl", 9, "thesis.tsrl", "/home/ada"],
    ["C:\\Users\\ada/notes\\a.tsrl", 18, "a.tsrl", "C:\\Users\\ada/notes"],
    ["C:/Users\\ada", 8, "ada", "C:/Users"],
    // A backslash is an ordinary character in a POSIX name.
    ["/home/ada/odd\\name.tsrl", 9, "odd\\name.tsrl", "/home/ada"],
    ["thesis.tsrl", -1, "thesis.tsrl", "/"],
    ["/thesis.tsrl", 0, "thesis.tsrl", ""],
  ])("%s: last separator at %i, base %s, parent %s", (p, at, base, parent) => {
    expect(lastSeparator(p)).toBe(at);
    expect(baseName(p)).toBe(base);
    expect(parentDir(p)).toBe(parent);
  });

  it.each([
    ["C:\\thesis\\", "a.tsrl", "C:\\thesis\\a.tsrl"],
    ["C:\\thesis", "a.tsrl", "C:\\thesis\\a.tsrl"],
    ["C:/thesis//", "a.tsrl", "C:/thesis\\a.tsrl"],
    ["/home/ada/", "a.tsrl", "/home/ada/a.tsrl"],
    ["/home/ada", "ch/a.tsrl", "/home/ada/ch/a.tsrl"],
    ["", "a.tsrl", "/a.tsrl"],
  ])("joinPath(%s, %s) is %s", (dir, name, joined) => expect(joinPath(dir, name)).toBe(joined));

  it.each([
    ["C:/Users/Ada/thesis.tsrl", "c:\\users\\ada\\THESIS.tsrl\\", true],
    ["\\\\Server\\Share\\a.tsrl", "\\\\server\\share\\A.TSRL", true],
    ["/home/ada/Thesis.tsrl", "/home/ada/thesis.tsrl", false],
    ["/home/ada/", "/home/ada", true],
    ["", "", true],
    ["", "/a", false],
    ["C:\\a.tsrl", "C:\\b.tsrl", false],
  ])("samePath(%s, %s) is %s", (a, b, same) => {
    expect(samePath(a, b)).toBe(same);
    expect(samePath(b, a)).toBe(same);
  });
});

describe("openingError", () => {
  // What decides is the kind of failure, never its words.
  it.each([
    [new SyntaxError("Expected property name or '}' in JSON at position 1"), "It is damaged, or not a Tessarel document."],
    [new SyntaxError("Unexpected end of JSON input"), "It is damaged, or not a Tessarel document."],
    [CodedError.of("not_utf8", { name: "json-notes.tsrl" }), "json-notes.tsrl is not saved as UTF-8 text, so it cannot be read."],
    [new CodedError("failed", "Unexpected token in the JSON settings."), "Unexpected token in the JSON settings."],
    [CodedError.of("not_found"), "That file or folder is not there: it may have been moved, renamed or deleted."],
    [new Error("The file holds no document."), "The file holds no document."],
  ])("%s becomes %s", (e, shown) => expect(openingError(e)).toBe(shown));
});

describe("native file commands", () => {
  let desk: FakeDesktop;
  beforeEach(() => {
    desk = fakeDesktop();
    useFileHost(desk.native);
  });
  afterEach(() => useFileHost(nativeFrom(undefined)));

  it("reads text without its byte-order mark and names a file that is not UTF-8", async () => {
    desk.put("/d/a.tex", "\ufeffhello");
    desk.put("/d/latin.tex", new Uint8Array([0x63, 0x61, 0x66, 0xe9]));
    expect(await readTextFile("/d/a.tex")).toBe("hello");
    await expect(readTextFile("/d/latin.tex")).rejects.toMatchObject({
      code: "not_utf8",
      message: "latin.tex is not saved as UTF-8 text, so it cannot be read.",
    });
    await expect(readTextFile("/d/none.tex")).rejects.toThrow("That file or folder is not there: it may have been moved, renamed or deleted.");
    expect(await readFileBytes("/d/a.tex")).toEqual(new Uint8Array([0xef, 0xbb, 0xbf, 0x68, 0x65, 0x6c, 0x6c, 0x6f]));
  });

  it("offers the several-files filter first only when several may be chosen", async () => {
    desk.dialogAnswers.push(null);
    expect(await pickOpenPaths()).toEqual([]);
    const asked = desk.calls[0].args.options as { multiple: boolean; filters: { name: string }[] };
    expect(asked.multiple).toBe(true);
    expect(asked.filters[0].name).toBe("Documents and pictures");
    expect(openFilters(false)[0].name).toBe("Document");
    expect(openFilters(false).at(-1)!.name).toBe("Older documents (.doc, .rtf, WordPerfect, Works, Pages — through LibreOffice)");
  });

  // Nothing else tells the user that the file manager or the viewer did not come.
  it.each([
    ["revealInFolder", revealInFolder, "reveal_in_folder", "The folder could not be shown: No application is registered as handling this file"],
    ["openExported", openExported, "open_exported", "Only a PDF that was just written can be opened."],
  ])("%s fails with the native side's sentence", async (_name, run, command, sentence) => {
    desk.failing.set(command, sentence);
    await expect(run("/d/paper.pdf")).rejects.toThrow(sentence);
    expect(desk.calls).toEqual([{ name: command, args: { path: "/d/paper.pdf" } }]);
  });

  it("in a browser fails with the desktop's words and calls nothing", async () => {
    useFileHost(nativeFrom(undefined));
    await expect(readTextFile("/d/a.tex")).rejects.toThrow(DESKTOP_ONLY);
  });
});

describe("unpacking a folder read", () => {
  const record = (path: string, content: number[]) => {
    const name = new TextEncoder().encode(path);
    const out = new Uint8Array(8 + name.length + content.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, name.length, true);
    out.set(name, 4);
    view.setUint32(4 + name.length, content.length, true);
    out.set(content, 8 + name.length);
    return [...out];
  };

  it("reads records laid end to end, and stops at one cut short", () => {
    const bytes = new Uint8Array([...record("a.tex", [1, 2]), ...record("fig/ב.png", []), ...record("cut.bib", [9, 9, 9]).slice(0, -1)]);
    const files = unpackFolder(bytes);
    expect([...files.keys()]).toEqual(["a.tex", "fig/ב.png"]);
    expect(files.get("a.tex")).toEqual(new Uint8Array([1, 2]));
    expect(files.get("fig/ב.png")).toEqual(new Uint8Array([]));
    expect(unpackFolder(new Uint8Array([1, 0]))).toEqual(new Map());
  });
});
