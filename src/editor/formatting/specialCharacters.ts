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

/// What a special character is inside a formula, where it has a form of
/// its own: a formula drops plain blanks, so its spaces are commands.
export const formulaCharacters: ReadonlyMap<string, string> = new Map([
  ["thin", "\\,"],
  ["protected", "\\ "],
  ["normal", "\\ "],
  ["dots", "\\ldots"],
]);
