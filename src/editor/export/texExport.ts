/// "Copy as LaTeX", "Export LaTeX" and "Export PDF through LaTeX" on the
/// page. The notices, dialogs and the missing-program offer belong to other
/// parts of the interface; they reach these commands as services, so each
/// command is the same in the application and under test.
import type { Node as PMNode } from "prosemirror-model";
import type { Native } from "../native/bridge";
import { shownError } from "../language/shownError";
import { t, textKey } from "../language/uiLanguage";
import { tellIfProgramMissing } from "../notices/programNotices";
import { documentToLatex, exportLatex, sliceToLatex, type LeftOut } from "./latex";
import { drawnPictures, PictureNotDrawn } from "./svgPictures";

export type NoticeKind = "info" | "success" | "error";

export interface ExportServices {
  native: Pick<Native, "isDesktop" | "invoke">;
  notify(kind: NoticeKind, text: string, action?: { label: string; run: () => void }): void;
  /// The window shell's save dialog; null when the user cancels.
  saveDialog(options: { defaultPath: string; filters: { name: string; extensions: string[] }[] }): Promise<string | null>;
  /// Shows the offer to install the program a `program_missing` failure
  /// names; false for any other failure. The page's own when absent.
  tellIfProgramMissing?(failure: unknown): boolean;
  /// The offer of the desktop application for what a page cannot do.
  offerDesktop(text: string): void;
  writeClipboard(text: string): Promise<void>;
  /// Draws an SVG picture (a data URL) to a PNG data URL; the page's
  /// canvas when absent.
  drawSvg?(dataUrl: string): Promise<string>;
  /// Hands a file to the browser's downloads.
  download(name: string, text: string, type: string): void;
}

/// One file of a compilation, as `compile_tex_pdf` takes it.
export interface TexFile {
  name: string;
  text?: string;
  data_url?: string;
}

/** The files of one compilation, with what the source left out. */
export interface TexFiles {
  files: TexFile[];
  leftOut: LeftOut[];
}

/// The files of one compilation: the source first, then the pictures it
/// includes (each file's name is the one the source gives it, starting
/// with `picturePrefix`).
export function texFiles(doc: PMNode, picturePrefix = ""): TexFiles {
  const { latex, leftOut, pictures } = exportLatex(doc, picturePrefix);
  return { files: [{ name: "document.tex", text: latex }, ...pictures], leftOut };
}

/**
 * The sentence that tells the one who exported what the LaTeX does not
 * hold, or null when it holds everything: "The LaTeX leaves out what this
 * version cannot write yet: 2 figures and a table."
 */
export function leftOutNotice(leftOut: readonly LeftOut[]): string | null {
  if (leftOut.length === 0) return null;
  const named = leftOut.map((l) => (l.count === 1 ? t(l.one) : t("{n} {things}", { n: l.count, things: t(l.many) })));
  const list = named.length === 1 ? named[0] : t("{list} and {last}", { list: named.slice(0, -1).join(", "), last: named[named.length - 1] });
  return t("The LaTeX leaves out what this version cannot write yet: {list}.", { list });
}

function tellLeftOut(leftOut: readonly LeftOut[], services: ExportServices): void {
  const text = leftOutNotice(leftOut);
  if (text) services.notify("info", text);
}

/// The compilation's files with its SVG pictures drawn to the PNG files
/// the source names; a picture that cannot be drawn is told in words.
async function withDrawnPictures(files: TexFile[], services: ExportServices): Promise<TexFile[]> {
  try {
    return await drawnPictures(files, services.drawSvg);
  } catch (e) {
    if (e instanceof PictureNotDrawn) throw new Error(t("The picture {name} could not be drawn for LaTeX.", { name: e.picture }));
    throw e;
  }
}

/// What a page outside the desktop app says it cannot reach.
const DESKTOP_ONLY = textKey("This works with files on your computer, which the desktop app can reach.");

const baseName = (path: string) => path.split(/[\\/]/).pop() ?? path;
const withoutExtension = (name: string) => name.replace(/\.[^.]+$/, "") || "untitled";

/// The selection's LaTeX on the clipboard, or the whole document's when
/// nothing is selected.
export async function copyAsLatex(
  doc: PMNode,
  from: number,
  to: number,
  services: Pick<ExportServices, "notify" | "writeClipboard">,
): Promise<void> {
  const whole = from === to;
  const latex = whole ? documentToLatex(doc) : sliceToLatex(doc, from, to);
  if (latex.trim() === "") {
    services.notify("info", t("There is nothing to copy."));
    return;
  }
  try {
    await services.writeClipboard(latex);
  } catch {
    services.notify("error", t("The clipboard refused it."));
    return;
  }
  services.notify("success", whole ? t("The document is on the clipboard as LaTeX.") : t("The selection is on the clipboard as LaTeX."));
}

/// What `stop_generating` is told to stop a running PDF through LaTeX:
/// every compilation begun before it. @internal
export const TEX_PDF_STOP = "compile_tex_pdf";

/// "Export PDF through LaTeX": the document compiled by XeLaTeX on this
/// computer, written where the user chooses.
export async function exportTexPdf(doc: PMNode, fileName: string | null, services: ExportServices): Promise<void> {
  if (!services.native.isDesktop) {
    services.offerDesktop(t(DESKTOP_ONLY));
    return;
  }
  const dest = await services.saveDialog({
    defaultPath: withoutExtension(fileName ?? "untitled") + ".pdf",
    filters: [{ name: "PDF", extensions: ["pdf"] }],
  });
  if (!dest) return;
  const written = texFiles(doc);
  const leftOut = written.leftOut;
  let files: TexFile[];
  try {
    files = await withDrawnPictures(written.files, services);
  } catch (e) {
    services.notify("error", t("LaTeX could not set it — {error}", { error: shownError(e) }));
    return;
  }
  // A document's TeX may run for minutes; the notice lets the user stop it,
  // and the PDF already at `dest` stays as it was.
  let cancelled = false;
  services.notify("info", t("Setting it with LaTeX…"), {
    label: t("Cancel"),
    run: () => {
      cancelled = true;
      void services.native.invoke("stop_generating", { event: TEX_PDF_STOP }).catch((e) => services.notify("error", shownError(e)));
    },
  });
  try {
    await services.native.invoke("compile_tex_pdf", { files, main: "document.tex", dest });
  } catch (e) {
    if (cancelled) {
      services.notify("info", t("The export was cancelled."));
      return;
    }
    const told = (services.tellIfProgramMissing ?? tellIfProgramMissing)(e);
    if (!told) services.notify("error", t("LaTeX could not set it — {error}", { error: shownError(e) }));
    // What the source left out may be why (a document of programs only
    // sets no page), so it is told on a failure too.
    tellLeftOut(leftOut, services);
    return;
  }
  services.notify("success", t("Saved {file}, set by LaTeX", { file: baseName(dest) }), {
    label: t("Show"),
    run: () => void services.native.invoke("reveal_in_folder", { path: dest }).catch((e) => services.notify("error", shownError(e))),
  });
  tellLeftOut(leftOut, services);
}

/// "Export LaTeX": the source saved as a file, with its pictures beside it,
/// each named after the source ("Notes-plot-1kugpcf.png" beside "Notes.tex"),
/// so no file of another export is written over. A page downloads the
/// source alone and says its pictures were left out.
export async function exportTex(doc: PMNode, fileName: string | null, services: ExportServices): Promise<void> {
  const name = withoutExtension(fileName ?? "untitled") + ".tex";
  if (!services.native.isDesktop) {
    const { files: [source, ...pictures], leftOut } = texFiles(doc);
    services.download(name, source.text!, "application/x-tex");
    if (pictures.length === 0) services.notify("success", t("Downloaded {file}", { file: name }));
    else if (pictures.length === 1) services.notify("info", t("Downloaded {file} without its picture — a page can hand out only one file.", { file: name }));
    else services.notify("info", t("Downloaded {file} without its {count} pictures — a page can hand out only one file.", { file: name, count: pictures.length }));
    tellLeftOut(leftOut, services);
    return;
  }
  const path = await services.saveDialog({ defaultPath: name, filters: [{ name: t("LaTeX source"), extensions: ["tex"] }] });
  if (!path) return;
  const folder = path.slice(0, path.length - baseName(path).length);
  const written = texFiles(doc, withoutExtension(baseName(path)) + "-");
  const leftOut = written.leftOut;
  let source: TexFile;
  let pictures: TexFile[];
  try {
    [source, ...pictures] = await withDrawnPictures(written.files, services);
    for (const picture of pictures) await services.native.invoke("write_data_url", { path: folder + picture.name, dataUrl: picture.data_url });
    await services.native.invoke("write_text_file", { path, contents: source.text });
  } catch (e) {
    services.notify("error", t("Could not export — {error}", { error: shownError(e) }));
    return;
  }
  const file = baseName(path);
  if (pictures.length === 0) services.notify("success", t("Exported {file}", { file }));
  else if (pictures.length === 1) services.notify("success", t("Exported {file} and one image", { file }));
  else services.notify("success", t("Exported {file} and {n} images", { file, n: pictures.length }));
  tellLeftOut(leftOut, services);
}
