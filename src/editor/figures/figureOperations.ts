/// The figures' operations of the editor context: putting in or replacing a
/// picture, putting in an empty drawing, writing a figure's attribute, and the caption's commands. The
/// boot fills them into each document's operations.
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { readSettings } from "../document/settings";
import { captionWord } from "../editing/numberingPlugins";
import { baseName, readImageDataUrl } from "../files/fileOps";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { askWithAlternative } from "../ui/askStore";
import { captionFloatAt, captionRefusals, renameCaption, restoreProportions, restoreProportionsRefusal, toggleCaptionNumber } from "./captionCommands";
import { figureAt, insertFigure, setFigureAttr } from "./figureCommands";
import { choosePicture } from "./figurePlugin";
import { isPlainPicture } from "./figureView";
import { insertDrawingFigure } from "../insertion/insertCommands";

export const figureOperationTexts = Object.freeze({
  unreadable: textKey("Could not read that image — {error}"),
  renameTitle: textKey("Call this caption…"),
  renameMessage: textKey("The word before its number, in place of “{word}”. Leave it empty for the caption's language's own word."),
  thisOne: textKey("This one"),
  everyOne: textKey("Every one of its kind"),
});

/// What the operations need of their document.
export interface FigureHost {
  /// The view commands run against.
  readonly view: EditorView | null;
  readonly readOnly: boolean;
  /// Runs a command under the run-command rule.
  run(command: Command): boolean;
  /// Runs a command that inserts a node at the caret.
  runInsert(command: Command): boolean;
}

/// Puts the picture `picture` in: over the selected plain picture, whose
/// `src` and `name` it takes (its `alt` kept when set, else the file name;
/// its edit and stretch dropped), unless `replacing` is false; else as a new
/// figure where the selection is.
export function placePicture(picture: { src: string; name: string }, replacing = true): Command {
  return (state: EditorState, dispatch) => {
    const sel = state.selection;
    if (replacing && sel instanceof NodeSelection && sel.node.type.name === "figure" && isPlainPicture(sel.node)) {
      const node = sel.node;
      if (dispatch) {
        const alt = node.attrs.alt ? node.attrs.alt : picture.name;
        const tr = state.tr.setNodeMarkup(sel.from, undefined, { ...node.attrs, src: picture.src, name: picture.name, alt, edit: null, ratio: null });
        dispatch(tr.setSelection(NodeSelection.create(tr.doc, sel.from)));
      }
      return true;
    }
    return insertFigure(picture)(state, dispatch);
  };
}

const refuse = (text: string) => {
  toast(t(text), "info");
  return false;
};

/// "Restore proportions" on the document behind `host`, telling why when it cannot.
export function restorePictureProportions(host: FigureHost): boolean {
  const state = host.view?.state;
  const why = state ? restoreProportionsRefusal(state) : captionRefusals.pictureFirst;
  return why ? refuse(why) : host.run(restoreProportions);
}

/// "Picture width…" and "Picture height…": the figure at the caret is
/// selected and the field of its sizes menu takes the keys. Without a
/// figure, why; a picture that cannot be stretched shows why in its menu.
export function askPictureSize(host: FigureHost, which: "width" | "height"): boolean {
  const view = host.view;
  const at = view ? figureAt(view.state) : null;
  if (!view || !at) return refuse(captionRefusals.pictureFirst);
  view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, at.pos)).scrollIntoView());
  view.focus();
  // After the editor has put its own selection and focus in place: a key
  // typed meanwhile would replace the selected figure.
  view.dom.ownerDocument.defaultView?.requestAnimationFrame(() => {
    const now = figureAt(view.state);
    const field = now && (view.nodeDOM(now.pos) as HTMLElement | null)?.querySelector<HTMLInputElement>(which === "width" ? ".figure-size-field" : ".figure-height-field");
    if (!field?.isConnected) return;
    field.focus();
    field.select();
  });
  return true;
}

// How long a new drawing's code field is waited for.
const CODE_FIELD_WAIT_MS = 1500;

/// Puts the keys in the code field of the drawing selected in `view` once
/// its panel exists, looking on every frame for at most 1.5 s.
function focusDrawingCode(view: EditorView): void {
  const until = Date.now() + CODE_FIELD_WAIT_MS;
  const look = () => {
    if (view.isDestroyed) return;
    const sel = view.state.selection;
    const figure = sel instanceof NodeSelection ? view.nodeDOM(sel.from) : null;
    const field = figure instanceof HTMLElement ? figure.querySelector<HTMLTextAreaElement>(".figure-code-text") : null;
    if (field) field.focus({ preventScroll: true });
    else if (Date.now() < until) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

/// The figures' operations over one document.
export function figureOperations(host: FigureHost) {
  return {
    /// Reads a picture (the file at `path`, else one the user chooses) and
    /// puts it in; with a drop `point`, a new figure goes there.
    async insertImage(path?: string | null, point?: number | null): Promise<boolean> {
      if (!host.view || host.readOnly) return false;
      let picture: { src: string; name: string } | null;
      try {
        picture = path ? { src: await readImageDataUrl(path), name: baseName(path) } : await choosePicture();
      } catch (e) {
        toast(t(figureOperationTexts.unreadable, { error: e instanceof Error ? e.message : String(e) }), "error");
        return false;
      }
      if (!picture) return false;
      const chosen = picture;
      if (point != null) {
        const view = host.view;
        if (!view) return false;
        const at = Math.max(0, Math.min(point, view.state.doc.content.size));
        view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(at))));
        return host.runInsert(placePicture(chosen, false));
      }
      const sel = host.view?.state.selection;
      const overPicture = sel instanceof NodeSelection && sel.node.type.name === "figure" && isPlainPicture(sel.node);
      return overPicture ? host.run(placePicture(chosen)) : host.runInsert(placePicture(chosen, false));
    },
    /// An empty drawing where the selection is, the keys in its code panel
    /// as soon as the panel is drawn.
    insertDrawing(): boolean {
      if (!host.view || host.readOnly || !host.runInsert(insertDrawingFigure("", ""))) return false;
      focusDrawingCode(host.view);
      return true;
    },
    setFigureAttr: (name: string, value: unknown) => host.run(setFigureAttr(name, value)),
    toggleCaptionNumber(): boolean {
      const state = host.view?.state;
      if (!state || !captionFloatAt(state)) return refuse(captionRefusals.floatFirst);
      return host.run(toggleCaptionNumber);
    },
    /// "Rename the caption…": asks for the word and whether it is this
    /// float's own or its kind's in the whole document.
    async renameCaption(): Promise<boolean> {
      const state = host.view?.state;
      const at = state ? captionFloatAt(state) : null;
      if (!state || !at) return refuse(captionRefusals.floatFirst);
      const word = captionWord(at.node, at.kind, readSettings(state.doc.attrs));
      const answer = await askWithAlternative(
        {
          title: t(figureOperationTexts.renameTitle),
          message: t(figureOperationTexts.renameMessage, { word }),
          field: { value: typeof at.node.attrs.captionName === "string" ? at.node.attrs.captionName : "", optional: true },
          confirm: t(figureOperationTexts.thisOne),
          tone: "offer",
        },
        t(figureOperationTexts.everyOne),
        { quiet: true },
      );
      if (!answer) return false;
      return host.run(renameCaption(answer.text, answer.choice === "confirm" ? "this" : "kind"));
    },
  };
}
