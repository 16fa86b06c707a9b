/// What the "Line spacing" dialog reads, says and does, without its drawing:
/// the spacing it opens on, the status line for what is typed, the names of
/// stored spacings, the commands of "Apply" and "Follow the document", and
/// the spacing kept for new documents (`tessarel.formulaSpacing`).
import type { Command, EditorState } from "prosemirror-state";
import { t, textKey } from "../language/uiLanguage";
import { readSettings } from "../document/settings";
import {
  formulaSpacing, inRange, normalDistance, pointsRange, readSpacing, readTypedNumber, shortNumber, shownSpacing, storedSpacing, timesRange, type Spacing,
} from "./formulaSpacing";

const texts = {
  title: textKey("Line spacing"),
  note: textKey("Between the lines of a formula of several lines, measured as a word processor measures it."),
  single: textKey("Single"),
  double: textKey("Double"),
  multiple: textKey("Multiple"),
  exactly: textKey("Exactly"),
  timesField: textKey("Times the normal distance"),
  pointsField: textKey("Points from one line to the next"),
  normal: textKey("The normal distance between a formula's lines."),
  times: textKey("{n} times the normal distance between a formula's lines."),
  exactNormal: textKey("{n} pt between lines in the LaTeX: a normal line, which is how the page draws it."),
  exactTimes: textKey("{n} pt between lines in the LaTeX: {times} times a normal line, which is how the page draws it."),
  timesOut: textKey("Between 0.8 and {most} times."),
  pointsOut: textKey("Between {least} and 144 points."),
  for: textKey("For"),
  formula: textKey("This formula"),
  document: textKey("Every formula in this document"),
  newToo: textKey("New documents too"),
  newStart: textKey("New documents start with {spacing}."),
  forget: textKey("Forget it"),
  nameExactly: textKey("exactly {n} pt"),
  nameAdded: textKey("{n} pt more than normal"),
  nameTimes: textKey("{n} times"),
  follow: textKey("Follow the document"),
  cancel: textKey("Cancel"),
  apply: textKey("Apply"),
  stored: textKey("New documents will start with this spacing too."),
  notForNew: textKey("Not for new documents"),
} as const;

/// A text of the dialog in the interface language.
export function lineSpacingText(name: keyof typeof texts, values?: Record<string, string | number>): string {
  return t(texts[name], values);
}

/// The window event that opens the dialog, with {at: the formula's position or null}.
export const formulaSpacingEvent = "tessarel-formula-spacing";

/// The web storage key of the spacing new documents start with.
export const formulaSpacingKey = "tessarel.formulaSpacing";

/// How the spacing is being chosen.
export type SpacingMode = "preset" | "multiple" | "exactly";
/// What "Apply" sets.
export type SpacingScope = "formula" | "document" | "new";

/// What the dialog holds while it is open: the mode, the preset's times, and
/// the two fields' texts as typed.
export interface LineSpacingEntry {
  mode: SpacingMode;
  preset: number;
  times: string;
  points: string;
}

/// What the dialog opens on.
export interface LineSpacingStart {
  /// The document's normal distance between formula lines, in points.
  normal: number;
  /// The formula it was opened on, or null.
  at: number | null;
  /// That formula has a spacing of its own.
  own: boolean;
  entry: LineSpacingEntry;
  scope: SpacingScope;
}

/// Reads the spacing of the formula at `at` (a displayed formula's position),
/// else the document's, as the dialog shows it.
export function openLineSpacing(state: EditorState, at: number | null): LineSpacingStart {
  const normal = normalDistance(readSettings(state.doc.attrs).fontSize);
  const node = at === null ? null : state.doc.nodeAt(at);
  const formula = node?.type.name === "math_display" ? node : null;
  const spacing = formula ? formulaSpacing(formula.attrs, state.doc.attrs) : readSpacing(readSettings(state.doc.attrs).mathRowGap);
  const shown = shownSpacing(spacing, normal);
  return {
    normal,
    at: formula ? at : null,
    own: !!formula && readSpacing(formula.attrs.rowGap) !== null,
    entry: { mode: shown.mode, preset: shown.times, times: shortNumber(shown.times, 4), points: shortNumber(shown.points, 3) },
    scope: formula ? "formula" : "document",
  };
}

/// The spacing an entry stands for (clamped into its range, null when out
/// of it) and the status line that says what it is.
export function readEntry(entry: LineSpacingEntry, normal: number): { spacing: Spacing | null; status: string } {
  if (entry.mode === "exactly") {
    const range = pointsRange(normal);
    const points = inRange(readTypedNumber(entry.points), range);
    if (points === null) return { spacing: null, status: lineSpacingText("pointsOut", { least: shortNumber(range.least) }) };
    const times = points / normal;
    const n = shortNumber(points);
    const status = Math.abs(times - 1) < 0.0005 ? lineSpacingText("exactNormal", { n }) : lineSpacingText("exactTimes", { n, times: shortNumber(times) });
    return { spacing: { kind: "exactly", points }, status };
  }
  const range = timesRange(normal);
  const times = entry.mode === "preset" ? entry.preset : inRange(readTypedNumber(entry.times), range);
  if (times === null) return { spacing: null, status: lineSpacingText("timesOut", { most: shortNumber(range.most) }) };
  const status = Math.abs(times - 1) < 1e-9 ? lineSpacingText("normal") : lineSpacingText("times", { n: shortNumber(times) });
  return { spacing: { kind: "multiple", times }, status };
}

/// The name of a stored spacing, as "New documents start with {spacing}." says it.
export function spacingName(stored: unknown): string {
  const s = readSpacing(stored);
  if (!s) return lineSpacingText("single");
  if (s.kind === "exactly") return lineSpacingText("nameExactly", { n: shortNumber(s.points) });
  if (s.kind === "added") return s.points === 0 ? lineSpacingText("single") : lineSpacingText("nameAdded", { n: shortNumber(s.points) });
  const times = s.times;
  if (Math.abs(times - 1) < 1e-9) return lineSpacingText("single");
  if (Math.abs(times - 2) < 1e-9) return lineSpacingText("double");
  return lineSpacingText("nameTimes", { n: shortNumber(times) });
}

/// "Apply": for "This formula" the formula's `rowGap` is set; otherwise the
/// document's `mathRowGap` (single spacing as 0, its default) and the
/// formula's own value is removed. Not applicable when nothing would change.
export function applyLineSpacing(at: number | null, scope: SpacingScope, spacing: Spacing): Command {
  return (state, dispatch) => {
    const node = at === null ? null : state.doc.nodeAt(at);
    const formula = node?.type.name === "math_display" ? node : null;
    const tr = state.tr;
    const value = storedSpacing(spacing);
    if (scope === "formula") {
      if (!formula || at === null) return false;
      if (formula.attrs.rowGap !== value) tr.setNodeAttribute(at, "rowGap", value);
    } else {
      const docValue = spacing.kind === "multiple" && Math.abs(spacing.times - 1) < 1e-9 ? 0 : value;
      if (readSettings(state.doc.attrs).mathRowGap !== docValue) tr.setDocAttribute("mathRowGap", docValue);
      if (formula && at !== null && formula.attrs.rowGap !== null) tr.setNodeAttribute(at, "rowGap", null);
    }
    if (!tr.docChanged) return false;
    if (dispatch) dispatch(tr);
    return true;
  };
}

/// "Follow the document": the formula at `at` loses its own spacing; not
/// applicable when it has none.
export function followDocument(at: number): Command {
  return (state, dispatch) => {
    const node = state.doc.nodeAt(at);
    if (node?.type.name !== "math_display" || node.attrs.rowGap === null) return false;
    if (dispatch) dispatch(state.tr.setNodeAttribute(at, "rowGap", null));
    return true;
  };
}

/// The storage the kept spacing lives in (the page's web storage).
export type SpacingStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/// The spacing kept for new documents: a stored value, or null (none, or
/// unreadable storage).
export function newDocumentSpacing(storage: SpacingStorage | undefined): string | number | null {
  try {
    const raw = storage?.getItem(formulaSpacingKey) ?? null;
    if (raw === null || readSpacing(raw) === null) return null;
    const n = Number(raw.trim());
    return Number.isFinite(n) ? n : raw.trim();
  } catch {
    return null;
  }
}

/// Keeps a spacing for new documents (a multiple as "Nx"), or forgets it
/// with null. Storage that refuses is left as it is.
export function keepNewDocumentSpacing(storage: SpacingStorage | undefined, value: string | number | null): void {
  try {
    if (value === null) storage?.removeItem(formulaSpacingKey);
    else storage?.setItem(formulaSpacingKey, String(value));
  } catch {
    // A page without storage keeps no spacing for new documents.
  }
}
