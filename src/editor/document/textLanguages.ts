/// The languages a left-to-right document's text can be written in for
/// LaTeX, beyond English: polyglossia sets their captions ("Abbildung 1"),
/// dates and hyphenation. Keyed by polyglossia's name; the value is what
/// follows `\setmainlanguage` (options, then the name in braces).
/// Greek and Cyrillic ones are not among them: polyglossia refuses them
/// unless the sans and typewriter faces have the script too, which the
/// preamble does not set.
export const textLanguages: Readonly<Record<string, string>> = {
  basque: "{basque}",
  british: "[variant=british]{english}",
  catalan: "{catalan}",
  czech: "{czech}",
  danish: "{danish}",
  dutch: "{dutch}",
  french: "{french}",
  galician: "{galician}",
  german: "{german}",
  indonesian: "[variant=indonesian]{malay}",
  italian: "{italian}",
  magyar: "{magyar}",
  norsk: "{norsk}",
  polish: "{polish}",
  portuguese: "{portuguese}",
  romanian: "{romanian}",
  serbianlatin: "[script=Latin]{serbian}",
  slovak: "{slovak}",
  slovenian: "{slovenian}",
  // Its operators accented as Spanish prints them ("lím", "mód"): the
  // other settings leave \mod undefined.
  spanish: "[spanishoperators=accented]{spanish}",
  swedish: "{swedish}",
};
