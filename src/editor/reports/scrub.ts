// What leaves the machine in a problem report says what Tessarel was doing,
// never whose files or what was written: paths, addresses and long quoted
// texts are replaced by placeholders before anything is shown or sent.

// Where an unquoted path ends.
const STOP = "\\s\"'`\u201c\u201d\u2018\u2019)\\]},;";
// Folders whose paths name a person, a mount or a machine's own files.
const FOLDERS = "(?:home|Users|root|tmp|var|private|mnt|media|Volumes|run/media)";

// The rules in the order they apply; each sees what the ones before left.
const RULES: readonly (readonly [RegExp, string])[] = [
  // A quoted path keeps its quotes.
  [/(["'`])(?:file:\/\/)?(?:\/|~\/|[A-Za-z]:[\\/]|\\\\)(?:(?!\1)[^\n])*\1/g, "$1<path>$1"],
  // A folder name counts only as a whole word: "/homework" is nobody's home.
  [new RegExp(`(?<![\\w/~])(?:file://)?(?:~/|/${FOLDERS}(?![\\w.-]))[^${STOP}]*`, "g"), "<path>"],
  [new RegExp(`(?<![A-Za-z0-9])[A-Za-z]:[\\\\/][^${STOP}]*`, "g"), "<path>"],
  [new RegExp(`\\\\\\\\[^${STOP}]*`, "g"), "<path>"],
  [/[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}/g, "<email>"],
  // What follows these messages is a piece of the user's document.
  [/(at position \d+):.*/g, "$1: …"],
  [/(Invalid content for node [^\s:]+):.*/g, "$1: …"],
  [/"[^"\n]{41,}"/g, '"…"'],
  [/'[^'\n]{41,}'/g, "'…'"],
  [/`[^`\n]{41,}`/g, "`…`"],
  [/\u201c[^\u201d\n]{41,}\u201d/g, "\u201c…\u201d"],
  [/\u2018[^\u2019\n]{41,}\u2019/g, "\u2018…\u2019"],
];

/** The text with paths, e-mail addresses and the user's own words taken out. */
export function scrub(text: string): string {
  let out = text;
  for (const [pattern, placeholder] of RULES) out = out.replace(pattern, placeholder);
  return out;
}
