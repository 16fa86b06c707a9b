/// Reading the BibTeX text of a document's bibliography block: entries with
/// their cleaned fields and people, and every problem the text has, both as
/// a sentence and as a record a caller can act on. Nothing here throws on
/// any text: a broken text gives what could be read and its problems.

/// A person of an entry: the last name (with its "von" part) and the rest.
export interface Person {
  last: string;
  first: string;
  /// "Jr." and the like, from the last-comma-suffix-comma-first form.
  suffix?: string;
}

/// One entry: its citation key, lower-case type, where it stands in the
/// text (UTF-16 offsets, end exclusive), its cleaned fields by lower-case
/// name, its authors and its editors.
export interface BibEntry {
  key: string;
  type: string;
  span: { start: number; end: number };
  fields: Record<string, string>;
  people: Person[];
  editors: Person[];
}

export type BibIssueKind = "no-value" | "unclosed" | "no-key" | "same-key";

/// A problem as a record: its kind, the field and key it concerns (when
/// any), the entry type, and the offset of the entry's "@".
export interface BibIssue {
  kind: BibIssueKind;
  field?: string;
  key?: string;
  type: string;
  position: number;
}

export interface BibParse {
  entries: BibEntry[];
  /// The problems as sentences, in the order they were met.
  problems: string[];
  issues: BibIssue[];
}

const isSpace = (c: string | undefined) => c !== undefined && /\s/.test(c);

/// The offset of the delimiter closing the one at `open` (nesting counted,
/// a backslash escaping the next character), or -1 when it is not closed.
function closing(text: string, open: number, opener: string, closer: string): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") {
      i++;
      continue;
    }
    if (c === opener) depth++;
    else if (c === closer && --depth === 0) return i;
  }
  return -1;
}

/// Reads one value: parts joined by "#", each braced, quoted or a bare word
/// (a defined macro's text, else the word itself). Answers the raw text and
/// where reading stopped; null text when there was no part at all.
function readValue(body: string, at: number, macros: Map<string, string>): { raw: string | null; end: number } {
  let i = at;
  let raw: string | null = null;
  for (;;) {
    while (isSpace(body[i])) i++;
    let part: string | null = null;
    if (body[i] === "{") {
      const end = closing(body, i, "{", "}");
      const stop = end < 0 ? body.length : end;
      part = body.slice(i + 1, stop);
      i = stop + 1;
    } else if (body[i] === '"') {
      let depth = 0;
      let j = i + 1;
      for (; j < body.length; j++) {
        const c = body[j];
        if (c === "\\") j++;
        else if (c === "{") depth++;
        else if (c === "}") depth--;
        else if (c === '"' && depth <= 0) break;
      }
      part = body.slice(i + 1, j);
      i = j + 1;
    } else {
      const word = /^[^\s,#{}"=]+/.exec(body.slice(i));
      if (word) {
        part = macros.get(word[0].toLowerCase()) ?? word[0];
        i += word[0].length;
      }
    }
    if (part === null) return { raw, end: i };
    raw = (raw ?? "") + part;
    while (isSpace(body[i])) i++;
    if (body[i] !== "#") return { raw, end: i };
    i++;
  }
}

interface RawField {
  name: string;
  raw: string | null;
}

/// The "name = value" fields of a body from `at`, separated by commas.
function readFields(body: string, at: number, macros: Map<string, string>): RawField[] {
  const out: RawField[] = [];
  let i = at;
  while (i < body.length) {
    while (i < body.length && (isSpace(body[i]) || body[i] === ",")) i++;
    const name = /^[A-Za-z0-9_-]+/.exec(body.slice(i));
    if (!name) {
      // Something that is no field: skip to the next comma.
      const next = body.indexOf(",", i);
      if (next < 0) break;
      i = next + 1;
      continue;
    }
    i += name[0].length;
    while (isSpace(body[i])) i++;
    if (body[i] !== "=") continue;
    const value = readValue(body, i + 1, macros);
    out.push({ name: name[0].toLowerCase(), raw: value.raw !== null && value.raw.trim() !== "" ? value.raw : null });
    i = value.end;
  }
  return out;
}

/// Parses the BibTeX text of a bibliography: `@string` macros (names in
/// any case), `#` joining, braced and quoted values; `@comment` and
/// `@preamble` are skipped. Problems: a field without a value (the entry
/// is still read), an entry without a key (left out), a key met a second
/// time (the first entry kept), and a body that is not closed (reading
/// stops there). The sentences count characters from 1.
export function parseBibtex(text: string): BibParse {
  const entries: BibEntry[] = [];
  const problems: string[] = [];
  const issues: BibIssue[] = [];
  const macros = new Map<string, string>();
  const seen = new Set<string>();
  let i = 0;
  for (;;) {
    const at = text.indexOf("@", i);
    if (at < 0) break;
    const typeMatch = /^[A-Za-z]+/.exec(text.slice(at + 1));
    if (!typeMatch) {
      i = at + 1;
      continue;
    }
    const type = typeMatch[0].toLowerCase();
    let open = at + 1 + typeMatch[0].length;
    while (isSpace(text[open])) open++;
    if (text[open] !== "{" && text[open] !== "(") {
      i = open;
      continue;
    }
    const close = text[open] === "{" ? closing(text, open, "{", "}") : closing(text, open, "(", ")");
    if (close < 0) {
      problems.push(`@${type} at character ${at + 1} is not closed`);
      issues.push({ kind: "unclosed", type, position: at });
      break;
    }
    i = close + 1;
    const body = text.slice(open + 1, close);
    if (type === "comment" || type === "preamble") continue;
    if (type === "string") {
      for (const f of readFields(body, 0, macros)) if (f.raw !== null) macros.set(f.name, f.raw);
      continue;
    }
    const keyMatch = /^\s*([^,\s]*)/.exec(body)!;
    let key = keyMatch[1];
    let fieldsFrom = keyMatch[0].length;
    // "title = …" straight after the brace is a field, not a key.
    if (key.includes("=") || /^\s*=/.test(body.slice(fieldsFrom))) {
      key = "";
      fieldsFrom = 0;
    }
    if (!key) {
      problems.push(`an @${type} entry with no citation key`);
      issues.push({ kind: "no-key", type, position: at });
      continue;
    }
    const raws = readFields(body, fieldsFrom, macros);
    const fields: Record<string, string> = {};
    let people: Person[] = [];
    let editors: Person[] = [];
    for (const f of raws) {
      if (f.raw === null) {
        problems.push(`the field “${f.name}” of ${key} has no value`);
        issues.push({ kind: "no-value", field: f.name, key, type, position: at });
        continue;
      }
      fields[f.name] = cleanField(f.raw);
      if (f.name === "author") people = readPeople(f.raw);
      if (f.name === "editor") editors = readPeople(f.raw);
    }
    if (seen.has(key)) {
      problems.push(`two entries share the key “${key}” — the first was kept`);
      issues.push({ kind: "same-key", key, type, position: at });
      continue;
    }
    seen.add(key);
    entries.push({ key, type, span: { start: at, end: close + 1 }, fields, people, editors });
  }
  return { entries, problems, issues };
}

// ---------------------------------------------------------------- cleaning

/// Combining marks of the accent commands; letter and mark are composed.
const accentMarks: Record<string, string> = {
  "'": "\u0301", "`": "\u0300", '"': "\u0308", "^": "\u0302", "~": "\u0303", "=": "\u0304", ".": "\u0307",
  c: "\u0327", v: "\u030c", u: "\u0306", H: "\u030b", k: "\u0328",
};

const letterCommands: Record<string, string> = {
  ss: "ß", o: "ø", O: "Ø", ae: "æ", AE: "Æ", aa: "å", AA: "Å", l: "ł", L: "Ł", i: "ı",
  textendash: "–", textemdash: "—",
};

const argumentCommands = [
  "emph", "textit", "texttt", "textbf", "textsc", "textrm", "textsf", "textup", "textnormal", "textsl", "mbox", "mathrm",
];

/// Replaces `\name{argument}` (nested braces in the argument allowed) by
/// what `by` makes of its arguments; `count` arguments are read.
function replaceCommand(text: string, name: string, count: number, by: (args: string[]) => string): string {
  const pattern = new RegExp(`\\\\${name}(?![A-Za-z])\\s*\\{`, "g");
  let out = "";
  let from = 0;
  for (;;) {
    pattern.lastIndex = from;
    const m = pattern.exec(text);
    if (!m) break;
    const args: string[] = [];
    let at = m.index + m[0].length - 1;
    let end = -1;
    for (let k = 0; k < count; k++) {
      while (isSpace(text[at])) at++;
      if (text[at] !== "{") break;
      end = closing(text, at, "{", "}");
      if (end < 0) break;
      args.push(text.slice(at + 1, end));
      at = end + 1;
    }
    if (args.length < count) {
      out += text.slice(from, m.index + m[0].length);
      from = m.index + m[0].length;
      continue;
    }
    out += text.slice(from, m.index) + by(args);
    from = end + 1;
  }
  return out + text.slice(from);
}

function cleanText(text: string): string {
  let t = text;
  // Accents: \'e, \'{e}, \'\i, \c{c}, \c c; a command letter needs a brace or a space.
  t = t.replace(/\\(['`"^~=.])\s*(?:\{\s*(\\[ij]|[A-Za-z])\s*\}|(\\[ij](?![A-Za-z])\s*|[A-Za-z]))/g, (_, acc: string, a?: string, b?: string) =>
    compose((a ?? b ?? "").trim(), accentMarks[acc]));
  t = t.replace(/\\([cvuHk])(?:\s*\{\s*(\\[ij]|[A-Za-z])\s*\}|\s+([A-Za-z]))/g, (_, acc: string, a?: string, b?: string) =>
    compose(a ?? b ?? "", accentMarks[acc]));
  t = t.replace(/\\(ss|ae|AE|aa|AA|textendash|textemdash|[oOlLi])(?![A-Za-z])\s*(\{\})?/g, (_, name: string) => letterCommands[name]);
  t = t.replace(/\\([&%$#_{}])/g, "$1");
  t = replaceCommand(t, "href", 2, ([, shown]) => shown);
  t = replaceCommand(t, "url", 1, ([address]) => address);
  for (const name of argumentCommands) t = replaceCommand(t, name, 1, ([arg]) => arg);
  t = t.replace(/--/g, "–");
  t = t.replace(/[{}]/g, "");
  return t.replace(/\s+/g, " ");
}

function compose(letter: string, mark: string): string {
  const base = letter === "\\i" ? "i" : letter === "\\j" ? "j" : letter;
  return (base + mark).normalize("NFC");
}

/// A field's text as a reader sees it: maths between dollar signs kept as
/// written, the accent and letter commands turned into their characters,
/// the font commands replaced by their argument, "--" an en dash, braces
/// gone and spaces collapsed.
export function cleanField(raw: string): string {
  const pieces = raw.split(/(\$[^$]*\$)/);
  return pieces
    .map((piece) => (piece.startsWith("$") && piece.endsWith("$") && piece.length > 1 ? piece : cleanText(piece)))
    .join("")
    .replace(/\s+/g, " ")
    .trim();
}

// ---------------------------------------------------------------- people

/// Splits at `sep` where no brace is open.
function splitOutsideBraces(text: string, sep: RegExp): string[] {
  const out: string[] = [];
  let depth = 0;
  let from = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") {
      i++;
      continue;
    }
    if (c === "{") depth++;
    else if (c === "}") depth--;
    else if (depth === 0) {
      sep.lastIndex = i;
      const m = sep.exec(text);
      if (m && m.index === i) {
        out.push(text.slice(from, i));
        i += m[0].length - 1;
        from = i + 1;
      }
    }
  }
  out.push(text.slice(from));
  return out;
}

const startsLowerCase = (word: string) => {
  const first = cleanField(word).charAt(0);
  return first !== "" && first === first.toLowerCase() && first !== first.toUpperCase();
};

/// One person's name: a fully braced name is a last name only; "Last,
/// First" and "Last, Jr., First" are read; otherwise the last name is the
/// last word, extended back over words in lower case ("van", "de").
export function readPerson(raw: string): Person {
  const name = raw.trim();
  if (name.startsWith("{") && closing(name, 0, "{", "}") === name.length - 1) return { last: cleanField(name), first: "" };
  const commas = splitOutsideBraces(name, /,/y).map((s) => s.trim());
  if (commas.length === 2) return { last: cleanField(commas[0]), first: cleanField(commas[1]) };
  if (commas.length >= 3) return { last: cleanField(commas[0]), suffix: cleanField(commas[1]), first: cleanField(commas.slice(2).join(", ")) };
  const words = splitOutsideBraces(name, /\s+/y).filter((w) => w !== "");
  let start = words.length - 1;
  while (start > 0 && startsLowerCase(words[start - 1])) start--;
  return { last: cleanField(words.slice(start).join(" ")), first: cleanField(words.slice(0, start).join(" ")) };
}

/// The people of an author or editor field, split at " and " outside braces.
export function readPeople(raw: string): Person[] {
  return splitOutsideBraces(raw, /\s+and\s+/y)
    .map((s) => s.trim())
    .filter((s) => s !== "")
    .map(readPerson);
}
