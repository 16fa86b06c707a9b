/// <reference types="vite/client" />
/// The style sheets of the exported page, as texts: loaded on demand (the
/// export imports this module the first time it runs, and it becomes a file
/// of its own in the build), kept for the rest of the run.
///
/// `katexCss` is the formula library's sheet with each of its faces pointing
/// at its WOFF2 file inlined as a data URL, and `facesCss` the rules of the
/// text faces the application ships, their files inlined the same way, so
/// the printed page needs neither network nor a folder beside it and draws
/// from the files the window draws from; the other three are the same
/// sources as the running interface's compiled sheet (the formulas' sheet
/// with the document's).
import katexSheet from "katex/dist/katex.min.css?raw";
import tokens from "../styles/tokens.css?raw";
import interfaceSheet from "../styles/interface.css?raw";
import editingViewSheet from "prosemirror-view/style/prosemirror.css?raw";
import viewSheet from "./view.css?raw";
import documentSheet from "./sheet.css?raw";
import formulaSheet from "../mathcore/surface/mathCore.css?raw";
import { lightDrawingCss } from "../mathcore/surface/drawingRoot";
import { textFaceRules } from "../styles/textFaces";

// Each face's WOFF2 file as a data URL, by file name ("KaTeX_AMS-Regular.woff2").
const woff2 = import.meta.glob<string>("../../../node_modules/katex/dist/fonts/*.woff2", {
  query: "?inline",
  import: "default",
  eager: true,
});

const fontUrls = new Map(Object.entries(woff2).map(([path, url]) => [path.slice(path.lastIndexOf("/") + 1), url]));

/// The face sources of the library's sheet, each "url(fonts/X.woff2)
/// format("woff2"),url(…woff) format("woff"),url(…ttf) format("truetype")"
/// made the one inlined WOFF2 file. A face whose file is not found keeps its
/// sources, so the sheet is never silently without a face.
export function inlineKatexFonts(sheet: string, urls: ReadonlyMap<string, string>): string {
  return sheet.replace(/src:\s*url\((?:["']?)fonts\/([^)"']+\.woff2)(?:["']?)\)\s*format\(["']woff2["']\)[^;}]*/g, (whole, file: string) => {
    const url = urls.get(file);
    return url ? `src:url(${url}) format("woff2")` : whole;
  });
}

/** The formula library's sheet with its 20 faces inlined as WOFF2 data URLs. */
export const katexCss: string = inlineKatexFonts(katexSheet, fontUrls);

// Each file of the shipped text faces as a data URL, by file name.
const textFaceUrls = new Map(
  Object.entries(
    import.meta.glob<string>("../../../node_modules/@fontsource/gelasio/files/*.woff2", {
      query: "?inline",
      import: "default",
      eager: true,
    }),
  ).map(([path, url]) => [path.slice(path.lastIndexOf("/") + 1), url]),
);

/** The shipped text faces, their files inlined as WOFF2 data URLs. */
export const facesCss: string = textFaceRules((file) => textFaceUrls.get(file));
/// The sheet without the font faces that name a file by its address: the
/// printed page has no folder beside it, and a face it cannot load would
/// only hold the print back. Faces inlined as data URLs and local faces stay.
export function withoutFaceFiles(sheet: string): string {
  return sheet.replace(/@font-face\s*\{[^}]*url\(\s*(?!["']?data:)[^}]*\}\s*/g, "");
}

/** The tokens sheet. */
export const tokensCss: string = withoutFaceFiles(tokens);
/// The editing view's own sheet for the printed page, whose page element
/// no longer carries the view's class: the text rules the screen's page has
/// through it (white space kept as typed, no ligatures, long words broken)
/// decide where the lines break, and a page printed without them breaks
/// elsewhere (a preamble's lines run together, "fi" takes less room).
export function forPrintedPage(sheet: string): string {
  return sheet.replace(/\.ProseMirror(?![\w-])/g, ".page");
}

/** The interface sheet, with the editing view's between it and the view's, as the window loads them. */
export const appCss: string = `${interfaceSheet}\n${forPrintedPage(editingViewSheet)}\n${viewSheet}`;
/** The document sheet, with the formulas' own and their drawings' (which
 * the printed page holds as light children). */
export const editorCss: string = `${documentSheet}\n${formulaSheet}\n${lightDrawingCss}`;
