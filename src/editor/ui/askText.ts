// What an answer on the ask card comes to, kept apart from the card so the
// rules can be read and tested on their own.
import type { AskField } from "./askStore";

/**
 * Whether the card may be confirmed with `text` in its field: always
 * without a field or with an optional one, else only when the text is not
 * blank once trimmed.
 */
export function canConfirm(field: AskField | undefined, text: string): boolean {
  return !field || !!field.optional || text.trim() !== "";
}

/**
 * The text a confirmation hands over: a multi-line answer less its trailing
 * white space (its leading indentation is part of it), a one-line answer
 * trimmed at both ends, the empty string without a field.
 */
export function confirmedText(field: AskField | undefined, text: string): string {
  if (!field) return "";
  return field.multiline ? text.trimEnd() : text.trim();
}
