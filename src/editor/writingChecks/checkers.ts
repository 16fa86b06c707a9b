/// Which checker reads a text, by its language, and the Hebrew speller's
/// status. In the desktop application the checks are native commands.
import { native as realNative, type Native } from "../native/bridge";
import type { TextScript } from "../language/letters";
import { textKey } from "../language/uiLanguage";
import type { Complaint } from "./issue";
import { userWords } from "./userWords";

/// The Hebrew check's answer when the speller left some words unanswered:
/// the complaints it could make (the rule findings, and the misspellings of
/// the words it did answer for) and why the rest went unchecked.
export interface UncheckedSpelling {
  complaints: Complaint[];
  spelling: "unchecked";
  reason: string;
}

/// What a check answers: its complaints, or those with unchecked spelling.
export type Checked = Complaint[] | UncheckedSpelling;

/// A checker: a text to the complaints about it (offsets in characters);
/// rejects when the check could not be made.
export type Checker = (text: string) => Promise<Checked>;

/// The complaints of an answer; null when it is neither form.
export function complaintsOf(answer: unknown): Complaint[] | null {
  if (Array.isArray(answer)) return answer as Complaint[];
  const unchecked = answer as Partial<UncheckedSpelling> | null;
  return unchecked && typeof unchecked === "object" && Array.isArray(unchecked.complaints) ? unchecked.complaints : null;
}

/// Why the answer's spelling went unchecked, or null when it was checked.
export function uncheckedReason(answer: unknown): string | null {
  const unchecked = answer as Partial<UncheckedSpelling> | null;
  if (!unchecked || typeof unchecked !== "object" || Array.isArray(unchecked) || unchecked.spelling !== "unchecked")
    return null;
  return typeof unchecked.reason === "string" ? unchecked.reason : "";
}

/// The reasons the native side gives, so that each reaches the catalogs;
/// a reason not listed here is shown as it came.
export const UNCHECKED_REASONS = [
  textKey("the speller could not be started"),
  textKey("the words could not be handed to the speller"),
  textKey("the speller stopped before it had answered"),
  textKey("the speller stopped answering"),
  textKey("the speller answered with what is not text"),
  textKey("the speller's answer was far longer than any real one"),
  textKey("the work of this spelling check grew past 512 MiB, so it was stopped"),
] as const;

/// The notice shown once per document when its Hebrew spelling could not
/// be checked.
export const UNCHECKED_NOTICE = textKey("Hebrew spelling could not be checked here: {reason}.");

const none: Checker = async () => [];

/// The checker for a language: nothing for Arabic, `check_hebrew` for
/// Hebrew and `check_text` for the rest, each sent the user's current words.
/// Outside the desktop application no check is built here, and the checker
/// rejects.
export function checker(language: TextScript, native: Native = realNative): Checker {
  if (language === "ar") return none;
  const command = language === "he" ? "check_hebrew" : "check_text";
  return (text) => native.invoke<Checked>(command, { text, words: [...userWords()] });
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
