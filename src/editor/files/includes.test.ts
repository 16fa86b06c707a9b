import { describe, expect, it } from "vitest";
import { gatherIncludes, SEARCH_FOLDERS } from "./includes";
import { parentDir } from "./fileOps";

const lyx = (preamble: string) =>
  `#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\begin_preamble\n${preamble}\n\\end_preamble\n\\end_header\n\n\\begin_body\n\n\\end_body\n\\end_document\n`;

/// A desk of files and the paths the reader asked for, in order.
function desk(files: Record<string, string>) {
  const asked: string[] = [];
  const readText = async (path: string) => {
    asked.push(path);
    if (!(path in files)) throw new Error("No such file or directory (os error 2)");
    return files[path];
  };
  return { asked, readText };
}

const outside = (name: string) => `An included file (${name}) is named outside the document's folder, so it was not read.`;

describe("included files", () => {
  // A shared document names the files it includes: none outside its own
  // folder is read or looked for, whatever the name's form.
  it.each([
    ["/etc/defs.lyx", false],
    ["../defs.lyx", false],
    ["sub/../../defs.lyx", false],
    ["C:\\Users\\u\\defs.lyx", false],
    ["~/defs.lyx", false],
    ["sub/../defs.lyx", true],
    ["./defs.lyx", true],
  ])("%s is read: %s", async (name, read) => {
    const { asked, readText } = desk({
      "/w/paper/defs.lyx": lyx("\\newcommand{\\R}{\\mathbb{R}}"),
      "/w/defs.lyx": lyx("\\newcommand{\\R}{\\mathbb{X}}"),
      "/etc/defs.lyx": lyx("\\newcommand{\\R}{\\mathbb{X}}"),
    });
    const got = await gatherIncludes([name], "/w/paper/main.lyx", readText);
    if (read) {
      expect(got.definitions).toEqual(["\\newcommand{\\R}{\\mathbb{R}}"]);
      expect(got.skipped).toEqual([]);
    } else {
      expect(asked).toEqual([]);
      expect(got).toEqual({ definitions: [], sources: [], skipped: [outside(name)], moved: [], asked: [] });
    }
  });

  it("lets an included file in a sub-folder name one beside the document, and refuses one above it", async () => {
    const include = (n: string) => `\\begin_layout Standard\n\\begin_inset CommandInset include\nLatexCommand input\nfilename "${n}"\n\n\\end_inset\n\n\\end_layout\n`;
    const part = lyx("").replace("\\begin_body\n\n", `\\begin_body\n\n${include("../defs.lyx")}${include("../../x.lyx")}`);
    const { asked, readText } = desk({
      "/w/paper/parts/a.lyx": part,
      "/w/paper/defs.lyx": lyx("\\newcommand{\\N}{\\mathbb{N}}"),
      "/w/x.lyx": lyx("\\newcommand{\\X}{x}"),
    });
    const got = await gatherIncludes(["parts/a.lyx"], "/w/paper/main.lyx", readText);
    expect(got.definitions).toEqual(["\\newcommand{\\N}{\\mathbb{N}}"]);
    expect(got.skipped).toEqual([outside("../../x.lyx")]);
    expect(asked).not.toContain("/w/x.lyx");
  });

  // A name not found is looked for in the including folder and the folders
  // above it: six folders at most, never every folder up to the root.
  it("looks for a missing name in no more folders than the search allows", async () => {
    const { asked, readText } = desk({});
    const got = await gatherIncludes(["gone/defs.lyx"], "/a/b/c/d/e/f/g/h/main.lyx", readText);
    expect(got.asked).toEqual(["gone/defs.lyx"]);
    const folders = [...new Set(asked.slice(1).map((p) => parentDir(p).replace(/\/gone$/, "")))];
    expect(folders).toEqual(["/a/b/c/d/e/f/g/h", "/a/b/c/d/e/f/g", "/a/b/c/d/e/f", "/a/b/c/d/e", "/a/b/c/d", "/a/b/c"]);
    expect(folders.length).toBe(SEARCH_FOLDERS);
  });
});
