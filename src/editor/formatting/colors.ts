/// Text colours: the list the colour menu shows, the shorter list for
/// formulas and other kinds, and setting a colour on the word or selection.
import type { Command } from "prosemirror-state";
import { schema } from "../document/schema";
import { setMarkAttrs } from "./marks";
import { textKey } from "../language/uiLanguage";

/// A colour by its name and the label shown for it.
export interface TextColor {
  readonly name: string;
  readonly label: string;
}

/// The text colours (`textColors`), in menu order.
export const textColors: readonly TextColor[] = Object.freeze([
  ["red", textKey("Red")], ["orange", textKey("Orange")], ["brown", textKey("Brown")], ["olive", textKey("Olive")], ["green", textKey("Green")],
  ["teal", textKey("Teal")], ["cyan", textKey("Cyan")], ["blue", textKey("Blue")], ["violet", textKey("Violet")], ["purple", textKey("Purple")],
  ["magenta", textKey("Magenta")], ["pink", textKey("Pink")], ["gray", textKey("Gray")], ["black", textKey("Black")],
].map(([name, label]) => Object.freeze({ name, label })));

const notForKinds = new Set(["cyan", "pink", "orange", "violet"]);

/// The colours of formulas and other kinds: the text colours without cyan,
/// pink, orange and violet.
export const kindColors: readonly TextColor[] = Object.freeze(textColors.filter((c) => !notForKinds.has(c.name)));

/// True for a colour a formula may be given: a name of the list or "#"
/// and six hexadecimal digits.
export function isFormulaColor(color: string): boolean {
  return textColors.some((c) => c.name === color) || /^#[0-9a-fA-F]{6}$/.test(color);
}

/// Sets the text colour (`setTextColor`) word-aware; nothing removes it.
export function setTextColor(color: string | null): Command {
  return setMarkAttrs(schema.marks.textcolor, color ? { color } : null, true);
}
