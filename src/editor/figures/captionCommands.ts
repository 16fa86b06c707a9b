/// The commands of a figure's picture and of a float's caption: restoring a
/// stretched picture's own proportions, numbering a caption or not, the
/// caption's language, and the word before its number. Each is a refusal
/// check (the sentence the user is told, or null) beside a ProseMirror
/// command that does nothing where the check refuses.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, type Command, type EditorState } from "prosemirror-state";
import { readSettings, type CaptionKind } from "../document/settings";
import { setSettings } from "../document/settingCommands";
import { textKey } from "../language/uiLanguage";
import { figureAt } from "./figureCommands";
import { isPlainPicture } from "./figureView";

/// The refusals, as keys of the interface language.
export const captionRefusals = Object.freeze({
  pictureFirst: textKey("Put the caret on a picture first."),
  ownProportions: textKey("This picture already has its own proportions."),
  floatFirst: textKey("Put the caret on a figure, a table or a program with a caption first."),
});

/// A float with a caption: its node, position and kind.
export interface CaptionFloat {
  node: PMNode;
  pos: number;
  kind: CaptionKind;
}

const floatKind = (node: PMNode): CaptionKind | null => {
  switch (node.type.name) {
    case "figure":
      return "figure";
    case "table_float":
      return "table";
    case "code_float":
      return node.attrs.kind === "algorithm" ? "algorithm" : "listing";
    default:
      return null;
  }
};

/// The float at the selection (selected, or holding the caret) that shows a
/// caption: a program float always, a figure or a table unless `captioned`
/// is false.
export function captionFloatAt(state: EditorState): CaptionFloat | null {
  const sel = state.selection;
  const shows = (node: PMNode, pos: number): CaptionFloat | null => {
    const kind = floatKind(node);
    if (!kind || node.attrs.captioned === false) return null;
    return { node, pos, kind };
  };
  if (sel instanceof NodeSelection && floatKind(sel.node)) return shows(sel.node, sel.from);
  const $from = sel.$from;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (floatKind(node)) return shows(node, $from.before(d));
  }
  return null;
}

// Writes attributes of the node at `pos`, keeping a selected node selected.
function writeAttrs(state: EditorState, pos: number, node: PMNode, attrs: Record<string, unknown>) {
  const tr = state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, ...attrs });
  if (state.selection instanceof NodeSelection && state.selection.from === pos) tr.setSelection(NodeSelection.create(tr.doc, pos));
  return tr;
}

/// Why "Restore proportions" cannot run, or null.
export function restoreProportionsRefusal(state: EditorState): string | null {
  const at = figureAt(state);
  if (!at || !isPlainPicture(at.node)) return captionRefusals.pictureFirst;
  return at.node.attrs.ratio == null ? captionRefusals.ownProportions : null;
}

/// "Restore proportions": the stretched picture at the caret takes its own
/// height ÷ width again.
export const restoreProportions: Command = (state, dispatch) => {
  if (restoreProportionsRefusal(state)) return false;
  const at = figureAt(state)!;
  dispatch?.(writeAttrs(state, at.pos, at.node, { ratio: null }));
  return true;
};

/// "Numbered caption": the caption of the float at the caret is numbered,
/// or no longer.
export const toggleCaptionNumber: Command = (state, dispatch) => {
  const at = captionFloatAt(state);
  if (!at) return false;
  dispatch?.(writeAttrs(state, at.pos, at.node, { numbered: !at.node.attrs.numbered }));
  return true;
};

/// The languages a caption may be set to; "auto" takes its first letter's.
export const captionLanguages = ["auto", "en", "he", "ar"] as const;
export type CaptionLanguage = (typeof captionLanguages)[number];

/// Sets the caption language of the float at the caret.
export function setCaptionLanguage(lang: CaptionLanguage): Command {
  return (state, dispatch) => {
    const at = captionFloatAt(state);
    if (!at || !captionLanguages.includes(lang)) return false;
    if (at.node.attrs.captionLang === lang) return true;
    dispatch?.(writeAttrs(state, at.pos, at.node, { captionLang: lang }));
    return true;
  };
}

/// Renames the caption of the float at the caret: for "this" float only
/// (its `captionName`; empty gives the language's own word back), or for
/// every float of its kind in the document (the document's caption name,
/// empty removing it), which clears this float's own name. One undo step.
export function renameCaption(word: string, scope: "this" | "kind"): Command {
  return (state, dispatch) => {
    const at = captionFloatAt(state);
    if (!at) return false;
    const name = word.trim();
    if (scope === "this") {
      dispatch?.(writeAttrs(state, at.pos, at.node, { captionName: name || null }));
      return true;
    }
    const names: Partial<Record<CaptionKind, string>> = { ...(readSettings(state.doc.attrs).captionNames ?? {}) };
    if (name) names[at.kind] = name;
    else delete names[at.kind];
    if (!dispatch) return true;
    let tr = writeAttrs(state, at.pos, at.node, { captionName: null });
    // The settings' own command writes the document attribute on the same step.
    setSettings({ captionNames: Object.keys(names).length ? names : null })(state.apply(tr), (settings) => {
      for (const step of settings.steps) tr = tr.step(step);
    });
    dispatch(tr);
    return true;
  };
}

/// "Keep it exactly here": the figure at the caret is pinned where it is
/// written ("here"), or floats again; not a figure the text runs beside.
export const toggleKeepHere: Command = (state, dispatch) => {
  const at = figureAt(state);
  if (!at || at.node.attrs.wrap === "l" || at.node.attrs.wrap === "r") return false;
  dispatch?.(writeAttrs(state, at.pos, at.node, { placement: at.node.attrs.placement === "here" ? "" : "here" }));
  return true;
};
