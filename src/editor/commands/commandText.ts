/// Reading a command text: an action in LyX's function syntax, its name, a
/// blank and blank-separated arguments.

/// A command text taken apart: its name and its arguments.
export interface CommandParts {
  /// The first blank-separated word; empty for an empty text.
  readonly name: string;
  /// The remaining non-empty words, split on single blanks.
  readonly args: readonly string[];
}

/// Splits a text into its name and arguments. Pieces left empty by doubled
/// blanks are dropped, so "font-size  large" has the one argument "large".
export function commandParts(text: string): CommandParts {
  const words = text.split(" ").filter((w) => w !== "");
  return { name: words[0] ?? "", args: words.slice(1) };
}

/// The list after the first blank of a `command-sequence` or
/// `command-alternatives` text: split on ";", each piece trimmed, empty
/// pieces dropped. A text without a blank has no list (empty).
export function splitCommandList(text: string): string[] {
  const blank = text.indexOf(" ");
  if (blank < 0) return [];
  return text
    .slice(blank + 1)
    .split(";")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}
