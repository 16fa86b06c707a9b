/// Key notation: the LyX-style key texts of key maps and shortcut files
/// ("C-S-N", "M-m g S-Y"), read into chords under a key map's meaning of the
/// modifier letters, written back in one fixed form, and shown in the
/// platform's own notation ("⌘⇧M" on a Mac, "Ctrl+Shift+M" elsewhere).
import type { KeyFlavour, KeyPlatform } from "./keyPlatform";

/// A modifier's state in a chord: down, up, or not looked at.
export type ModifierState = true | false | "either";

/// One key press of a key text.
export interface KeyChord {
  readonly ctrl: ModifierState;
  readonly alt: ModifierState;
  readonly shift: ModifierState;
  readonly meta: ModifierState;
  /// The key's name, lower-case ("n", "f7", "return", "minus").
  readonly key: string;
}

type Modifier = "ctrl" | "alt" | "shift" | "meta";

// What each prefix letter means in each key map. In the Mac's, C is the
// Command key and M the Control key, so LyX's shortcuts fall where a Mac
// user's fingers expect them.
const LETTERS: Readonly<Record<KeyFlavour, Readonly<Record<string, Modifier>>>> = {
  cua: { C: "ctrl", M: "alt", A: "alt", S: "shift" },
  mac: { C: "meta", M: "ctrl", A: "alt", S: "shift" },
};

// The letter each modifier is written with in the fixed form, by key map.
const WRITTEN: Readonly<Record<KeyFlavour, readonly (readonly [Modifier, string])[]>> = {
  cua: [["ctrl", "C"], ["alt", "M"], ["shift", "S"], ["meta", "Super"]],
  mac: [["meta", "C"], ["ctrl", "M"], ["alt", "A"], ["shift", "S"]],
};

/// LyX's names of punctuation keys, by the character they type.
export const punctuationNames: Readonly<Record<string, string>> = Object.freeze({
  '"': "quotedbl",
  "\\": "backslash",
  "/": "slash",
  "&": "ampersand",
  "-": "minus",
  ".": "period",
  ",": "comma",
  ";": "semicolon",
  ":": "colon",
  _: "underscore",
  "'": "apostrophe",
  "(": "parenleft",
  ")": "parenright",
  "[": "bracketleft",
  "]": "bracketright",
  "{": "braceleft",
  "}": "braceright",
  "<": "less",
  ">": "greater",
  "|": "bar",
  "+": "plus",
  "=": "equal",
  "*": "asterisk",
  "^": "asciicircum",
  "~": "asciitilde",
  "!": "exclam",
  "?": "question",
  "@": "at",
  "#": "numbersign",
  $: "dollar",
  "%": "percent",
  " ": "space",
});

const characterOfName: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(Object.entries(punctuationNames).map(([c, n]) => [n, c])),
);

/// A key's name from a character or a name as written: punctuation becomes
/// its name, everything is lower-cased.
export function keyNameOf(written: string): string {
  return punctuationNames[written] ?? written.toLowerCase();
}

const PREFIX = /^(~?)([CSMA])-/;

/// Reads one chord of a key text under a key map: the prefixes are taken
/// from the left ("X-" down, "~X-" not looked at), every modifier not named
/// is up, the rest is the key's name. An empty chord gives an empty key name.
export function parseLyxChord(text: string, flavour: KeyFlavour): KeyChord {
  const chord: Record<Modifier, ModifierState> = { ctrl: false, alt: false, shift: false, meta: false };
  let rest = text;
  for (let m = PREFIX.exec(rest); m && rest.length > m[0].length; m = PREFIX.exec(rest)) {
    chord[LETTERS[flavour][m[2]]] = m[1] === "~" ? "either" : true;
    rest = rest.slice(m[0].length);
  }
  return { ...chord, key: keyNameOf(rest) };
}

/// The chords of a key text: trimmed, split on blank runs.
export function parseLyxKeys(text: string, flavour: KeyFlavour): KeyChord[] {
  const parts = text.trim().split(/\s+/).filter((p) => p !== "");
  return parts.map((p) => parseLyxChord(p, flavour));
}

/// A chord in the fixed form of a key map, "~" parts included.
export function writeChord(chord: KeyChord, flavour: KeyFlavour, { withEither = true } = {}): string {
  let out = "";
  for (const [modifier, letter] of WRITTEN[flavour]) {
    if (chord[modifier] === true) out += `${letter}-`;
    else if (chord[modifier] === "either" && withEither) out += `~${letter}-`;
  }
  return out + chord.key;
}

/// A key text in its fixed form: two key texts are the same binding when
/// these are equal under the same key map.
export function normalizedKey(text: string, flavour: KeyFlavour): string {
  return parseLyxKeys(text, flavour).map((c) => writeChord(c, flavour)).join(" ");
}

/// The form prefix names are looked up by: the "~" parts left out, letters lower-case.
export function canonicalChords(chords: readonly KeyChord[], flavour: KeyFlavour): string {
  return chords.map((c) => writeChord(c, flavour, { withEither: false })).join(" ");
}

/// Whether two chords are the same, field by field.
export function sameChord(a: KeyChord, b: KeyChord): boolean {
  return a.key === b.key && a.ctrl === b.ctrl && a.alt === b.alt && a.shift === b.shift && a.meta === b.meta;
}

/// Whether `prefix` is the beginning of `chords` (or all of it).
export function chordsStartWith(chords: readonly KeyChord[], prefix: readonly KeyChord[]): boolean {
  return prefix.length <= chords.length && prefix.every((c, i) => sameChord(c, chords[i]));
}

// How keys with names are shown: on a Mac, elsewhere.
const SHOWN_NAMES: Readonly<Record<string, readonly [string, string]>> = {
  space: ["Space", "Space"],
  enter: ["↩", "Enter"],
  return: ["↩", "Return"],
  tab: ["⇥", "Tab"],
  escape: ["⎋", "Esc"],
  backspace: ["⌫", "Backspace"],
  delete: ["⌦", "Delete"],
  left: ["←", "←"],
  right: ["→", "→"],
  up: ["↑", "↑"],
  down: ["↓", "↓"],
};

const MAC_ORDER: readonly (readonly [Modifier, string])[] = [["ctrl", "⌃"], ["alt", "⌥"], ["meta", "⌘"], ["shift", "⇧"]];
const OTHER_ORDER: readonly (readonly [Modifier, string])[] = [["ctrl", "Ctrl"], ["meta", "Super"], ["alt", "Alt"], ["shift", "Shift"]];

/// How a key's name is shown.
export function shownKeyName(key: string, platform: KeyPlatform): string {
  const named = SHOWN_NAMES[key];
  if (named) return named[platform === "mac" ? 0 : 1];
  const character = characterOfName[key];
  if (character !== undefined && key !== "space") return character;
  if ([...key].length === 1 || /^f[1-9][0-9]?$/.test(key)) return key.toUpperCase();
  return key;
}

/// A chord in the platform's notation: the modifiers that must be down as
/// ⌃ ⌥ ⌘ ⇧ joined without separator on a Mac, as "Ctrl", "Super", "Alt",
/// "Shift" joined with "+" elsewhere, then the key.
export function formatChord(chord: KeyChord, platform: KeyPlatform): string {
  const mac = platform === "mac";
  const parts = (mac ? MAC_ORDER : OTHER_ORDER).filter(([m]) => chord[m] === true).map(([, shown]) => shown);
  parts.push(shownKeyName(chord.key, platform));
  return parts.join(mac ? "" : "+");
}

/// A chord sequence in the platform's notation, chords joined by blanks.
export function formatChords(chords: readonly KeyChord[], platform: KeyPlatform): string {
  return chords.map((c) => formatChord(c, platform)).join(" ");
}

// The names a shown shortcut may use for its keys, read back.
const READ_NAMES: Readonly<Record<string, string>> = {
  space: "space",
  enter: "return",
  "↩": "return",
  return: "return",
  tab: "tab",
  "⇥": "tab",
  esc: "escape",
  escape: "escape",
  "⎋": "escape",
  backspace: "backspace",
  "⌫": "backspace",
  delete: "delete",
  del: "delete",
  "⌦": "delete",
  "←": "left",
  "→": "right",
  "↑": "up",
  "↓": "down",
  "−": "minus",
  pageup: "prior",
  pagedown: "next",
};

const READ_MODIFIERS: Readonly<Record<string, Modifier>> = {
  ctrl: "ctrl",
  control: "ctrl",
  alt: "alt",
  opt: "alt",
  option: "alt",
  shift: "shift",
  cmd: "meta",
  super: "meta",
  meta: "meta",
};

/// Reads one chord of a shortcut as the interface writes it ("Ctrl+Shift+M",
/// "Ctrl++"): modifiers by their names, the last "+"-piece the key, its
/// shown name read back to the key's name.
export function readShownChord(text: string): KeyChord {
  const chord: Record<Modifier, ModifierState> = { ctrl: false, alt: false, shift: false, meta: false };
  let pieces = text.split("+");
  // "Ctrl++": the key is the plus itself.
  if (text.endsWith("++")) pieces = [...text.slice(0, -2).split("+"), "+"];
  const key = pieces.pop() ?? "";
  for (const piece of pieces) {
    const modifier = READ_MODIFIERS[piece.trim().toLowerCase()];
    if (modifier) chord[modifier] = true;
  }
  const read = READ_NAMES[key.toLowerCase()] ?? keyNameOf(key);
  return { ...chord, key: read };
}
