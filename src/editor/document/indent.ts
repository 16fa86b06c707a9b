/// Indent steps of a block: 0 (at the margin) to 8.
import { t } from "../language/uiLanguage";
export const maxIndent = 8;

export type IndentResult = { ok: true; indent: number } | { ok: false; message: string };

/// The indent after moving `delta` steps, or the reason it cannot move.
export function stepIndent(current: number, delta: number): IndentResult {
  const next = current + delta;
  if (next > maxIndent) return { ok: false, message: t("As far in as an indent goes: eight steps.") };
  if (next < 0) return { ok: false, message: t("Already at the margin.") };
  return { ok: true, indent: next };
}
