/// Which checker reads a text, by its language, and the Hebrew speller's
/// status. In the desktop application the checks are native commands.
import { native as realNative, type Native } from "../native/bridge";
import type { TextScript } from "../language/letters";
import type { Complaint } from "./issue";
import { userWords } from "./userWords";

/// A checker: a text to the complaints about it (offsets in characters);
/// rejects when the check could not be made.
export type Checker = (text: string) => Promise<Complaint[]>;

const none: Checker = async () => [];

/// The checker for a language: nothing for Arabic, `check_hebrew` for
/// Hebrew and `check_text` for the rest, each sent the user's current words.
/// Outside the desktop application no check is built here, and the checker
/// rejects.
export function checker(language: TextScript, native: Native = realNative): Checker {
  if (language === "ar") return none;
  const command = language === "he" ? "check_hebrew" : "check_text";
  return (text) => native.invoke<Complaint[]>(command, { text, words: [...userWords()] });
}

/// Whether Hebrew spelling can be checked here, and what to tell the user
/// when it cannot.
export interface SpellerStatus {
  available: boolean;
  hint: string;
}

let speller: Promise<SpellerStatus | null> | null = null;

/// The Hebrew speller's status, asked of `hebrew_speller` once per run;
/// null when the call fails, and always outside the desktop application.
export function hebrewSpeller(native: Native = realNative): Promise<SpellerStatus | null> {
  if (!speller) {
    speller = native.isDesktop
      ? native.invoke<[boolean, string]>("hebrew_speller").then(
          ([available, hint]) => ({ available: available === true, hint: typeof hint === "string" ? hint : "" }),
          () => null,
        )
      : Promise.resolve(null);
  }
  return speller;
}

/// Forgets the speller's status, so the next request asks again (after a
/// tool was installed).
export function forgetSpeller(): void {
  speller = null;
}
