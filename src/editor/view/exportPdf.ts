/// "Export PDF": the document printed as the editor lays it out. The page
/// waits for its pages to settle, checks the chosen pages against the page
/// count, asks where the PDF goes, builds the self-contained export page
/// from the laid-out pages and hands it to the native side, which prints it
/// with a headless browser and keeps the chosen pages.
import { exportInColour, rememberedPages } from "../export/pdfChoices";
import type { EditorView } from "prosemirror-view";
import type { Native } from "../native/bridge";
import { shownError } from "../language/shownError";
import { t, textKey } from "../language/uiLanguage";
import { tellIfProgramMissing } from "../notices/programNotices";
import type { NoticeAction, NoticeKind } from "../notices/notices";
import { readSettings } from "../document/settings";
import { documentTitle, exportHtml, type ColumnCut, type ExportColour, type ExportStyles } from "../export/exportHtml";
import { checkPageSelection } from "../export/pageSelection";
import { joinPath, parentDir, pickSavePath } from "../files/fileOps";
import { toast } from "../notices/notices";
import { columnStartsOf, pageCountOf, remeasurePages, whenPagesSettle } from "../layout/pagination";
import type { ColumnStarts } from "../layout/flowRuns";

/// What the export reaches beyond the document: the native side, the save
/// dialog and the notices. The page's own in the application; tests hand in
/// their own.
export interface PdfExportServices {
  native: Pick<Native, "isDesktop" | "invoke">;
  notify(kind: NoticeKind, text: string, action?: NoticeAction): void;
  /// The save dialog; null when the user cancels.
  pickSavePath(defaultPath: string): Promise<string | null>;
  /// Shows the offer to install a missing program; false for any other failure.
  tellIfProgramMissing?(failure: unknown): boolean;
  /// The colours as the screen shows them, when the export is in colour.
  colour?(): ExportColour | null;
}

export interface PdfExportRequest {
  view: EditorView;
  /// The open file's name, for the suggested name.
  fileName: string | null;
  /// The open file's path: the save dialog opens in its folder. Null or
  /// absent for a document never saved, whose dialog opens in the home
  /// folder.
  filePath?: string | null;
  /// The pages to keep ("3,5-7"); all when empty or absent.
  pages?: string | null;
}

export { EXPORT_IN_COLOUR_KEY } from "../export/pdfChoices";

/// The colours of the window when "In the colors you see" is on, else null.
export function screenColour(): ExportColour | null {
  if (!exportInColour()) return null;
  const body = document.body;
  const page = document.querySelector(".page");
  const paper = (page ? getComputedStyle(page) : getComputedStyle(body)).getPropertyValue("--paper").trim();
  return { theme: body.dataset.theme ?? "light", style: body.getAttribute("style") ?? "", paper: paper || "#fff" };
}

let styles: Promise<ExportStyles> | null = null;

/// The export's style module, loaded the first time and kept for the run.
export function exportStyles(): Promise<ExportStyles> {
  styles ??= import("./exportStyles").catch((e) => {
    styles = null;
    throw e;
  });
  return styles;
}

const baseName = (path: string) => path.split(/[\\/]/).pop() ?? path;
const withoutExtension = (name: string) => name.replace(/\.[^.]+$/, "") || "untitled";

const settled = (view: EditorView) => new Promise<void>((resolve) => whenPagesSettle(view, resolve));

/// The drawn places where each column of `starts` begins: before a whole
/// block's element, or at the text of a split block's line.
function columnCuts(view: EditorView, starts: ColumnStarts): ColumnCut[] {
  const cuts: ColumnCut[] = [];
  for (const s of starts.starts) {
    const el = s.partial ? null : view.nodeDOM(s.pos);
    if (el && el.parentNode) cuts.push({ node: el.parentNode, offset: Array.prototype.indexOf.call(el.parentNode.childNodes, el), area: s.area });
    else {
      const { node, offset } = view.domAtPos(s.pos, s.partial ? 1 : -1);
      cuts.push({ node, offset, area: s.area });
    }
  }
  return cuts;
}

/// Builds the export page of `view`'s document as it is laid out now.
export async function buildExportPage(view: EditorView, titleFallback: string | null, colour: ExportColour | null = null): Promise<string> {
  await settled(view);
  const settings = readSettings(view.state.doc.attrs);
  let starts: ColumnStarts | null = null;
  if (settings.columns > 1) {
    starts = columnStartsOf(view);
    // An edit that kept every block's height laid nothing out: the columns
    // are laid out afresh for the document as it is.
    if (!starts) {
      remeasurePages(view);
      await settled(view);
      starts = columnStartsOf(view);
    }
  }
  return exportHtml({
    page: view.dom as HTMLElement,
    columns: starts ? { starts, cuts: columnCuts(view, starts) } : null,
    settings,
    title: documentTitle(view.state.doc),
    titleFallback,
    pageNumbers: settings.pageNumbers,
    colour,
    styles: await exportStyles(),
  });
}

const RENDERING = textKey("Rendering PDF…");
const KEPT_NO_LONGER_FIT = textKey("The pages kept for this document, “{range}”, no longer fit: {problem} Change them under Export PDF.");

/// Runs the export; answers whether a PDF was written.
export async function exportPdf(request: PdfExportRequest, services: PdfExportServices): Promise<boolean> {
  const { view } = request;
  await settled(view);
  // The pages given, else those remembered for this document.
  const given = request.pages !== undefined && request.pages !== null;
  const selection = (given ? request.pages! : rememberedPages(view)).trim();
  if (selection !== "") {
    const checked = checkPageSelection(selection, pageCountOf(view));
    if (!checked.ok) {
      services.notify("error", given ? checked.problem : t(KEPT_NO_LONGER_FIT, { range: selection, problem: checked.problem }));
      return false;
    }
  }
  if (!services.native.isDesktop) {
    services.notify("info", t("This works with files on your computer, which the desktop app can reach."));
    return false;
  }
  const suggested = withoutExtension(request.fileName ?? "untitled") + ".pdf";
  const dest = await services.pickSavePath(request.filePath ? joinPath(parentDir(request.filePath), suggested) : suggested);
  if (!dest) return false;
  services.notify("info", t(RENDERING));
  const html = await buildExportPage(view, withoutExtension(baseName(dest)), services.colour?.() ?? null);
  try {
    await services.native.invoke("export_pdf", { html, dest, pages: selection === "" ? null : selection });
  } catch (e) {
    const told = (services.tellIfProgramMissing ?? tellIfProgramMissing)(e);
    if (!told) services.notify("error", t("PDF export failed — {error}", { error: shownError(e) }));
    return false;
  }
  services.notify("success", t("Exported {file}", { file: baseName(dest) }), {
    label: t("Open"),
    onChoose: () => void services.native.invoke("open_exported", { path: dest }).catch((e) => services.notify("error", shownError(e))),
  });
  return true;
}

/// The page's own services: the bridge, the system's save dialog, the
/// notices and the window's colours.
export function pagePdfServices(native: PdfExportServices["native"]): PdfExportServices {
  return {
    native,
    notify: (kind, text, action) => void toast(text, kind, action),
    pickSavePath: (defaultPath) => pickSavePath(defaultPath, "pdf", "PDF"),
    colour: screenColour,
  };
}
