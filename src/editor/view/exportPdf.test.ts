// @vitest-environment jsdom
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { afterEach, describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { CodedError } from "../native/errors";
import { EXPORT_IN_COLOUR_KEY, exportPdf, screenColour, type PdfExportServices } from "./exportPdf";
import { rememberPages } from "../export/pdfChoices";
import { backToDefaultTheme, builtInThemes, chooseTheme, loadTheme, setFace } from "../theme";
import * as exportSheets from "./exportStyles";
import { inlineKatexFonts, withoutFaceFiles } from "./exportStyles";
import { textFaceFiles } from "../styles/textFaces";

const views: EditorView[] = [];
afterEach(() => views.splice(0).forEach((v) => v.destroy()));

function viewOf(title: string | null): EditorView {
  const blocks = [
    ...(title ? [schema.nodes.paragraph.create({ layout: "Title" }, schema.text(title))] : []),
    schema.nodes.paragraph.create(null, schema.text("שלום and hello")),
  ];
  const view = new EditorView(document.body.appendChild(document.createElement("div")), {
    state: EditorState.create({ doc: schema.nodes.doc.create(null, blocks) }),
  });
  views.push(view);
  return view;
}

/// Services whose native side answers `answer` (or rejects with it) and that record what they were asked.
function services(answer: unknown, reject = false) {
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  const told: { kind: string; text: string; action?: string }[] = [];
  const missing: unknown[] = [];
  const s: PdfExportServices = {
    native: {
      isDesktop: true,
      invoke: (async (name: string, args: Record<string, unknown>) => {
        calls.push({ name, args });
        if (reject) throw answer;
        return answer;
      }) as PdfExportServices["native"]["invoke"],
    },
    notify: (kind, text, action) => void told.push(action ? { kind, text, action: action.label } : { kind, text }),
    pickSavePath: async (suggested) => `/home/u/${suggested}`,
    tellIfProgramMissing: (e) => {
      if (!(e instanceof CodedError) || e.code !== "program_missing") return false;
      missing.push(e);
      return true;
    },
  };
  return { s, calls, told, missing };
}

describe("exportPdf", () => {
  // The dialog once opened in the program's working folder: it opens beside
  // the document, and a bare name (a document never saved) opens in the home
  // folder on the native side.
  it.each([
    ["a saved document", { fileName: "paper.tsrl", filePath: "/home/u/papers/paper.tsrl" }, "/home/u/papers/paper.pdf"],
    ["a document never saved", { fileName: "Untitled", filePath: null }, "Untitled.pdf"],
  ])("the save dialog for %s suggests %j", async (_what, file, suggested) => {
    const { s } = services(null);
    let asked: string | null = null;
    s.pickSavePath = async (path) => ((asked = path), null);
    expect(await exportPdf({ view: viewOf("On Export"), ...file }, s)).toBe(false);
    expect(asked).toBe(suggested);
  });

  it("hands the export page and the chosen place to the native side, and offers to open the PDF", async () => {
    const { s, calls, told } = services(null);
    expect(await exportPdf({ view: viewOf("On Export"), fileName: "paper.tsrl" }, s)).toBe(true);
    expect(calls.map((c) => c.name)).toEqual(["export_pdf"]);
    const { html, dest, pages } = calls[0].args as { html: string; dest: string; pages: string | null };
    expect(dest).toBe("/home/u/paper.pdf");
    expect(pages).toBeNull();
    expect(html).toContain("<title>On Export</title>");
    expect(html).toContain("שלום and hello");
    expect(told).toEqual([
      { kind: "info", text: "Rendering PDF…" },
      { kind: "success", text: "Exported paper.pdf", action: "Open" },
    ]);
  });

  it("titles a document without a title paragraph by the save name, escaped", async () => {
    const { s, calls } = services(null);
    s.pickSavePath = async () => "/home/u/a <b> & c.pdf";
    await exportPdf({ view: viewOf(null), fileName: null }, s);
    expect((calls[0].args as { html: string }).html).toContain("<title>a &lt;b&gt; &amp; c</title>");
  });

  it("a missing browser becomes the offer to install one; any other failure is told in full", async () => {
    const noBrowser = new CodedError("program_missing", "Chromium or Google Chrome is required for PDF export. Please install one.");
    const one = services(noBrowser, true);
    expect(await exportPdf({ view: viewOf(null), fileName: null }, one.s)).toBe(false);
    expect(one.missing).toEqual([noBrowser]);
    expect(one.told).toEqual([{ kind: "info", text: "Rendering PDF…" }]);

    const exited = new CodedError("failed", "/usr/bin/chromium exited 3 without writing the file.\nand reported: no");
    const two = services(exited, true);
    expect(await exportPdf({ view: viewOf(null), fileName: null }, two.s)).toBe(false);
    expect(two.told.at(-1)).toEqual({ kind: "error", text: `PDF export failed — ${exited.message}` });
  });

  it("a page selection that does not fit stops before the save dialog", async () => {
    const { s, calls, told } = services(null);
    let asked = false;
    s.pickSavePath = async () => ((asked = true), "/x.pdf");
    expect(await exportPdf({ view: viewOf(null), fileName: null, pages: "2" }, s)).toBe(false);
    expect(told).toEqual([{ kind: "error", text: "That leaves no pages — the document has 1." }]);
    expect(asked).toBe(false);
    expect(calls).toEqual([]);
  });

  it("keeps the pages remembered for the document, and says when they no longer fit", async () => {
    const view = viewOf(null);
    rememberPages(view, " 2 ");
    const first = services(null);
    expect(await exportPdf({ view, fileName: null }, first.s)).toBe(false);
    expect(first.told).toEqual([
      { kind: "error", text: "The pages kept for this document, “2”, no longer fit: That leaves no pages — the document has 1. Change them under Export PDF." },
    ]);
    rememberPages(view, "1");
    const second = services(null);
    expect(await exportPdf({ view, fileName: null }, second.s)).toBe(true);
    expect((second.calls[0].args as { pages: string | null }).pages).toBe("1");
    // Pages given for one export win over those remembered.
    const third = services(null);
    expect(await exportPdf({ view, fileName: null, pages: "" }, third.s)).toBe(true);
    expect((third.calls[0].args as { pages: string | null }).pages).toBeNull();
  });
});

describe("the export in the colours on screen", () => {
  it("carries the theme's face and its tokens from the body", async () => {
    loadTheme();
    chooseTheme(builtInThemes.find((t) => t.id === "sepia")!);
    setFace("dark");
    await new Promise((r) => requestAnimationFrame(r));
    localStorage.setItem(EXPORT_IN_COLOUR_KEY, "on");
    try {
      const colour = screenColour()!;
      expect([colour.theme, colour.paper]).toEqual(["dark", "#493f2b"]);
      expect(colour.style).toContain("--paper: #493f2b;");
      expect(colour.style).toContain("--bg: #2d2618;");
      localStorage.setItem(EXPORT_IN_COLOUR_KEY, "off");
      expect(screenColour()).toBeNull();
    } finally {
      localStorage.clear();
      backToDefaultTheme();
      setFace("light");
      await new Promise((r) => requestAnimationFrame(r));
    }
  });
});

describe("the export's style texts", () => {
  const katex = join(__dirname, "../../../node_modules/katex/dist");
  it("every face of the formula library's sheet becomes its one WOFF2 file", () => {
    const sheet = readFileSync(join(katex, "katex.min.css"), "utf8");
    const files = readdirSync(join(katex, "fonts")).filter((f) => f.endsWith(".woff2"));
    const urls = new Map(files.map((f) => [f, `data:font/woff2;base64,${f}`]));
    const inlined = inlineKatexFonts(sheet, urls);
    const faces = inlined.match(/@font-face\{[^}]*\}/g) ?? [];
    expect(faces).toHaveLength(files.length);
    for (const face of faces) expect(face).toMatch(/src:url\(data:font\/woff2;base64,KaTeX_[\w-]+\.woff2\) format\("woff2"\)\}$/);
    expect(inlined).not.toMatch(/url\(fonts\//);
  });

  it("a face whose file is not there keeps its own sources", () => {
    const sheet = '@font-face{font-family:X;src:url(fonts/X.woff2) format("woff2"),url(fonts/X.woff) format("woff")}';
    expect(inlineKatexFonts(sheet, new Map())).toBe(sheet);
  });

  it("faces that name a file by address leave the sheet; inlined and local ones stay", () => {
    const sheet = [
      '@font-face { font-family: "D"; src: url("/fonts/d.ttf") format("truetype"); }',
      "@font-face { font-family: L; src: local(Arial); }",
      '@font-face { font-family: I; src: url("data:font/woff2;base64,AA"); }',
      ".a { color: red; }",
    ].join("\n");
    expect(withoutFaceFiles(sheet)).toBe([sheet.split("\n")[1], sheet.split("\n")[2], sheet.split("\n")[3]].join("\n"));
  });

  it("the printed page carries every file of the shipped text face and names no file outside itself", () => {
    const { katexCss, facesCss, tokensCss, appCss, editorCss } = exportSheets;
    const faces = facesCss.split("\n");
    expect(faces).toHaveLength(textFaceFiles.length);
    for (const [i, f] of textFaceFiles.entries()) {
      expect(faces[i]).toContain(`font-family: 'Gelasio'; src: url(data:font/woff2;base64,`);
      expect(faces[i]).toContain(`font-weight: ${f.weight}; font-style: ${f.italic ? "italic" : "normal"}; unicode-range: ${f.range};`);
    }
    const addresses = [katexCss, facesCss, tokensCss, appCss, editorCss].flatMap((sheet) => [...sheet.matchAll(/url\(\s*["']?([^"')]*)/g)].map((m) => m[1]));
    expect(addresses.filter((a) => !a.startsWith("data:"))).toEqual([]);
  });
});
