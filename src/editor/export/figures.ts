/// Figures as LaTeX floats. A drawing's TikZ is set in a box that is then
/// scaled to the figure's share of the column (or to 0.85 of the text
/// height when that is taller); a picture (PNG, JPEG or PDF, or an SVG the
/// page draws to PNG) goes in as a file of the compilation, cut, turned, mirrored or stretched as the page
/// draws it; the caption and label follow, so a reference to the figure
/// prints its number; a figure the page lets text run beside is a
/// wrapfigure. Graphs and pictures in other formats are not written yet:
/// the caller leaves them out and says so.
import type { Node as PMNode } from "prosemirror-model";
import { normaliseFigureEdit, trimOf, type FigureEdit } from "../document/figureEdit";
import { captionLine, captionPieces } from "./captions";
import type { Pass } from "./pass";
import { clearsWrap, wrapOf, wrapOpening } from "./wrapped";
import { isSvgDataUrl, svgText } from "./svgPictures";

/// The picture formats XeLaTeX takes, by the data URL's type, with the file
/// name's extension.
/// An SVG is shipped as the PNG the page draws of it.
const pictureTypes: Readonly<Record<string, string>> = { "image/png": "png", "image/jpeg": "jpg", "image/jpg": "jpg", "application/pdf": "pdf", "image/svg+xml": "png" };

/// The extension of a figure's picture when the export can ship it, else null.
export function pictureExtension(node: PMNode): string | null {
  const a = node.attrs;
  if (a.drawing || a.tikz || a.graph) return null;
  const src = String(a.src ?? "");
  if (isSvgDataUrl(src)) return "png";
  const m = /^data:([a-z/+.-]+);base64,/i.exec(src);
  return m ? pictureTypes[m[1].toLowerCase()] ?? null : null;
}

/// The name a picture is shipped under: its own name without its
/// extension, every run of characters other than ASCII letters, digits,
/// "_" and "-" made one "-", with no "-" at either end, at most 40
/// characters ("image" when nothing is left), then "-", a hash of its data
/// in base 36 (so two pictures of one name are two files, and one picture
/// used twice is one), and its extension. No name can leave the folder.
export function pictureFileName(name: string, dataUrl: string, ext: string): string {
  const stem = name.replace(/\.[^./\\]*$/, "").replace(/[^A-Za-z0-9_-]+/g, "-").replace(/^-+|-+$/g, "").slice(0, 40) || "image";
  let h = 0;
  for (let i = 0; i < dataUrl.length; i++) h = (Math.imul(h, 31) + dataUrl.charCodeAt(i)) >>> 0;
  return `${stem}-${h.toString(36)}.${ext}`;
}

/// Whether a figure is a picture whose data cannot be read: not a data URL
/// of a picture, or one whose base64 is broken. It is left out, named.
export function unreadablePicture(node: PMNode): boolean {
  const a = node.attrs;
  if (a.drawing || a.tikz || a.drawnTikz || a.graph) return false;
  const src = String(a.src ?? "");
  if (!src.startsWith("data:")) return false;
  // An SVG may be written out as text rather than base64.
  if (isSvgDataUrl(src) && !/^data:[^,]*;base64,/i.test(src)) return svgText(src) === null || !/<svg\b/i.test(svgText(src)!);
  const m = /^data:([a-z0-9/+.-]+);base64,(.*)$/is.exec(src);
  if (!m) return true;
  const data = m[2].replace(/\s+/g, "");
  return data === "" || data.length % 4 === 1 || !/^[A-Za-z0-9+/]*={0,2}$/.test(data);
}

/// Whether the figure is written as a picture file.
export function writesPicture(node: PMNode): boolean {
  return pictureExtension(node) !== null;
}

/// Whether the export writes this figure as a TikZ drawing: one with code.
export function writesDrawing(node: PMNode): boolean {
  return drawingCode(node) !== "" && !node.attrs.graph;
}

/// Whether the export writes this figure at all: a drawing or a picture.
export function writesFigure(node: PMNode): boolean {
  return writesDrawing(node) || writesPicture(node);
}

function drawingCode(node: PMNode): string {
  const drawn = typeof node.attrs.drawnTikz === "string" ? node.attrs.drawnTikz : "";
  return (drawn || String(node.attrs.tikz ?? "")).trim();
}

/// The figure a picture or drawing is written as; `caption` is its
/// caption's inline LaTeX, `file` the name its picture is shipped under (a
/// drawing has none). Inside a box nothing floats: the figure is a centred
/// block captioned by `\captionof`.
export function figureToLatex(node: PMNode, caption: string, pass: Pass, file: string | null = null): string {
  const width = Math.max(1, Math.min(100, Number(node.attrs.width) || 60)) / 100;
  const content: string[] = [];
  if (file !== null) {
    const edit = normaliseFigureEdit(node.attrs.edit);
    const stretch = !edit && typeof node.attrs.ratio === "number" && node.attrs.ratio > 0 ? Math.round(node.attrs.ratio * 1000) / 1000 : null;
    const picture = editedPictureLatex({ file, edit, width: `${width}\\columnwidth`, height: stretch ? `${Math.round(width * stretch * 1000) / 1000}\\columnwidth` : undefined, maxHeight: "0.85\\textheight" });
    // A picture is no text: in right-to-left text it would be set from the right, mirrored in place.
    content.push("  " + (pass.rtl ? `\\LR{${picture}}` : picture));
  } else {
    content.push("  \\begin{lrbox}{\\tessareldrawingbox}%");
    content.push("    {\\fontsize{10}{12}\\selectfont\\setlength{\\fboxsep}{2pt}\\setlength{\\fboxrule}{0pt}\\fbox{%");
    for (const line of drawingCode(node).split("\n")) content.push("    " + line);
    content.push("    }}");
    content.push(`  \\end{lrbox}\\tessareldrawingfit{${width}\\columnwidth}{0.85\\textheight}`);
  }
  if (pass.boxDepth > 0) {
    const line = captionLine(node, "figure", caption, pass, "captionof");
    return ["{\\centering", ...content, ...(line ? ["  " + line] : []), "\\par}"].join("\n");
  }
  const wrap = wrapOf(node, pass);
  if (wrap) {
    pass.needs.add("wrap");
    // What the caption sets up must outlast the box wrapfig measures the figure in.
    const pieces = captionPieces(node, "figure", caption, pass);
    const line = pieces ? `${pieces.before ? `\\tessarelwrapafter{${pieces.before}}` : ""}${pieces.body}${pieces.after}` : "";
    return [...wrapOpening(wrap), `\\begin{wrapfigure}{${wrap.side}}{0pt}`, "  \\centering", ...content, ...(line ? ["  " + line] : []), "\\end{wrapfigure}"].join("\n");
  }
  const line = captionLine(node, "figure", caption, pass);
  return [...(clearsWrap(pass) ? ["\\tessarelwrapclear"] : []), `\\begin{figure}[${node.attrs.placement === "here" ? "H" : "htbp"}]`, "  \\centering", ...content, ...(line ? ["  " + line] : []), "\\end{figure}"].join("\n");
}

/// The preamble lines drawings need: the box a drawing is set in and the
/// command that scales it to fit.
export const drawingPreamble = [
  "% A drawing or a graph held within the page.",
  "\\newsavebox{\\tessareldrawingbox}",
  "\\newcommand{\\tessareldrawingfit}[2]{%",
  "  \\ifdim\\wd\\tessareldrawingbox=0pt\\usebox{\\tessareldrawingbox}\\else",
  "    \\ifdim\\dimexpr(\\ht\\tessareldrawingbox+\\dp\\tessareldrawingbox)*\\number\\dimexpr#1\\relax/\\number\\wd\\tessareldrawingbox\\relax>#2\\relax",
  "      \\resizebox{!}{#2}{\\usebox{\\tessareldrawingbox}}%",
  "    \\else\\resizebox{#1}{!}{\\usebox{\\tessareldrawingbox}}\\fi",
  "  \\fi}",
];

/// A picture as LaTeX sets it, cut, turned and mirrored as its edit says,
/// through `\adjustbox` (package adjustbox, with graphicx): the crop as a
/// `trim` of the unturned picture with `clip`, the turn as an `angle`
/// (clockwise, so negative), then the `width` given (a LaTeX length such as
/// "0.6\linewidth"), the `height` of a stretched picture and, when
/// `maxHeight` is given, `max totalheight`. A
/// mirrored picture is reflected inside, before it is cut and turned, as
/// the page draws it. `file` is the picture's file name as `\includegraphics` takes it.
export function editedPictureLatex(o: { file: string; edit: FigureEdit | null; width: string; height?: string; maxHeight?: string }): string {
  const options: string[] = [];
  const edit = o.edit;
  if (edit) {
    const { x, y, w, h } = edit.crop;
    if (x !== 0 || y !== 0 || w !== 1 || h !== 1) {
      const t = trimOf(edit.crop, edit.turn);
      options.push(`trim={${t.left}\\width} {${t.bottom}\\height} {${t.right}\\width} {${t.top}\\height}`, "clip");
    }
    if (edit.turn !== 0) options.push(`angle=${-90 * edit.turn}`);
  }
  options.push(`width=${o.width}`);
  // A stretched picture: both sides given, so it is not kept to its own shape.
  if (o.height) options.push(`height=${o.height}`);
  if (o.maxHeight) options.push(`max totalheight=${o.maxHeight}`);
  const picture = `\\includegraphics{${o.file}}`;
  return `\\adjustbox{${options.join(",")}}{${edit?.mirror ? `\\reflectbox{${picture}}` : picture}}`;
}
