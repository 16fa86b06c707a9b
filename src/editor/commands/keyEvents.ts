/// Key presses read as the key maps need them: which layout the keyboard
/// types (Latin or another script), the Latin character of a key's
/// position, the LyX name of a pressed key, and whether a press matches a
/// chord. Shortcuts go by the key's position where the layout types
/// another script, so Ctrl with the key that types ב still is Ctrl+C.
import { keyNameOf, type KeyChord } from "./keyNotation";
import type { KeyFlavour } from "./keyPlatform";

/// The fields of a key press the key maps read.
export interface KeyPress {
  readonly key: string;
  readonly code: string;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  readonly metaKey: boolean;
  readonly isComposing?: boolean;
  readonly keyCode?: number;
  getModifierState?(key: string): boolean;
}

// The US layout's characters by key position: unshifted, shifted.
const US_POSITIONS: Readonly<Record<string, readonly [string, string]>> = {
  Backquote: ["`", "~"],
  Minus: ["-", "_"],
  Equal: ["=", "+"],
  BracketLeft: ["[", "{"],
  BracketRight: ["]", "}"],
  Backslash: ["\\", "|"],
  Semicolon: [";", ":"],
  Quote: ["'", '"'],
  Comma: [",", "<"],
  Period: [".", ">"],
  Slash: ["/", "?"],
  Digit1: ["1", "!"],
  Digit2: ["2", "@"],
  Digit3: ["3", "#"],
  Digit4: ["4", "$"],
  Digit5: ["5", "%"],
  Digit6: ["6", "^"],
  Digit7: ["7", "&"],
  Digit8: ["8", "*"],
  Digit9: ["9", "("],
  Digit0: ["0", ")"],
};

const LETTER_CODE = /^Key([A-Z])$/;
const DIGIT_CODE = /^Digit([0-9])$/;
const HEBREW = /^[\u0590-\u05FF]$/;
const LATIN_LETTER = /^[A-Za-z]$/;
const ANY_LETTER = /^\p{L}$/u;

/// The character the key's position types on a US layout (upper case with
/// Shift for a letter, the shifted symbol for the others), or null for a
/// position without one.
export function latinCharacterOf(e: KeyPress): string | null {
  const letter = LETTER_CODE.exec(e.code);
  if (letter) return e.shiftKey ? letter[1] : letter[1].toLowerCase();
  const place = US_POSITIONS[e.code];
  return place ? place[e.shiftKey ? 1 : 0] : null;
}

/// The plain Latin character of a key's position, as the layout-independent
/// shortcuts send it: a lower-case letter, a digit or the unshifted symbol.
export function positionCharacterOf(code: string): string | null {
  const letter = LETTER_CODE.exec(code);
  if (letter) return letter[1].toLowerCase();
  return US_POSITIONS[code]?.[0] ?? null;
}

const ctrlAltOrCommand = (e: KeyPress) => e.ctrlKey || e.altKey || e.metaKey;

/// What the page has learned of the keyboard's layout from the keys pressed.
export class LayoutTracking {
  /// Whether the keyboard types Latin letters.
  latin = true;
  /// Whether a Hebrew letter has ever been typed; it never clears.
  hebrewSeen = false;

  /// Learns from one key press.
  note(e: KeyPress): void {
    const { key, code } = e;
    const hebrew = HEBREW.test(key);
    const parens = this.hebrewSeen && ((key === "(" && code === "Digit0") || (key === ")" && code === "Digit9"));
    const mirroredBracket = ((key === "]" || key === "}") && code === "BracketLeft") || ((key === "[" || key === "{") && code === "BracketRight");
    if (!ctrlAltOrCommand(e)) {
      if (
        (key === "." && code === "Slash") ||
        (key === "," && code === "Quote") ||
        parens ||
        mirroredBracket ||
        (key === ">" && code === "Comma") ||
        (key === "<" && code === "Period") ||
        (hebrew && !LETTER_CODE.test(code))
      )
        this.latin = false;
    } else if (parens || mirroredBracket) {
      this.latin = false;
    }
    if (hebrew) this.hebrewSeen = true;
    if (LETTER_CODE.test(code)) {
      const capsLock = e.getModifierState?.("CapsLock") ?? false;
      if (LATIN_LETTER.test(key)) {
        if (key === key.toLowerCase() && !ctrlAltOrCommand(e) && !e.shiftKey && !capsLock) this.latin = true;
      } else if (ANY_LETTER.test(key)) {
        this.latin = false;
      } else if ((key === "/" && code === "KeyQ") || (key === "'" && code === "KeyW")) {
        this.latin = false;
      }
    }
  }

  /// The key a press stands for in bindings: its own while the keyboard
  /// types Latin, else the Latin character of its position (or its own
  /// when the position has none).
  keyOf(e: KeyPress): string {
    if (this.latin) return e.key;
    return latinCharacterOf(e) ?? e.key;
  }
}

/// The page's own layout tracking, fed by the layout-independent shortcuts.
export const pageLayout = new LayoutTracking();

/// Whether the keyboard types Latin letters, as far as the page can tell.
export function typingLatin(): boolean {
  return pageLayout.latin;
}

// The browser's names of keys, in LyX's names.
const DOM_NAMES: Readonly<Record<string, string>> = {
  Enter: "return",
  ArrowLeft: "left",
  ArrowRight: "right",
  ArrowUp: "up",
  ArrowDown: "down",
  PageUp: "prior",
  PageDown: "next",
  Backspace: "backspace",
  Escape: "escape",
  Delete: "delete",
  Insert: "insert",
  Home: "home",
  End: "end",
  Tab: "tab",
};

/// The LyX name of a pressed key: "space" for the space bar, else the
/// character it stands for (the Latin one of its position on another
/// script's layout), its code when the browser cannot tell the key, with
/// punctuation and the browser's key names in LyX's names, lower-case.
export function lyxKeyName(e: KeyPress, layout: LayoutTracking = pageLayout): string {
  if (e.code === "Space") return "space";
  const key = e.key === "Unidentified" ? e.code : layout.keyOf(e);
  return DOM_NAMES[key] ?? keyNameOf(key);
}

// The key name of a key's position: its letter, or its digit.
function positionName(code: string): string | null {
  const letter = LETTER_CODE.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = DIGIT_CODE.exec(code);
  return digit ? digit[1] : null;
}

const agrees = (want: KeyChord["ctrl"], down: boolean) => want === "either" || want === down;

/// Whether a key press matches a chord. Ctrl, Alt and Command must be as
/// the chord says (unless it does not look at them). Shift too, except
/// where a Latin letter is typed on a letter key: there the letter's case
/// counts as Shift, so Caps Lock works: in the strict pass only for a chord
/// and a press without Ctrl, Alt or Command, in the lenient pass for any.
/// The key must be the press's key name or its position's letter or digit.
export function chordMatches(chord: KeyChord, e: KeyPress, strictCase: boolean, layout: LayoutTracking = pageLayout): boolean {
  if (!agrees(chord.ctrl, e.ctrlKey) || !agrees(chord.meta, e.metaKey) || !agrees(chord.alt, e.altKey)) return false;
  let shift = e.shiftKey;
  const caseCounts = LETTER_CODE.test(e.code) && LATIN_LETTER.test(e.key);
  const plain = chord.ctrl !== true && chord.alt !== true && chord.meta !== true && !ctrlAltOrCommand(e);
  if (caseCounts && (!strictCase || plain)) shift = e.key !== e.key.toLowerCase();
  if (!agrees(chord.shift, shift)) return false;
  return chord.key === lyxKeyName(e, layout) || chord.key === positionName(e.code);
}

const MODIFIER_KEYS = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "OS", "Super", "Hyper", "CapsLock"]);

/// Whether a press is only a modifier key going down.
export function onlyModifier(e: KeyPress): boolean {
  return MODIFIER_KEYS.has(e.key);
}

/// A key press as a chord of LyX's notation under a key map, for recording
/// shortcuts; null for a modifier alone, or for a modifier the key map has
/// no letter for (the Super key in the common map).
export function chordOfEvent(e: KeyPress, flavour: KeyFlavour, layout: LayoutTracking = pageLayout): string | null {
  if (onlyModifier(e)) return null;
  if (flavour === "cua" && e.metaKey) return null;
  const prefixes =
    flavour === "mac"
      ? [e.metaKey && "C-", e.ctrlKey && "M-", e.altKey && "A-", e.shiftKey && "S-"]
      : [e.ctrlKey && "C-", e.altKey && "M-", e.shiftKey && "S-"];
  return prefixes.filter(Boolean).join("") + lyxKeyName(e, layout);
}
