import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { importNotice, isImportable, kindOfPath, readForeign, readLyxFile, ReaderRefusal, sourceCandidates, type LyxFileServices } from "./foreign";

const lyx = (body: string) =>
  `#LyX 2.3 created this file.\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\end_header\n\\begin_body\n${body}\n\\end_body\n\\end_document\n`;
const graphics = (file: string) => `\\begin_layout Standard\n\\begin_inset Graphics\n\tfilename ${file}\n\\end_inset\n\n\\end_layout\n`;
const include = (file: string) => `\\begin_layout Standard\n\\begin_inset CommandInset include\nLatexCommand input\nfilename "${file}"\n\n\\end_inset\n\n\\end_layout\n`;

function services(files: Record<string, string>, includes: Record<string, { macros: string; foundAt?: string }> = {}): LyxFileServices {
  return {
    readIncluded: async (name) => includes[name] ?? null,
    readImageBeside: async (_doc, name) => {
      if (!(name in files)) throw new Error("not found");
      return files[name];
    },
  };
}

describe("opening foreign documents", () => {
  it.each([
    ["paper.TEX", true], ["notes.md", true], ["old.doc", true], ["a.pages", true], ["a.tsrl", false], ["a.png", false], ["README", false],
  ])("%s importable: %s", (name, ok) => {
    expect(isImportable(name)).toBe(ok);
  });

  it.each([
    ["/x/a.PDF", "pdf"], ["/x/a.lyx", "document"], ["/x/a.quvex", "document"], ["/x/a.docx", "document"], ["/x/a.png", "picture"], ["/x/a.exe", "other"],
  ])("%s is a %s", (path, kind) => {
    expect(kindOfPath(path, new Set(["png", "jpg"]))).toBe(kind);
  });

  it("tries the LyX source, then the LaTeX source, beside a PDF", () => {
    expect(sourceCandidates("/d/a.pdf")).toEqual(["/d/a.lyx", "/d/a.tex"]);
    expect(sourceCandidates("/d/a.tex")).toEqual([]);
  });

  it("fills in pictures beside the file and lists each one missing", async () => {
    const r = await readLyxFile(lyx(graphics("here.png") + graphics("gone.png") + graphics("lost.png")), "/d/a.lyx", services({ "here.png": "data:image/png;base64,AA" }));
    const srcs: string[] = [];
    r.doc.descendants((n) => {
      if (n.type.name === "figure") srcs.push(`${n.attrs.name}=${n.attrs.src}`);
    });
    expect(srcs).toEqual(["here.png=data:image/png;base64,AA", "gone.png=", "lost.png="]);
    expect(r.skipped).toEqual([
      "A picture (gone.png) — the file is not beside the document.",
      "A picture (lost.png) — the file is not beside the document.",
    ]);
  });

  it("brings in only the macros of included files and asks for those not found", async () => {
    const r = await readLyxFile(lyx(include("defs.lyx") + include("moved.lyx") + include("absent.lyx")), "/d/a.lyx",
      services({}, { "defs.lyx": { macros: "\\newcommand{\\R}{\\mathbb{R}}" }, "moved.lyx": { macros: "\\def\\x{y}", foundAt: "/e/moved.lyx" } }));
    expect(r.asked).toEqual(["absent.lyx"]);
    expect(r.skipped).toEqual([
      "An included file (defs.lyx) — only its macros were brought in.",
      "An included file (moved.lyx) — only its macros were brought in.",
      "moved.lyx was not where the document says. Its macros were taken from /e/moved.lyx.",
    ]);
    expect(r.doc.firstChild!.type.name).toBe("macros");
    expect(r.doc.firstChild!.textContent).toBe("\\newcommand{\\R}{\\mathbb{R}}\n\\def\\x{y}");
  });

  it.each([
    [[], "success", "Opened a.lyx. Save it to keep it as a Tessarel document."],
    [["One."], "info", "Opened a.lyx. One thing could not come across: One."],
    [["1.", "2.", "3.", "4.", "5."], "info", "Opened a.lyx. 5 things could not come across: 1. 2. 3. …"],
  ])("notice after %j", (skipped, kind, text) => {
    expect(importNotice("a.lyx", skipped)).toEqual({ kind, text });
  });
});

describe("reading a file of another format", () => {
  const doc = schema.node("doc", null, [schema.node("figure", { name: "p.png" }, [schema.node("caption")])]);
  const base = {
    formatOf: (name: string) => (name.endsWith(".md") ? "markdown" : name.endsWith(".docx") ? "docx" : null),
    importNow: async () => ({ doc, skipped: [] as string[] }),
    readFolderFiles: async (folder: string, ext: readonly string[]) => [{ name: `${folder}|${ext.length}`, bytes: new Uint8Array() }],
    readImageBeside: async () => {
      throw new Error("gone");
    },
  };
  const bytes = new Uint8Array([1]);

  it("reads siblings for a format that needs them and lists missing pictures", async () => {
    let seen: string[] = [];
    const r = await readForeign({ name: "a.md", bytes }, "/d/a.md", { ...base, importNow: async (_n, _b, s) => ((seen = s.map((x) => x.name)), { doc, skipped: [] }) });
    expect(seen).toEqual(["/d|13"]);
    expect(r).toMatchObject({ ok: true, skipped: ["A picture (p.png) — the file is not beside the document."] });
  });

  it("gives nothing for an unknown format or an office file without the office step", async () => {
    expect(await readForeign({ name: "a.xyz", bytes }, null, base)).toBeNull();
    expect(await readForeign({ name: "a.doc", bytes }, null, base)).toBeNull();
  });

  it("shows a reader's refusal as it is, any other failure with the file's name", async () => {
    const refuse = await readForeign({ name: "a.docx", bytes }, null, { ...base, importNow: async () => { throw new ReaderRefusal("This archive is locked."); } });
    expect(refuse).toEqual({ ok: false, message: "This archive is locked." });
    const broken = await readForeign({ name: "a.docx", bytes }, null, { ...base, importNow: async () => { throw new Error("bad zip"); } });
    expect(broken).toEqual({ ok: false, message: "a.docx could not be read: bad zip" });
  });
});
