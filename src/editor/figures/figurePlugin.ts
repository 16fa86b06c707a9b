/// The figures plugin (`tessarel-figures`): draws every figure through its
/// node view, answers the window's requests for a new picture and for the
/// picture editor on the selected figure, and compiles a drawing that has
/// TikZ but no picture once when it appears in an editable view.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Plugin, PluginKey } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { drawingShare } from "../document/figureEdit";
import { figureAt, figureRefusals } from "./figureCommands";
import { canReachFiles, pickImageInBrowser, pickImagePath, readImageDataUrl, baseName } from "../files/fileOps";
import { toast } from "../notices/notices";
import { tellIfProgramMissing } from "../notices/programNotices";
import { t } from "../language/uiLanguage";
import { drawingCode, pageDrawings, preambleFor, type DrawingService } from "./drawing";
import { EDIT_PICTURE_EVENT, FigureView, REPLACE_PICTURE_EVENT, isDrawing, isPlainPicture, redrawFigure } from "./figureView";
import { openPictureEditor } from "./pictureEditor";
import { namedView } from "../document/nodeViewRegistry";

export const figuresKey = new PluginKey("tessarel-figures");

/// Asks the user for a picture file and reads it as a data URL: through the
/// system's dialog on the desktop, a file chooser in a browser. Null when
/// the user chose nothing.
export async function choosePicture(): Promise<{ src: string; name: string } | null> {
  if (canReachFiles()) {
    const path = await pickImagePath();
    if (!path) return null;
    return { src: await readImageDataUrl(path), name: baseName(path) };
  }
  const chosen = await pickImageInBrowser();
  return chosen ? { src: chosen.dataUrl, name: chosen.name } : null;
}

/// Asks for a new picture for the selected figure: its edit and stretch go
/// with the old picture.
async function replacePicture(view: EditorView): Promise<void> {
  const at = figureAt(view.state);
  if (!at) return void toast(t(figureRefusals.selectPicture), "info");
  try {
    const picture = await choosePicture();
    if (!picture) return;
    const now = view.state.doc.nodeAt(at.pos);
    if (!now || now.type.name !== "figure") return;
    const tr = view.state.tr.setNodeMarkup(at.pos, undefined, { ...now.attrs, src: picture.src, name: picture.name, edit: null, ratio: null });
    view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, at.pos)));
  } catch (e) {
    toast(e instanceof Error ? e.message : String(e), "error");
  }
}

/// Whether a window request is this view's: the view it names, else the
/// focused view of a shown document.
function mine(view: EditorView, e: Event): boolean {
  const named = (e as CustomEvent<{ view?: EditorView }>).detail?.view;
  if (named) return named === view;
  return view.hasFocus() && !view.dom.closest(".document[hidden]");
}

/// Drawings with TikZ and no picture, by position.
function undrawn(doc: PMNode, drawings: DrawingService): { pos: number; code: string }[] {
  const out: { pos: number; code: string }[] = [];
  doc.descendants((node, pos) => {
    if (node.isTextblock) return false;
    if (node.type.name !== "figure") return true;
    const code = drawingCode(node);
    if (code && !node.attrs.src && !drawings.failedBefore(code)) out.push({ pos, code });
    return false;
  });
  return out;
}

/// Compiles the drawings of the view that have no picture, one at a time,
/// writing each result without an undo step.
function compileOnArrival(view: EditorView, drawings: DrawingService, busy: Set<string>): void {
  if (!view.editable || !drawings.canDraw()) return;
  for (const { code } of undrawn(view.state.doc, drawings)) {
    if (busy.has(code)) continue;
    busy.add(code);
    drawings.draw(code, preambleFor(view, code)).then(
      (drawn) => {
        busy.delete(code);
        if (view.isDestroyed) return;
        const tr = view.state.tr;
        view.state.doc.descendants((node, pos) => {
          if (node.isTextblock) return false;
          if (node.type.name !== "figure") return true;
          if (drawingCode(node) === code && !node.attrs.src) {
            const dom = view.nodeDOM(pos) as HTMLElement | null;
            const column = dom?.offsetWidth ?? 0;
            const width = column > 0 && drawn.widthPt > 0 ? drawingShare(drawn.widthPt, column) : node.attrs.width;
            tr.setNodeMarkup(tr.mapping.map(pos), undefined, { ...node.attrs, src: drawn.svg, drawnTikz: node.attrs.tikz, width });
          }
          return false;
        });
        if (tr.docChanged) view.dispatch(tr.setMeta("addToHistory", false));
      },
      (e) => {
        busy.delete(code);
        if (view.isDestroyed) return;
        tellIfProgramMissing(e);
        // The figures of this text show why in their code panel.
        view.state.doc.descendants((node, pos) => {
          if (node.isTextblock) return false;
          if (node.type.name === "figure" && drawingCode(node) === code) redrawFigure(view.nodeDOM(pos));
          return node.type.name !== "figure";
        });
      },
    );
  }
}

/// The figures plugin over a drawing service (the page's own by default).
export function figurePlugin(drawings: DrawingService = pageDrawings): Plugin {
  return new Plugin({
    key: figuresKey,
    props: {
      nodeViews: {
        figure: namedView("figure", (node, view, getPos, decorations) => new FigureView(node, view, getPos, decorations, drawings)),
      },
    },
    view(view) {
      const win = view.dom.ownerDocument.defaultView;
      const busy = new Set<string>();
      const onReplace = (e: Event) => {
        if (mine(view, e)) void replacePicture(view);
      };
      const onEdit = (e: Event) => {
        if (!mine(view, e)) return;
        const at = figureAt(view.state);
        if (!at || !isPlainPicture(at.node) || isDrawing(at.node)) return void toast(t(figureRefusals.selectPicture), "info");
        openPictureEditor(view, at.pos);
      };
      win?.addEventListener(REPLACE_PICTURE_EVENT, onReplace);
      win?.addEventListener(EDIT_PICTURE_EVENT, onEdit);
      compileOnArrival(view, drawings, busy);
      return {
        update(v, prev) {
          if (v.state.doc !== prev.doc) compileOnArrival(v, drawings, busy);
        },
        destroy() {
          win?.removeEventListener(REPLACE_PICTURE_EVENT, onReplace);
          win?.removeEventListener(EDIT_PICTURE_EVENT, onEdit);
        },
      };
    },
  });
}
