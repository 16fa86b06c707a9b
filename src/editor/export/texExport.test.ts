import { describe, expect, it, vi } from "vitest";
import { doc, p, schema } from "./fixtures";
import { CodedError } from "../native/errors";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { pictureFileName } from "./figures";
import { copyAsLatex, exportTex, exportTexPdf, leftOutNotice, type ExportServices } from "./texExport";

function services(overrides: Partial<ExportServices> & { desktop?: boolean; answer?: (name: string) => Promise<unknown> } = {}) {
  const notices: [string, string][] = [];
  const calls: [string, Record<string, unknown>][] = [];
  const s: ExportServices = {
    native: {
      isDesktop: overrides.desktop ?? true,
      invoke: (async (name: string, args: Record<string, unknown> = {}) => {
        calls.push([name, args]);
        return overrides.answer ? overrides.answer(name) : null;
      }) as ExportServices["native"]["invoke"],
    },
    notify: (kind, text) => void notices.push([kind, text]),
    saveDialog: async () => "/home/me/out/report.pdf",
    tellIfProgramMissing: () => false,
    offerDesktop: vi.fn(),
    writeClipboard: async () => {},
    download: vi.fn(),
    ...overrides,
  };
  return { s, notices, calls };
}

const d = doc([p("Hello")]);

describe("export PDF through LaTeX", () => {
  it("compiles document.tex to the chosen place and says so", async () => {
    const { s, notices, calls } = services();
    await exportTexPdf(d, "report.tsrl", s);
    expect(calls[0][0]).toBe("compile_tex_pdf");
    expect(calls[0][1].main).toBe("document.tex");
    expect(calls[0][1].dest).toBe("/home/me/out/report.pdf");
    expect((calls[0][1].files as { name: string; text: string }[])[0].text).toContain("\\begin{document}");
    expect(notices).toEqual([["info", "Setting it with LaTeX…"], ["success", "Saved report.pdf, set by LaTeX"]]);
  });

  it("shows LaTeX's words when it fails, unless a missing program is offered", async () => {
    const failing = services({ answer: async () => Promise.reject("LaTeX stopped: ! Undefined control sequence.") });
    await exportTexPdf(d, null, failing.s);
    expect(failing.notices[1]).toEqual(["error", "LaTeX could not set it — LaTeX stopped: ! Undefined control sequence."]);
    const missing = services({ answer: async () => Promise.reject("XeLaTeX is needed"), tellIfProgramMissing: () => true });
    await exportTexPdf(d, null, missing.s);
    expect(missing.notices).toHaveLength(1);
  });

  it("stops a running compilation from its notice, keeping the earlier PDF", async () => {
    const notices: [string, string][] = [];
    const calls: string[] = [];
    let cancel: (() => void) | undefined;
    let fail: (e: unknown) => void = () => {};
    const s: ExportServices = {
      ...services().s,
      native: {
        isDesktop: true,
        invoke: (async (name: string, args: Record<string, unknown> = {}) => {
          calls.push(`${name} ${JSON.stringify(args.event ?? args.main)}`);
          if (name === "compile_tex_pdf") return new Promise((_, reject) => (fail = reject));
          if (name === "stop_generating") fail(new Error("The export was cancelled."));
          return null;
        }) as ExportServices["native"]["invoke"],
      },
      notify: (kind, text, action) => {
        notices.push([kind, text]);
        if (action?.label === "Cancel") cancel = action.run;
      },
    };
    const done = exportTexPdf(d, "report.tsrl", s);
    await vi.waitFor(() => expect(cancel).toBeDefined());
    cancel!();
    await done;
    expect(calls).toEqual(['compile_tex_pdf "document.tex"', 'stop_generating "compile_tex_pdf"']);
    expect(notices).toEqual([["info", "Setting it with LaTeX…"], ["info", "The export was cancelled."]]);
  });

  it("tells a missing XeLaTeX with the page's own offer", async () => {
    const { tellIfProgramMissing: _stand, ...rest } = services().s;
    const notices: [string, string][] = [];
    const s: ExportServices = {
      ...rest,
      native: { isDesktop: true, invoke: (async () => Promise.reject(new CodedError("program_missing", "XeLaTeX is needed for a PDF through LaTeX, and it is not installed.", undefined, "xelatex"))) as ExportServices["native"]["invoke"] },
      notify: (kind, text) => void notices.push([kind, text]),
    };
    let shown: readonly Toast[] = [];
    const stop = onToasts((l) => (shown = l));
    await exportTexPdf(d, null, s);
    expect(notices).toEqual([["info", "Setting it with LaTeX…"]]);
    expect(shown.map((n) => [n.kind, n.text])).toEqual([["info", "A PDF through LaTeX needs TeX Live, which is not installed on this computer."]]);
    shown.forEach((n) => dismissToast(n.id));
    stop();
  });

  it("offers the desktop app in a browser", async () => {
    const { s, calls } = services({ desktop: false });
    await exportTexPdf(d, null, s);
    expect(s.offerDesktop).toHaveBeenCalledWith("This works with files on your computer, which the desktop app can reach.");
    expect(calls).toHaveLength(0);
  });
});

describe("export LaTeX", () => {
  it("writes the source where the user chose", async () => {
    const { s, notices, calls } = services({ saveDialog: async () => "/x/paper.tex" });
    await exportTex(d, "paper.tsrl", s);
    expect(calls[0][0]).toBe("write_text_file");
    expect(calls[0][1].path).toBe("/x/paper.tex");
    expect(notices).toEqual([["success", "Exported paper.tex"]]);
  });

  it("downloads it in a browser", async () => {
    const { s, notices } = services({ desktop: false });
    await exportTex(d, "paper.tsrl", s);
    expect(s.download).toHaveBeenCalledWith("paper.tex", expect.stringContaining("\\documentclass"), "application/x-tex");
    expect(notices).toEqual([["success", "Downloaded paper.tex"]]);
  });
});

describe("pictures in the LaTeX", () => {
  const svg = "data:image/svg+xml;base64,PHN2Zz4=";
  const svgFile = pictureFileName("drawing.svg", svg, "png");
  const png = "data:image/png;base64,iVBORw0KGgo=";
  const jpeg = "data:image/jpeg;base64,/9j/4AAQ";
  const fig = (attrs: Record<string, unknown>) => schema.nodes.figure.create({ name: "a.png", ...attrs }, schema.nodes.caption.create(null, schema.text("Cap")));
  const pictured = doc([
    fig({ src: png }),
    fig({ src: jpeg, wrap: "l" }),
    fig({ src: jpeg }),
    fig({ src: png, width: 40 }),
    fig({ src: svg, name: "drawing.svg" }),
    fig({ src: "data:image/gif;base64,R0lGODlh" }),
  ]);
  // What the page's canvas would give for the SVG.
  const drawn = "data:image/png;base64,ZHJhd24=";
  const drawSvg = async (url: string) => (url === svg ? drawn : Promise.reject(new Error("not the SVG")));

  it("ships each PNG or JPEG once, an SVG drawn to PNG, a figure set to a side with no text to run beside it as an ordinary one, and leaves out a GIF", async () => {
    const { s, notices, calls } = services({ drawSvg });
    await exportTexPdf(pictured, "report.tsrl", s);
    const files = calls[0][1].files as { name: string; text?: string; data_url?: string }[];
    expect(files.map((f) => [f.name, f.data_url ?? null])).toEqual([["document.tex", null], ["a-1kugpcf.png", png], ["a-iosnay.jpg", jpeg], [svgFile, drawn]]);
    expect(files[0].text).toContain(`\\includegraphics{${svgFile}}`);
    const source = files[0].text!;
    expect(source).toContain("\\usepackage[export,pgf]{adjustbox}");
    expect(source.match(/\\includegraphics\{a-1kugpcf\.png\}/g)).toHaveLength(2);
    expect(source.match(/\\includegraphics\{a-iosnay\.jpg\}/g)).toHaveLength(2);
    expect(source).toContain("\\adjustbox{width=0.4\\columnwidth,max totalheight=0.85\\textheight}{\\includegraphics{a-1kugpcf.png}}");
    expect(notices.at(-1)).toEqual(["info", "The LaTeX leaves out what this version cannot write yet: a figure."]);
  });

  it("writes the pictures beside the exported source, named after it, before the source", async () => {
    const { s, calls } = services({ saveDialog: async () => "/x/Notes.tex", drawSvg });
    await exportTex(pictured, "Notes.tsrl", s);
    expect(calls.map(([name, a]) => [name, a.path])).toEqual([["write_data_url", "/x/Notes-a-1kugpcf.png"], ["write_data_url", "/x/Notes-a-iosnay.jpg"], ["write_data_url", `/x/Notes-${svgFile}`], ["write_text_file", "/x/Notes.tex"]]);
    expect(calls[0][1].dataUrl).toBe(png);
    expect(calls[2][1].dataUrl).toBe(drawn);
    expect(calls[3][1].contents).toContain("\\includegraphics{Notes-a-iosnay.jpg}");
  });

  it("tells a browser's download that its pictures stay behind", async () => {
    const { s, notices } = services({ desktop: false });
    await exportTex(pictured, "Notes.tsrl", s);
    expect(notices).toEqual([
      ["info", "Downloaded Notes.tex without its 3 pictures — a page can hand out only one file."],
      ["info", "The LaTeX leaves out what this version cannot write yet: a figure."],
    ]);
  });

  it("says what stopped a picture from being written, and writes no source then", async () => {
    const { s, notices, calls } = services({ saveDialog: async () => "/x/Notes.tex", drawSvg, answer: async (name) => (name === "write_data_url" ? Promise.reject("That file is already there.") : null) });
    await exportTex(pictured, "Notes.tsrl", s);
    expect(calls.map(([name]) => name)).toEqual(["write_data_url"]);
    expect(notices).toEqual([["error", "Could not export — That file is already there."]]);
  });

  it.each([
    ["Export PDF through LaTeX", (s: ExportServices) => exportTexPdf(pictured, "a.tsrl", s), "LaTeX could not set it — ", ""],
    // The exported source's pictures are named after it.
    ["Export LaTeX", (s: ExportServices) => exportTex(pictured, "a.tsrl", s), "Could not export — ", "a-"],
  ] as const)("%s names an SVG it could not draw, and sends or writes nothing", async (_name, run, says, prefix) => {
    const { s, notices, calls } = services({ saveDialog: async () => "/x/a.out", drawSvg: async () => Promise.reject(new Error("tainted")) });
    await run(s);
    expect(calls).toEqual([]);
    expect(notices).toEqual([["error", `${says}The picture ${prefix}${svgFile} could not be drawn for LaTeX.`]]);
  });
});

describe("copy as LaTeX", () => {
  it.each([
    ["a selection", 2, 4, "success", "The selection is on the clipboard as LaTeX."],
    ["nothing selected", 1, 1, "success", "The document is on the clipboard as LaTeX."],
  ])("%s", async (_n, from, to, kind, message) => {
    const { s, notices } = services();
    await copyAsLatex(d, from, to, s);
    expect(notices).toEqual([[kind, message]]);
  });

  it("tells when the clipboard refuses and when there is nothing", async () => {
    const refused = services({ writeClipboard: async () => Promise.reject(new Error("no")) });
    await copyAsLatex(d, 2, 4, refused.s);
    expect(refused.notices).toEqual([["error", "The clipboard refused it."]]);
    const empty = services();
    const blank = doc([p(""), p("")]);
    await copyAsLatex(blank, 0, blank.content.size, empty.s);
    expect(empty.notices).toEqual([["info", "There is nothing to copy."]]);
  });
});

describe("telling what the LaTeX left out", () => {
  const n = schema.nodes;
  const withBlocks = doc([
    p("Text."),
    n.figure.create({ name: "a.png" }, n.caption.create()),
    n.figure.create({ name: "b.png" }, n.caption.create()),
    // Raw TeX written for another package's rows cannot stand in a cell.
    n.table.create(null, n.table_row.create(null, n.table_cell.create(null, n.ert.create(null, schema.text("\\caption*{Raw}\\\\"))))),
  ]);
  const said = "The LaTeX leaves out what this version cannot write yet: 2 figures and a table.";

  it.each([
    ["Export PDF through LaTeX", (s: ExportServices) => exportTexPdf(withBlocks, "a.tsrl", s), "/x/a.pdf", ["info", "Setting it with LaTeX…"], ["success", "Saved a.pdf, set by LaTeX"]],
    ["Export LaTeX", (s: ExportServices) => exportTex(withBlocks, "a.tsrl", s), "/x/a.tex", null, ["success", "Exported a.tex"]],
  ] as const)("%s says so after its own notice", async (_name, run, path, first, done) => {
    const { s, notices } = services({ saveDialog: async () => path });
    await run(s);
    expect(notices).toEqual([...(first ? [first] : []), done, ["info", said]]);
  });

  it("says it after a failed compile too, where it may be the reason", async () => {
    const nothing = "LaTeX set no page: nothing in the document prints, so there is no PDF.";
    const { s, notices } = services({ saveDialog: async () => "/x/a.pdf", answer: async () => { throw new Error(nothing); } });
    await exportTexPdf(withBlocks, "a.tsrl", s);
    expect(notices).toEqual([["info", "Setting it with LaTeX…"], ["error", `LaTeX could not set it — ${nothing}`], ["info", said]]);
  });

  it("says it in a browser download too, and says nothing when nothing was left out", async () => {
    const browser = services({ desktop: false });
    await exportTex(withBlocks, "a.tsrl", browser.s);
    expect(browser.notices).toEqual([["success", "Downloaded a.tex"], ["info", said]]);
    const whole = services({ saveDialog: async () => "/x/b.tex" });
    await exportTex(d, "b.tsrl", whole.s);
    expect(whole.notices).toEqual([["success", "Exported b.tex"]]);
  });

  it.each([
    [[{ node: "box", one: "a box", many: "boxes", count: 1 }], "The LaTeX leaves out what this version cannot write yet: a box."],
    [
      [
        { node: "table", one: "a table", many: "tables", count: 3 },
        { node: "code_block", one: "a program", many: "programs", count: 1 },
        { node: "box", one: "a box", many: "boxes", count: 2 },
      ],
      "The LaTeX leaves out what this version cannot write yet: 3 tables, a program and 2 boxes.",
    ],
  ])("names every kind once, with its count: %#", (leftOut, sentence) => expect(leftOutNotice(leftOut)).toBe(sentence));
});
