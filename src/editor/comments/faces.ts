/// The font face of a run (the `family` mark with family "face") and of the
/// text of one script; `fonts` follows the faces in use in the same step.
import type { Mark, Node as PMNode } from "prosemirror-model";
import type { Command, EditorState, Transaction } from "prosemirror-state";
import { schema } from "../document/schema";
import { readSettings, type FontRecord } from "../document/settings";
import { fontsInUse } from "../document/settingCommands";
import { isArabicLetter, isHebrewLetter } from "../language/letters";

/// The scripts whose faces can be dropped.
export type FaceScript = "latin" | "hebrew" | "arabic";

const isLatinLetter = (c: number) => (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || (c >= 0xc0 && c <= 0x24f);
const letterTests: Record<FaceScript, (c: number) => boolean> = { latin: isLatinLetter, hebrew: isHebrewLetter, arabic: isArabicLetter };

function holdsLetterOf(text: string, script: FaceScript): boolean {
  const test = letterTests[script];
  for (const ch of text) if (test(ch.codePointAt(0)!)) return true;
  return false;
}

const faceMark = (marks: readonly Mark[]): Mark | undefined =>
  marks.find((m) => m.type === schema.marks.family && m.attrs.family === "face" && typeof m.attrs.face === "string" && m.attrs.face);

// Sets `fonts` to what the document after `tr` needs, when that differs.
function refreshFonts(tr: Transaction, family: string | null, record?: FontRecord | null, alsoUsed: readonly string[] = []): void {
  const s = readSettings(tr.doc.attrs);
  const fonts = fontsInUse(tr.doc, s, family, record, alsoUsed);
  if (JSON.stringify(fonts) !== JSON.stringify(s.fonts)) tr.setDocAttribute("fonts", fonts);
}

/// Sets the face over the selection (the face typed next at a caret); with
/// a font record, `fonts` is worked out again from the faces in use with
/// that record in it, in the same transaction.
export function setFace(face: string, font?: FontRecord | null): Command {
  return (state, dispatch) => {
    if (!face.trim()) return false;
    if (dispatch) {
      const mark = schema.marks.family.create({ family: "face", face });
      const tr = state.tr;
      if (state.selection.empty) tr.addStoredMark(mark);
      else for (const r of state.selection.ranges) tr.addMark(r.$from.pos, r.$to.pos, mark);
      if (font) refreshFonts(tr, face, font, state.selection.empty ? [face] : []);
      dispatch(tr);
    }
    return true;
  };
}

/// The face at the cursor (the stored marks, else the cursor's marks), or
/// across the selection the face every selected run has; null when none.
export function faceAtCursor(state: EditorState): string | null {
  const { selection } = state;
  if (selection.empty) {
    const m = faceMark(state.storedMarks ?? selection.$from.marks());
    return m ? String(m.attrs.face) : null;
  }
  let face: string | null | undefined;
  state.doc.nodesBetween(selection.from, selection.to, (node) => {
    if (!node.isText || face === null) return true;
    const here = faceMark(node.marks);
    const name = here ? String(here.attrs.face) : null;
    face = face === undefined || face === name ? name : null;
    return true;
  });
  return face ?? null;
}

/// The faces used on text holding a letter of `script`, each once, in document order.
export function facesOfScript(doc: PMNode, script: FaceScript): string[] {
  const faces: string[] = [];
  doc.descendants((node) => {
    if (!node.isText) return true;
    const m = faceMark(node.marks);
    if (m && holdsLetterOf(node.text!, script) && !faces.includes(String(m.attrs.face))) faces.push(String(m.attrs.face));
    return false;
  });
  return faces;
}

/// Takes the face off every text run holding a letter of `script` and works
/// `fonts` out again; not applicable when no such run has a face.
export function dropFacesOfScript(script: FaceScript): Command {
  return (state, dispatch) => {
    const runs: { from: number; to: number; mark: Mark }[] = [];
    state.doc.descendants((node, pos) => {
      if (!node.isText) return true;
      const m = faceMark(node.marks);
      if (m && holdsLetterOf(node.text!, script)) runs.push({ from: pos, to: pos + node.nodeSize, mark: m });
      return false;
    });
    if (runs.length === 0) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const r of runs) tr.removeMark(r.from, r.to, r.mark);
      refreshFonts(tr, null);
      dispatch(tr);
    }
    return true;
  };
}
