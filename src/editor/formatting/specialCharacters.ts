/// The special characters the command table inserts, by their LyX name.
export const specialCharacters: ReadonlyMap<string, string> = new Map([
  ["normal", "\u0020"],
  ["protected", "\u00a0"],
  ["thin", "\u2009"],
  ["dots", "\u2026"],
  ["hyphenation", "\u00ad"],
  ["ligature-break", "\u200c"],
  ["nobreakdash", "\u2011"],
]);

/// The spaces `space-insert` accepts in the text.
export const textSpaces: ReadonlySet<string> = new Set(["protected", "thin", "normal"]);

// How LaTeX writes some special characters inside a formula: a formula
// drops plain blanks, so its spaces are commands.
const formulaCharacters: ReadonlyMap<string, string> = new Map([
  ["thin", "\\,"],
  ["protected", "\\ "],
  ["normal", "\\ "],
  ["dots", "\\ldots"],
]);

/// The special character of this name as it goes into a formula: its
/// command where LaTeX has one, else the character itself.
export function characterInFormula(name: string): string | undefined {
  return formulaCharacters.get(name) ?? specialCharacters.get(name);
}
