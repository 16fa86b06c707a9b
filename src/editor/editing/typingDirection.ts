/// The direction of the last key that produced a letter, kept for the whole
/// page: an empty line takes it before any letter is there. Pure apart from
/// the clock it is given.
import { isRtlLetter, letterScript, type TextDir } from "../language/letters";

/// How long a typed direction counts.
export const typedDirectionMs = 2000;

// What the punctuation keys type on a Hebrew keyboard: a key whose
// character matches is being typed in Hebrew even though it is no letter.
const hebrewKeys: Readonly<Record<string, string>> = {
  Slash: ".", KeyQ: "/", KeyW: "'", Quote: ",", Comma: "ת", Period: "ץ",
};
// The same keys on an English keyboard.
const englishKeys: Readonly<Record<string, string>> = {
  Period: ".", Slash: "/", Comma: ",", Quote: "'",
};

/// What a key says about the typing direction: right to left for a
/// right-to-left letter or a Hebrew keyboard's punctuation key, left to
/// right for a Latin, Greek or Cyrillic letter or an English keyboard's;
/// null for any other key (digits, spaces, named keys), which leaves the
/// last typed direction as it was.
export function typedDirection(key: string, code: string): TextDir | null {
  const chars = [...key];
  if (chars.length !== 1) return null;
  const c = key.codePointAt(0)!;
  if (isRtlLetter(c)) return "rtl";
  if (letterScript(c) === "en") return "ltr";
  if (hebrewKeys[code] === key) return "rtl";
  if (englishKeys[code] === key) return "ltr";
  return null;
}

/// The last typed direction with its time.
export class TypingDirection {
  private last: { dir: TextDir; at: number } | null = null;

  /// Notes a key typed at `now` (ms); keys with Ctrl, Meta or Alt are no typing.
  note(key: { key: string; code: string; ctrlKey?: boolean; metaKey?: boolean; altKey?: boolean }, now: number): void {
    if (key.ctrlKey || key.metaKey || key.altKey) return;
    const dir = typedDirection(key.key, key.code);
    if (dir) this.last = { dir, at: now };
  }

  /// The typed direction while it counts (2 s after its key), else null.
  current(now: number): TextDir | null {
    if (!this.last || now - this.last.at > typedDirectionMs || now < this.last.at) return null;
    return this.last.dir;
  }

  /// Forgets it (a key went into a formula).
  forget(): void {
    this.last = null;
  }
}

/// The page's one typing direction.
export const pageTypingDirection = new TypingDirection();
