/// Latin letters from a Hebrew (or any non-Latin) keyboard while a formula
/// is typed: a formula's letters are Latin, so the key of `a` types `a`,
/// except in the formula's prose (`\text{…}`), where the keyboard's own
/// letter stays.

/// The web-storage key of the switch; "off" turns the Latin keys off.
export const latinKeysKey = "tessarel.formulas.latinKeys";

/// Whether the Latin keys are on: anything but "off" (or nothing) is on.
export function latinKeysOn(storage: Pick<Storage, "getItem"> | null = typeof localStorage === "undefined" ? null : localStorage): boolean {
  try {
    return storage?.getItem(latinKeysKey) !== "off";
  } catch {
    // Storage that cannot be read leaves the default.
    return true;
  }
}

/// Stores the switch as the settings pane writes it: "on" or "off".
export function setLatinKeys(on: boolean, storage: Pick<Storage, "setItem"> | null = typeof localStorage === "undefined" ? null : localStorage): void {
  try {
    storage?.setItem(latinKeysKey, on ? "on" : "off");
  } catch {
    // Storage that cannot be written keeps the switch for this session only.
  }
}

/// The Hebrew keyboard's letter on each Latin key.
const hebrewToLatin: Readonly<Record<string, string>> = {
  ק: "e", ר: "r", א: "t", ט: "y", ו: "u", ן: "i", ם: "o", פ: "p", ש: "a", ד: "s", ג: "d", כ: "f", ע: "g", י: "h", ח: "j",
  ל: "k", ך: "l", ז: "z", ס: "x", ב: "c", ה: "v", נ: "b", מ: "n", צ: "m", ף: ";", ת: ",", ץ: ".",
};

/// Each Hebrew letter of `text` replaced by the Latin character of its key.
export function hebrewKeysToLatin(text: string): string {
  return [...text].map((ch) => (Object.hasOwn(hebrewToLatin, ch) ? hebrewToLatin[ch] : ch)).join("");
}

// The Latin characters of the key positions other than letters.
const punctuationKeys: Readonly<Record<string, readonly [string, string]>> = {
  Semicolon: [";", ":"], Comma: [",", "<"], Period: [".", ">"], Slash: ["/", "?"], Quote: ["'", '"'],
  BracketLeft: ["[", "{"], BracketRight: ["]", "}"], Backquote: ["`", "~"],
};

/// One key press as the keyboard watch keeps it.
export interface KeyPress {
  readonly key: string;
  readonly code: string;
  readonly shiftKey: boolean;
}

/// The Latin character a key position gives (with Shift, the capital);
/// null for a position without one.
export function latinOfKey(code: string, shift: boolean): string | null {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return shift ? letter[1] : letter[1].toLowerCase();
  const p = punctuationKeys[code];
  return p ? p[shift ? 1 : 0] : null;
}

const nonLatinLetter = /^(?=\p{L})(?!\p{Script=Latin})/u;

/// Whether a key press shows the keyboard typing letters of another script.
export function typesNonLatin(press: KeyPress): boolean {
  return [...press.key].length === 1 && nonLatinLetter.test(press.key) && /^Key[A-Z]$/.test(press.code);
}

/// What to type for text that arrived after the key press `last` (null
/// when none is known): the Latin character of the key's position when the
/// keyboard types other letters and the text is that key's one character;
/// otherwise the text with its Hebrew letters replaced by their keys.
export function latinText(text: string, last: KeyPress | null): string {
  if (last && text !== "\\" && text === last.key && typesNonLatin(last)) {
    const latin = latinOfKey(last.code, last.shiftKey);
    if (latin !== null) return latin;
  }
  return hebrewKeysToLatin(text);
}

/// The capital Latin letter a Shift+letter press types while the keyboard
/// types other letters; null for any other press.
export function shiftedLatin(press: KeyPress & { ctrlKey?: boolean; altKey?: boolean; metaKey?: boolean }): string | null {
  if (!press.shiftKey || press.ctrlKey || press.altKey || press.metaKey || !/^Key[A-Z]$/.test(press.code)) return null;
  return typesNonLatin(press) ? latinOfKey(press.code, true) : null;
}
