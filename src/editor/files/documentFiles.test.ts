import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { packFile } from "../document/tsrlFile";
import { fakeDesktop, type FakeDesktop } from "./fakeDesktop";
import { useFileHost } from "./fileOps";
import { OpeningBoard } from "./progress";
import { RecentFiles } from "./recent";
import { nativeFrom } from "../native/bridge";
import { DocumentFiles, inLatexLook, type DocumentFilesEnv, type FileNotice, type ForeignReaders, type Question } from "./documentFiles";
import { MacroLibraryStore } from "../macros/library";
import { EditorCore } from "../editing/editorCore";
import { doc as docOf, p } from "../document/testDocuments";

const figure = (src: string) => schema.nodes.figure.createAndFill({ src, name: "pic.png" })!;
const PIC1 = "data:image/png;base64,AAAA";
const PIC2 = "data:image/png;base64,BBBB";

function memoryStorage() {
  const items = new Map<string, string>();
  return { getItem: (k: string) => items.get(k) ?? null, setItem: (k: string, v: string) => void items.set(k, v) };
}

let desk: FakeDesktop;
beforeEach(() => {
  desk = fakeDesktop();
  useFileHost(desk.native);
});
afterEach(() => useFileHost(nativeFrom(undefined)));

function open(doc: PMNode = docOf(p("")), readers?: ForeignReaders, ask?: (q: Question) => Promise<0 | 1 | null>) {
  const core = new EditorCore({ doc });
  const notices: FileNotice[] = [];
  const files = new DocumentFiles(core, {
    docId: "d1",
    notify: (n) => notices.push(n),
    recent: new RecentFiles(memoryStorage(), () => 1000),
    openings: new OpeningBoard(),
    nextFrame: () => Promise.resolve(),
    readers,
    ask,
  });
  return { core, files, notices, texts: () => notices.map((n) => n.text) };
}

function typeAtEnd(core: EditorCore, text: string) {
  core.apply(core.state.tr.insertText(text, core.state.doc.content.size - 1));
}

describe("saving and opening a document file", () => {
  it("saves with a picture and opens it again: text and picture back, clean, in the recent list", async () => {
    const a = open(docOf(p("Hello"), figure(PIC1)));
    typeAtEnd(a.core, " world");
    expect(a.core.dirty).toBe(true);
    desk.dialogAnswers.push("/docs/paper.tsrl");
    expect(await a.files.save()).toBe(true);
    expect(a.core.dirty).toBe(false);
    expect(a.files.filePath).toBe("/docs/paper.tsrl");
    expect(a.texts()).toEqual(["Saved paper.tsrl"]);
    expect(desk.calls.map((c) => c.name)).toEqual(["plugin:dialog|save", "write_tsrl"]);
    expect(desk.calls[0].args).toEqual({ options: { defaultPath: "untitled.tsrl", filters: [{ name: "Tessarel document", extensions: ["tsrl"] }] } });

    const b = open();
    expect(await b.files.openFile("/docs/paper.tsrl")).toBe(true);
    expect(b.core.state.doc.eq(a.core.state.doc)).toBe(true);
    expect(b.core.state.doc.child(1).attrs.src).toBe(PIC1);
    expect(b.core.dirty).toBe(false);
    expect(b.files.fileName).toBe("paper.tsrl");
    expect(b.files.recent.map((r) => r.path)).toEqual(["/docs/paper.tsrl"]);
  });

  it("a second save sends only the new picture and says Saved again", async () => {
    const a = open(docOf(p("x"), figure(PIC1)));
    desk.dialogAnswers.push("/docs/two.tsrl");
    await a.files.save();
    a.core.apply(a.core.state.tr.insert(a.core.state.doc.content.size, figure(PIC2)));
    await a.files.save();
    const writes = desk.calls.filter((c) => c.name === "write_tsrl").map((c) => c.args);
    expect(writes).toHaveLength(2);
    expect(Object.values(writes[0].blobs as object)).toEqual([PIC1]);
    expect(Object.values(writes[1].blobs as object)).toEqual([PIC2]);
    expect((writes[1].order as string[]).length).toBe(2);
    expect(a.texts()).toEqual(["Saved two.tsrl", "Saved two.tsrl"]);
    // The file on disk still holds both pictures.
    const b = open();
    await b.files.openFile("/docs/two.tsrl");
    expect(b.core.state.doc.child(2).attrs.src).toBe(PIC2);
    expect(b.core.state.doc.child(1).attrs.src).toBe(PIC1);
  });

  it("keeps a change typed while the file was written unsaved", async () => {
    const a = open(docOf(p("x")));
    await a.files.saveTo("/docs/race.tsrl");
    typeAtEnd(a.core, "y");
    const saving = a.files.save();
    typeAtEnd(a.core, "z");
    await saving;
    expect(a.core.dirty).toBe(true);
  });

  it("a text given with the mark-clean flag opens clean, without one dirty", async () => {
    const text = packFile(docOf(p("given")), []);
    const a = open();
    await a.files.openFile(null, false, text, true);
    expect([a.core.dirty, a.files.filePath]).toEqual([false, null]);
    await a.files.openFile(null, false, text);
    expect(a.core.dirty).toBe(true);
    await a.files.openFile(null, true, { name: "Letter.tsrl", bytes: new TextEncoder().encode(text) });
    expect([a.core.dirty, a.files.fileName]).toEqual([true, "Untitled"]);
    await a.files.openFile(null, false, { name: "Letter.tsrl", bytes: new TextEncoder().encode(text) });
    expect(a.files.fileName).toBe("Letter");
  });
});

describe("what the user sees when it fails", () => {
  const nothingReads: ForeignReaders = {
    formatOf: () => null,
    importNow: async () => {
      throw new Error("not reached");
    },
  };

  it.each<[string, string, string | Uint8Array, ForeignReaders | undefined, string]>([
    ["unreadable JSON", "/d/bad.tsrl", '{"tessarel": 1, "doc": {', undefined, "Could not open bad.tsrl — It is damaged, or not a Tessarel document."],
    ["a file that is not UTF-8", "/d/latin.tsrl", new Uint8Array([0x7b, 0xe9, 0x7d]), undefined, "Could not open latin.tsrl — latin.tsrl is not saved as UTF-8 text, so it cannot be read."],
    // The same bytes under a name holding "json": the kind decides, not the words.
    ["a file that is not UTF-8, named json-notes", "/d/json-notes.tsrl", new Uint8Array([0x7b, 0xe9, 0x7d]), undefined, "Could not open json-notes.tsrl — json-notes.tsrl is not saved as UTF-8 text, so it cannot be read."],
    ["a foreign reader that gives nothing", "/d/notes.odt", "PK", nothingReads, "Could not open notes.odt — It could not be read."],
    ["a format with no reader yet", "/d/notes.odt", "PK", undefined, "Could not open notes.odt — Opening .odt files is not available yet in this version of Tessarel."],
    ["a file that is gone", "/d/gone.tsrl", "", undefined, "Could not open gone.tsrl — That file or folder is not there: it may have been moved, renamed or deleted."],
  ])("%s", async (_what, path, content, readers, shown) => {
    if (!path.includes("gone")) desk.put(path, content);
    const a = open(docOf(p("kept")), readers);
    expect(await a.files.openFile(path)).toBe(false);
    expect(a.notices).toEqual([{ kind: "error", text: shown }]);
    expect(a.core.state.doc.textContent).toBe("kept");
    expect(a.files.recent).toEqual([]);
  });

  it("Show after a save says so when no file manager answers", async () => {
    const a = open(docOf(p("x")));
    await a.files.saveTo("/d/shown.tsrl");
    const reason = "The folder could not be shown: No application is registered as handling this file";
    desk.failing.set("reveal_in_folder", reason);
    a.notices[0].action!.onChoose();
    await vi.waitFor(() => expect(a.notices).toHaveLength(2));
    expect(a.notices[1]).toEqual({ kind: "error", text: reason });
    expect(desk.calls.at(-1)).toEqual({ name: "reveal_in_folder", args: { path: "/d/shown.tsrl" } });
  });

  it("a save that fails says so and leaves the document dirty", async () => {
    const a = open(docOf(p("x")));
    typeAtEnd(a.core, "y");
    desk.failing.set("write_tsrl", "Permission denied (os error 13)");
    expect(await a.files.saveTo("/ro/x.tsrl")).toBe(false);
    expect(a.notices).toEqual([{ kind: "error", text: "Could not save — Permission denied (os error 13)" }]);
    expect([a.core.dirty, a.files.filePath]).toEqual([true, null]);
  });

  it("in a browser, a path opens nothing and Save as downloads the whole file", async () => {
    useFileHost(nativeFrom(undefined));
    const downloads: [string, string][] = [];
    const core = new EditorCore({ doc: docOf(p("x")) });
    const notices: FileNotice[] = [];
    const files = new DocumentFiles(core, { docId: "b", notify: (n) => notices.push(n), recent: new RecentFiles(null), download: (n, t) => downloads.push([n, t]) });
    expect(await files.openFile("/d/a.tsrl")).toBe(false);
    typeAtEnd(core, "y");
    files.nameAs("Essay");
    expect(await files.save()).toBe(true);
    expect(downloads.map(([n]) => n)).toEqual(["Essay.tsrl"]);
    expect(JSON.parse(downloads[0][1]).doc.content[0].content[0].text).toBe("xy");
    expect(core.dirty).toBe(false);
    expect(notices).toEqual([{ kind: "success", text: "Downloaded Essay.tsrl" }]);
  });
});

describe("chapters", () => {
  const child = (path: string) => ({ type: "child", attrs: { path, title: "" } });
  const master = (...children: object[]) => JSON.stringify({ tessarel: 1, doc: { type: "doc", attrs: newBlankDocument().attrs, content: [{ type: "paragraph" }, ...children] }, versions: [], blobs: {} });

  it("fills the chapters from their files, marks a gone or unfit one missing, and names them in one notice", async () => {
    desk.put("/thesis/ch/one.tsrl", packFile(docOf(p("Chapter one")), []));
    desk.put("/thesis/empty.tsrl", JSON.stringify({ type: "doc", content: [] }));
    desk.put("/thesis/bad.tsrl", '{"doc": {"type": "doc", "content": [{"type": "no_such_block"}]}}');
    desk.put("/thesis/main.tsrl", master(child("ch/one.tsrl"), child("gone.tsrl"), child("empty.tsrl"), child(""), child("bad.tsrl")));
    const a = open();
    expect(await a.files.openFile("/thesis/main.tsrl")).toBe(true);
    const states: [string, string, string][] = [];
    a.core.state.doc.forEach((n) => {
      if (n.type.name === "child") states.push([n.attrs.path, n.attrs.state, n.textContent]);
    });
    expect(states).toEqual([
      ["ch/one.tsrl", "read", "Chapter one"],
      ["gone.tsrl", "missing", ""],
      ["empty.tsrl", "empty", ""],
      ["", "missing", ""],
      ["bad.tsrl", "missing", ""],
    ]);
    expect(a.notices).toEqual([{ kind: "info", text: "Chapters that could not be read (2): gone.tsrl, bad.tsrl" }]);
    expect(a.core.dirty).toBe(false);
    // The chapters' content is not written into the master.
    desk.failing.clear();
    await a.files.save();
    expect(desk.text("/thesis/main.tsrl")).not.toContain("Chapter one");
  });

  const statesOf = (doc: PMNode) => {
    const out: [string, string][] = [];
    doc.forEach((n) => {
      if (n.type.name === "child") out.push([n.attrs.path, n.attrs.state]);
    });
    return out;
  };

  it("asks once before reading chapters from other folders, and reads no other kind of file", async () => {
    desk.put("/thesis/ch/one.tsrl", packFile(docOf(p("Chapter one")), []));
    desk.put("/notes/two.tsrl", packFile(docOf(p("Chapter two")), []));
    desk.put("/etc/three.quvex", packFile(docOf(p("Chapter three")), []));
    desk.put("/thesis/plain.txt", "not a chapter");
    desk.put("/thesis/main.tsrl", master(child("ch/one.tsrl"), child("../notes/two.tsrl"), child("/etc/three.quvex"), child("plain.txt")));
    for (const [answer, outside] of [[0, "read"], [1, "missing"], [null, "missing"]] as const) {
      const questions: Question[] = [];
      const a = open(undefined, undefined, async (q) => {
        questions.push(q);
        return answer;
      });
      expect(await a.files.openFile("/thesis/main.tsrl")).toBe(true);
      expect(questions.map((q) => q.message)).toEqual([
        "This document shows chapters from other folders: ../notes/two.tsrl, /etc/three.quvex. Read them only if you know where this document comes from.",
      ]);
      expect(statesOf(a.core.state.doc)).toEqual([
        ["ch/one.tsrl", "read"],
        ["../notes/two.tsrl", outside],
        ["/etc/three.quvex", outside],
        ["plain.txt", "missing"],
      ]);
    }
    // Nothing asked when every chapter is beside its master; none read unasked.
    desk.put("/thesis/near.tsrl", master(child("ch/one.tsrl")));
    const asked: Question[] = [];
    const b = open(undefined, undefined, async (q) => (asked.push(q), 0));
    await b.files.openFile("/thesis/near.tsrl");
    expect(asked).toEqual([]);
    expect(desk.calls.filter((c) => c.name === "read_chapter_file").map((c) => c.args.path)).not.toContain("plain.txt");
  });
});

describe("documents of other formats", () => {
  it("an .odt opens dirty, without a path, named after the file, with its path in the recent list", async () => {
    desk.put("/d/Report.odt", "PK");
    const readers: ForeignReaders = {
      formatOf: () => "odt",
      importNow: async () => ({ doc: docOf(p("From the office")), skipped: [] }),
    };
    const a = open(docOf(p("")), readers);
    expect(await a.files.openFile("/d/Report.odt")).toBe(true);
    expect([a.core.dirty, a.files.filePath, a.files.fileName]).toEqual([true, null, "Report"]);
    expect(a.files.recent.map((r) => r.path)).toEqual(["/d/Report.odt"]);
    expect(a.notices).toEqual([{ kind: "success", text: "Opened Report.odt. Save it to keep it as a Tessarel document." }]);
  });

  it.each<[string, 0 | 1 | null, string | null, Record<string, unknown>]>([
    // LyX's own roman is Latin Modern, which the reader already gives.
    ["the LaTeX look", 0, null, { textLook: "latex", docFace: "modern" }],
    ["the LaTeX look, keeping a face the document names", 0, "\\font_roman \"default\" \"Lora\"", { textLook: "latex", lookFace: false }],
    ["Tessarel's look", 1, null, { textLook: "tessarel", docFace: "modern", lookFace: false }],
    ["nothing (dismissed)", null, null, { textLook: "tessarel", docFace: "modern", lookFace: false }],
  ])("opening a LyX file offers its look; choosing %s", async (_what, answer, header, settings) => {
    desk.put("/d/notes.lyx", lyx(para("Body")).replace("\\end_header", `${header ? header + "\n" : ""}\\end_header`));
    const asked: Question[] = [];
    const a = open(docOf(p("before")), undefined, async (q) => (asked.push(q), answer));
    expect(await a.files.openFile("/d/notes.lyx")).toBe(true);
    expect(asked).toEqual([{
      title: "Open it as the classic editor set it?",
      message: "The LaTeX look keeps LaTeX's spacing, so the pages come closer to the PDF the classic editor made. Tessarel's look is roomier. Either can be changed later in Document › Look.",
      choices: ["The LaTeX look", "Tessarel's look"],
    }]);
    expect(a.core.state.doc.textContent).toBe("Body");
    expect(a.core.state.doc.attrs).toMatchObject(settings);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ["the default face", { docFace: "georgia" }, { textLook: "latex", docFace: "modern", lookFace: true }],
    ["a face of its own", { docFace: "Lora" }, { textLook: "latex", docFace: "Lora", lookFace: false }],
  ])("the LaTeX look of a document with %s", (_what, attrs, settings) => {
    const doc = inLatexLook(schema.nodes.doc.create(attrs, [schema.nodes.paragraph.create(null, schema.text("x"))]));
    expect(doc.attrs).toMatchObject(settings);
    expect(doc.textContent).toBe("x");
  });

  it.each<[string, 0 | 1 | null, string | null]>([
    ["its source", 0, "From the source"],
    ["the PDF", 1, null],
    ["nothing (dismissed)", null, null],
  ])("a PDF with a LyX file beside it asks first; choosing %s", async (_what, answer, text) => {
    desk.put("/d/talk.pdf", "%PDF-1.7");
    desk.put("/d/talk.lyx", lyx(para("From the source")));
    const asked: Question[] = [];
    const a = open(docOf(p("before")), undefined, async (q) => (asked.push(q), answer));
    await a.files.openFile("/d/talk.pdf");
    expect(asked[0]).toEqual({
      title: "Open talk.lyx instead?",
      message: "It is beside this PDF, and keeps its formulas exactly. A PDF keeps only how they look, and they are rebuilt from it piece by piece.",
      choices: ["Open talk.lyx", "Open the PDF"],
    });
    // The LyX file, once chosen, offers its look in turn.
    expect(asked.slice(1).map((q) => q.title)).toEqual(answer === 0 ? ["Open it as the classic editor set it?"] : []);
    expect(a.core.state.doc.textContent).toBe(text ?? "before");
    if (answer === 1) expect(a.texts()).toEqual(["Could not open talk.pdf — Opening .pdf files is not available yet in this version of Tessarel."]);
    if (answer === null) expect(a.notices).toEqual([]);
  });

  const lyx = (body: string, preamble = "") =>
    `#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n${preamble ? `\\begin_preamble\n${preamble}\n\\end_preamble\n` : ""}\\end_header\n\n\\begin_body\n\n${body}\n\\end_body\n\\end_document\n`;
  const para = (text: string) => `\\begin_layout Standard\n${text}\n\\end_layout\n`;
  const include = (name: string) => `\\begin_layout Standard\n\\begin_inset CommandInset include\nLatexCommand input\nfilename "${name}"\n\n\\end_inset\n\n\\end_layout\n`;

  it("a file of macros alone says where they are; Open Macros opens the macro editor", async () => {
    desk.put("/w/defs.lyx", lyx("", "\\newcommand{\\R}{\\mathbb{R}}\n\\newcommand{\\N}{\\mathbb{N}}"));
    const a = open();
    expect(await a.files.openFile("/w/defs.lyx")).toBe(true);
    const told = a.notices.find((n) => n.action?.label === "Open Macros");
    expect(told?.text).toBe("Macro definitions in this file: 2. They are in the Macros card.");
    const before = a.notices.length;
    const opened: unknown[] = [];
    const page = new EventTarget();
    page.addEventListener("tessarel-macros", (e) => opened.push((e as CustomEvent).detail));
    vi.stubGlobal("window", page);
    try {
      told!.action!.onChoose();
    } finally {
      vi.unstubAllGlobals();
    }
    expect(opened).toEqual([{}]);
    expect(a.notices.length).toBe(before);
  });

  it("brings in only the macros of included files, the first definition of a name winning, and finds a misplaced one", async () => {
    desk.put("/w/paper/main.lyx", lyx(para("Body") + include("defs.lyx") + include("old/shared/more.lyx") + include("nowhere.lyx"), "\\newcommand{\\R}{\\mathbb{R}}"));
    desk.put("/w/paper/defs.lyx", lyx(para("Some text") + include("deeper.lyx"), "\\newcommand{\\R}{\\mathbf{R}}\n\\newcommand{\\N}{\\mathbb{N}}"));
    desk.put("/w/paper/deeper.lyx", lyx("", "\\DeclareMathOperator{\\tr}{tr}\n\\newcommand{\\N}{X}"));
    desk.put("/w/shared/more.lyx", lyx("", "\\newcommand{\\Z}{\\mathbb{Z}}"));
    const a = open();
    expect(await a.files.openFile("/w/paper/main.lyx")).toBe(true);
    const macros = a.core.state.doc.firstChild!;
    expect(macros.type.name).toBe("macros");
    expect(macros.attrs.open).toBe(false);
    expect(macros.textContent.split("\n")).toEqual([
      "\\newcommand{\\R}{\\mathbb{R}}", "\\newcommand{\\N}{\\mathbb{N}}", "\\DeclareMathOperator{\\tr}{tr}", "\\newcommand{\\Z}{\\mathbb{Z}}",
    ]);
    expect(macros.attrs.from).toBe("defs.lyx, deeper.lyx, old/shared/more.lyx");
    expect(a.texts()).toEqual([
      "old/shared/more.lyx was not where the document says. Its macros were taken from /w/shared/more.lyx.",
      "This document takes its macros from nowhere.lyx, which could not be found. Choose it to bring them in.",
      "Opened main.lyx. One thing could not come across: An included file (defs.lyx) — only its macros were brought in.",
    ]);
    expect(a.notices[1].action?.label).toBe("Choose nowhere.lyx…");
    expect([a.core.dirty, a.files.fileName]).toEqual([true, "main"]);

    // Choosing the missing file brings its macros in, the block's sources growing by its name.
    desk.put("/elsewhere/nowhere.lyx", lyx("", "\\newcommand{\\Q}{\\mathbb{Q}}\n\\newcommand{\\Z}{Y}"));
    desk.dialogAnswers.push("/elsewhere/nowhere.lyx");
    a.notices[1].action!.onChoose();
    await vi.waitFor(() => expect(a.core.state.doc.firstChild!.attrs.from).toBe("defs.lyx, deeper.lyx, old/shared/more.lyx, nowhere.lyx"));
    const after = a.core.state.doc.firstChild!;
    expect(after.textContent.split("\n").slice(-2)).toEqual(["\\newcommand{\\Z}{\\mathbb{Z}}", "\\newcommand{\\Q}{\\mathbb{Q}}"]);
  });
});

describe("renaming", () => {
  it("renames the file and takes the new path; an empty name is refused", async () => {
    const a = open(docOf(p("x")));
    await a.files.saveTo("/d/old.tsrl");
    expect(await a.files.renameDocument("  ")).toBe(false);
    expect(a.notices.at(-1)).toEqual({ kind: "error", text: "That is not a name." });
    expect(await a.files.renameDocument(" New ")).toBe(true);
    expect(a.files.filePath).toBe("/d/New.tsrl");
    expect(desk.files.has("/d/old.tsrl")).toBe(false);
    expect(a.files.recent.map((r) => r.path)).toEqual(["/d/New.tsrl", "/d/old.tsrl"]);
  });

  it("a document without a file is given a place through the save dialog under that name", async () => {
    const a = open(docOf(p("x")));
    desk.dialogAnswers.push("/d/Draft.tsrl");
    expect(await a.files.renameDocument("Draft")).toBe(true);
    expect(desk.calls[0].args).toMatchObject({ options: { defaultPath: "Draft.tsrl" } });
    expect(a.files.filePath).toBe("/d/Draft.tsrl");
  });
});

describe("importing macros from a file into the document", () => {
  const withBlock = (text: string) => docOf(schema.nodes.macros.create({ open: false }, schema.text(text)), p("x"));
  const blockText = (core: EditorCore) => core.state.doc.firstChild!.textContent;

  it("reads the document's own LaTeX export back as the same definitions", async () => {
    const { documentToLatex } = await import("../export/latex");
    const { userMacrosFixture } = await import("../export/fixtures");
    const fixture = userMacrosFixture();
    desk.put("/w/paper.tex", documentToLatex(fixture));
    const a = open(docOf(fixture.firstChild!, p("x")));
    desk.dialogAnswers.push("/w/paper.tex");
    expect(await a.files.importMacros()).toBe(false);
    expect(a.texts()).toEqual(["Those macros are already defined here"]);
  });

  it("asks about a differing name; Keep both adds the file's under a second name, with the file in from", async () => {
    desk.put("/w/defs.sty", "\\newcommand{\\foo}{b}\n\\newcommand{\\bar}{c}");
    const asked: string[] = [];
    const a = open(withBlock("\\newcommand{\\foo}{a}"));
    Object.assign(a.files, {});
    const files = new DocumentFiles(a.core, {
      docId: "d1", notify: (n) => a.notices.push(n), recent: new RecentFiles(memoryStorage(), () => 1000),
      askMerge: async (plan, file) => { asked.push(`${file}: ${plan.clashes.map((c) => c.mine.name).join()}`); return { clashes: ["both"], twins: [] }; },
    });
    desk.dialogAnswers.push("/w/defs.sty");
    expect(await files.importMacros()).toBe(true);
    expect(asked).toEqual(["defs.sty: foo"]);
    expect(blockText(a.core).split("\n")).toEqual(["\\newcommand{\\foo}{a}", "\\newcommand{\\bar}{c}", "\\newcommand{\\footwo}{b}"]);
    expect(a.core.state.doc.firstChild!.attrs.from).toBe("defs.sty");
    expect(a.texts()).toEqual(["Imported 2 macros from defs.sty"]);
  });

  it("cancelling the question changes nothing; a file without definitions says so", async () => {
    desk.put("/w/defs.sty", "\\newcommand{\\foo}{b}");
    desk.put("/w/none.tex", "no macros % \\newcommand{\\x}{y}");
    const a = open(withBlock("\\newcommand{\\foo}{a}"));
    const files = new DocumentFiles(a.core, { docId: "d1", notify: (n) => a.notices.push(n), recent: new RecentFiles(memoryStorage(), () => 1000), askMerge: async () => null });
    desk.dialogAnswers.push("/w/defs.sty", "/w/none.tex");
    expect(await files.importMacros()).toBe(false);
    expect(blockText(a.core)).toBe("\\newcommand{\\foo}{a}");
    expect(await files.importMacros()).toBe(false);
    expect(a.texts()).toEqual(["No \\newcommand definitions in none.tex"]);
  });
});

describe("importing macros for every document", () => {
  const libraryWith = (source: string) => {
    const lib = new MacroLibraryStore(() => null);
    lib.write({ source, from: "old.sty" });
    return lib;
  };
  const withLibrary = (lib: MacroLibraryStore, askMerge?: DocumentFilesEnv["askMerge"]) => {
    const notices: FileNotice[] = [];
    const files = new DocumentFiles(new EditorCore({ doc: docOf(p("")) }), { docId: "d1", notify: (n) => notices.push(n), recent: new RecentFiles(memoryStorage(), () => 1000), macroLibrary: lib, askMerge });
    return { files, texts: () => notices.map((n) => n.text) };
  };

  it("asks about a \\foo that differs; Keep both adds \\footwo, and the file joins from", async () => {
    const lib = libraryWith("\\newcommand{\\foo}{a}");
    const targets: string[] = [];
    const a = withLibrary(lib, async (_plan, _file, target) => { targets.push(target); return { clashes: ["both"], twins: [] }; });
    desk.put("/w/theirs.sty", "\\newcommand{\\foo}{b}");
    desk.dialogAnswers.push("/w/theirs.sty");
    expect(await a.files.importMacros("every")).toBe(true);
    expect(targets).toEqual(["every"]);
    expect(lib.read()).toEqual({ source: "\\newcommand{\\foo}{a}\n\\newcommand{\\footwo}{b}", from: "old.sty, theirs.sty" });
    expect(a.texts()).toEqual(["1 macros from theirs.sty can be used in every document"]);
  });

  it("nothing new says the list already has them", async () => {
    const lib = libraryWith("\\newcommand{\\foo}{a}");
    const a = withLibrary(lib);
    desk.put("/w/same.tex", "\\newcommand{\\foo}{ a }");
    desk.dialogAnswers.push("/w/same.tex");
    expect(await a.files.importMacros("every")).toBe(false);
    expect(a.texts()).toEqual(["Those macros are already in the list for every document"]);
  });
});
