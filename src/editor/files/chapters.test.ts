import { describe, expect, it } from "vitest";
import { isAbsolutePath } from "./fileOps";
import { chapterTitle, leavesMasterFolder, relativeChapterPath } from "./chapters";

describe("a picked chapter's path in its master", () => {
  const cases: [string, string, string, string][] = [
    ["inside the master's folder", "/home/ada/thesis/main.tsrl", "/home/ada/thesis/ch/intro.tsrl", "ch/intro.tsrl"],
    ["in a sibling folder", "/home/ada/thesis/main.tsrl", "/home/ada/notes/draft.tsrl", "../notes/draft.tsrl"],
    ["elsewhere, kept whole", "/home/ada/thesis/main.tsrl", "/srv/shared/other.tsrl", "/srv/shared/other.tsrl"],
    ["a folder whose name only begins like the master's", "/home/ada/thesis/main.tsrl", "/home/ada/thesis2/x.tsrl", "../thesis2/x.tsrl"],
    ["on a drive, inside", "C:\\thesis\\main.tsrl", "C:\\thesis\\ch\\one.tsrl", "ch/one.tsrl"],
    ["on a drive, beside, other case", "C:\\thesis\\main.tsrl", "c:\\Notes\\two.tsrl", "../Notes/two.tsrl"],
    ["on another drive", "C:\\thesis\\main.tsrl", "D:\\other\\three.tsrl", "D:\\other\\three.tsrl"],
    ["a master without a folder", "main.tsrl", "/home/ada/x.tsrl", "/home/ada/x.tsrl"],
  ];
  it.each(cases)("%s", (_label, master, picked, kept) => {
    expect(relativeChapterPath(master, picked)).toBe(kept);
  });

  it("titles a chapter by its file's name", () => {
    expect(chapterTitle("ch/Intro.tsrl")).toBe("Intro");
    expect(chapterTitle("C:\\thesis\\One.tsrl")).toBe("One");
  });
});

describe("where a chapter's path leads", () => {
  const cases: [string, boolean, boolean][] = [
    // path, absolute, out of the master's folder
    ["/etc/passwd.tsrl", true, true],
    ["C:\\thesis\\one.tsrl", true, true],
    ["c:/thesis/one.tsrl", true, true],
    ["\\\\server\\share\\one.tsrl", true, true],
    ["ch/one.tsrl", false, false],
    ["ch/../one.tsrl", false, false],
    ["./ch/one.tsrl", false, false],
    ["../notes/two.tsrl", false, true],
    ["ch/../../two.tsrl", false, true],
    ["ch\\..\\..\\two.tsrl", false, true],
    ["C:one.tsrl", false, false],
  ];
  it.each(cases)("%s", (path, absolute, out) => {
    expect(isAbsolutePath(path)).toBe(absolute);
    expect(leavesMasterFolder(path)).toBe(out);
  });
});
