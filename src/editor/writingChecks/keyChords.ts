/// Key chords written in the text ("Ctrl+Shift+P"), which checkers would
/// otherwise flag as odd words or spacing.

const MODIFIER = "Ctrl|Control|Alt|Option|Shift|Cmd|Command|Meta|Super|Win|Fn|Mod";
const KEY = `F\\d{1,2}|Enter|Return|Tab|Space|Esc|Escape|Backspace|Delete|Home|End|PageUp|PageDown|Up|Down|Left|Right|${MODIFIER}|[A-Za-z0-9]`;
const CHORD = new RegExp(`\\b(?:${MODIFIER})(?:\\+(?:${KEY}))+\\b`, "g");

/// Whether [from, to) of `text` (UTF-16 offsets) lies inside a written key
/// chord: a modifier name followed by one or more "+" and a key, bounded by
/// word boundaries.
export function inKeyChord(text: string, from: number, to: number): boolean {
  for (const m of text.matchAll(CHORD)) {
    if (from >= m.index && to <= m.index + m[0].length) return true;
  }
  return false;
}
