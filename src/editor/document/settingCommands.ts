/// Commands that change document settings. Each has ProseMirror's command
/// shape: it returns false ("not applicable") and dispatches nothing when the
/// value would not change, so no empty step reaches the undo history; a
/// change of several settings is one transaction, hence one undo step.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { marginChoice } from "./derived";
import {
  latinFaceFamily, latinFaceKey, readSetting, readSettings, type BlockSpaceKind, type DocSettings,
  type FontRecord, type KindColorSetting, type SettingName,
} from "./settings";
import { defaultBullets, marginPresets, type DocClass, type Margins, type ModuleId } from "./tables";

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/// Writes the given settings in one step; not applicable when every one
/// already has its value.
export function setSettings(values: Partial<DocSettings>): Command {
  return (state, dispatch) => {
    const current = readSettings(state.doc.attrs);
    const changed = (Object.keys(values) as SettingName[]).filter((k) => !same(current[k], values[k]));
    if (changed.length === 0) return false;
    if (dispatch) {
      const tr = state.tr;
      for (const k of changed) tr.setDocAttribute(k, structuredClone(values[k]));
      dispatch(tr);
    }
    return true;
  };
}

const one = <K extends SettingName>(name: K) => (value: DocSettings[K]): Command =>
  setSettings({ [name]: value } as Partial<DocSettings>);

export const setColumns = one("columns");
export const setDocumentFunctions = one("functions");
export const setLineNumbers = one("lineNumbers");
export const setRunningHead = one("runningHead");
export const setQedFilled = one("qedFilled");
export const setNumberByKind = one("numberByKind");
export const setPageNumbers = one("pageNumbers");
export const setTwoSided = one("twoSided");
export const setLandscape = one("landscape");
export const setFootnotePlace = one("footnotes");
export const setDocLanguage = one("docLanguage");
export const setDocFontSize = one("fontSize");
export const setLineSpacing = one("lineSpacing");
export const setDocAlign = one("docAlign");
export const setParaSep = one("paraSep");
export const setListDepth = one("listDepth");
export const setNumberDepth = one("numberDepth");
export const setCiteStyle = one("citeStyle");
export const setDocClass = (docClass: DocClass) => one("docClass")(docClass);
export const setFormulaColor = one("formulaColor");
export const setPreamble = one("preamble");

/// Sets the colour of headings, tables or notes.
export function setKindColor(kind: KindColorSetting, color: string | null): Command {
  return setSettings({ [kind]: color } as Partial<DocSettings>);
}

/// Sets the bullet of one list level (1–4); the whole list of four is written.
export function setBullet(level: number, symbol: string): Command {
  return (state, dispatch) => {
    if (!Number.isInteger(level) || level < 1 || level > 4) return false;
    const stored = readSetting(state.doc.attrs, "bullets");
    const bullets = defaultBullets.map((d, i) => stored[i] || d);
    bullets[level - 1] = symbol;
    return setSettings({ bullets })(state, dispatch);
  };
}

/// Sets the paper, and the custom size when given.
export function setPaper(id: string, width?: number, height?: number): Command {
  const values: Partial<DocSettings> = { paper: id };
  if (width !== undefined) values.paperWidth = width;
  if (height !== undefined) values.paperHeight = height;
  return setSettings(values);
}

/// Applies a margin preset ("normal" is stored as null).
export function setMargins(preset: "normal" | "narrow" | "wide"): Command {
  const p = marginPresets.find((m) => m.id === preset);
  if (!p) return () => false;
  return setSettings({ margins: preset === "normal" ? null : { ...p.margins } });
}

/// Sets margins of one's own (null for the normal ones); margins that match
/// the normal preset are stored as null.
export function setCustomMargins(margins: Margins | null): Command {
  return setSettings({ margins: margins && marginChoice(margins) !== "normal" ? { ...margins } : null });
}

/// Adds a module when it is absent, removes it when present.
export function toggleModule(id: ModuleId): Command {
  return (state, dispatch) => {
    const modules = readSetting(state.doc.attrs, "modules");
    const next = modules.includes(id) ? modules.filter((m) => m !== id) : [...modules, id];
    return setSettings({ modules: next })(state, dispatch);
  };
}

/// Writes one kind's space around blocks, keeping the others; null when none is left.
export function setBlockSpace(kind: BlockSpaceKind, value: number | null): Command {
  return (state, dispatch) => {
    const next = { ...(readSetting(state.doc.attrs, "blockSpace") ?? {}) };
    if (value === null || !Number.isFinite(value)) delete next[kind];
    else next[kind] = value;
    return setSettings({ blockSpace: Object.keys(next).length ? next : null })(state, dispatch);
  };
}

/// Faces used by `family` marks anywhere in the document.
function markFaces(doc: PMNode): Set<string> {
  const faces = new Set<string>();
  doc.descendants((node) => {
    for (const m of node.marks) if (m.type.name === "family" && m.attrs.family === "face" && m.attrs.face) faces.add(m.attrs.face);
    return true;
  });
  return faces;
}

export type Script = "latin" | "hebrew" | "arabic";

/// Sets the face of one script and works `fonts` out again: the records
/// still in use (other than the new face's family), then the given record
/// when its family is used; null when none is left.
export function setDocFace(face: string, script: Script, record?: FontRecord | null): Command {
  return (state, dispatch) => {
    const s = readSettings(state.doc.attrs);
    const values: Partial<DocSettings> = {};
    if (script === "latin") values.docFace = latinFaceKey(face);
    else if (script === "hebrew") values.docFaceHe = face || null;
    else values.docFaceAr = face || null;
    const next = { ...s, ...values };
    const family = script === "latin" ? latinFaceFamily(next.docFace) : face;
    const nextFonts = fontsInUse(state.doc, next, family, record);
    if (!same(nextFonts, s.fonts)) values.fonts = nextFonts;
    return setSettings(values)(state, dispatch);
  };
}

/// The `fonts` records a document needs: those of the faces in use (the
/// document's faces in `settings` and every face mark of `doc`) other than
/// `family`'s, then `record` when its family is in use; null when none is
/// left. `family` is the face just chosen, whose record `record` replaces;
/// `alsoUsed` names faces about to be used that no text carries yet (the
/// face set at a caret for the letters typed next).
export function fontsInUse(
  doc: PMNode,
  settings: Pick<DocSettings, "docFace" | "docFaceHe" | "docFaceAr" | "fonts">,
  family: string | null,
  record?: FontRecord | null,
  alsoUsed: readonly string[] = [],
): FontRecord[] | null {
  const used = markFaces(doc);
  for (const face of alsoUsed) used.add(face);
  used.add(latinFaceFamily(settings.docFace));
  if (settings.docFaceHe) used.add(settings.docFaceHe);
  if (settings.docFaceAr) used.add(settings.docFaceAr);
  const fonts = (settings.fonts ?? []).filter((r) => used.has(r.family) && r.family !== family);
  if (record && used.has(record.family)) fonts.push(record);
  return fonts.length ? fonts : null;
}

/// Switches between the editor's own look and the LaTeX look, changing the
/// Latin face with it where the look chose it, all in one undo step.
export function setTextLook(look: "tessarel" | "latex"): Command {
  return (state: EditorState, dispatch) => {
    const s = readSettings(state.doc.attrs);
    if (s.textLook === look) return false;
    const values: Partial<DocSettings> = { textLook: look, lookFace: false };
    if (look === "latex" && s.docFace === "georgia") {
      values.docFace = "modern";
      values.lookFace = true;
    } else if (look === "tessarel" && s.lookFace && s.docFace === "modern") {
      values.docFace = "georgia";
    }
    return setSettings(values)(state, dispatch);
  };
}
