/// The macros kept for every document (in the page's web storage), and the
/// merge of a file's definitions into a list of definitions. Pure apart
/// from the storage handed in.
import { parseMacroDefinitions, type MacroDefinition } from "./definitions";

/// The library as stored: the definitions' text and the files they came from.
export interface MacroLibrary { source: string; from: string }

/// The web storage key of the library.
export const libraryKey = "tessarel.macroLibrary";

const emptyLibrary: MacroLibrary = Object.freeze({ source: "", from: "" });

/// The storage the library lives in (the page's `localStorage`, or a stand-in).
export interface LibraryStore { getItem(key: string): string | null; setItem(key: string, value: string): void; removeItem(key: string): void }

/// Reads a stored library; a value that does not parse, or has no text
/// `source`, reads as the empty library.
export function readLibraryValue(raw: string | null): MacroLibrary {
  if (!raw) return emptyLibrary;
  try {
    const v = JSON.parse(raw) as unknown;
    if (!v || typeof v !== "object" || typeof (v as MacroLibrary).source !== "string") return emptyLibrary;
    const from = (v as MacroLibrary).from;
    return { source: (v as MacroLibrary).source, from: typeof from === "string" ? from : "" };
  } catch {
    return emptyLibrary;
  }
}

type Listener = (lib: MacroLibrary) => void;

/// The library of one page: read once from its store, then kept in memory;
/// every write is told to the listeners. Storage failures are ignored.
export class MacroLibraryStore {
  #value: MacroLibrary | null = null;
  readonly #listeners = new Set<Listener>();
  constructor(private readonly store: () => LibraryStore | null) {}

  /// The library (the empty one when storage cannot be read).
  read(): MacroLibrary {
    if (!this.#value) {
      let raw: string | null = null;
      try { raw = this.store()?.getItem(libraryKey) ?? null; } catch { raw = null; }
      this.#value = readLibraryValue(raw);
    }
    return this.#value;
  }

  /// Writes the library; a blank source removes the key.
  write(lib: MacroLibrary): void {
    this.#value = { source: lib.source, from: lib.from };
    try {
      const s = this.store();
      if (!lib.source.trim()) s?.removeItem(libraryKey);
      else s?.setItem(libraryKey, JSON.stringify(this.#value));
    } catch {
      // a full or closed storage keeps the library for this page only
    }
    for (const l of this.#listeners) l(this.#value);
  }

  /// Tells `l` of every write; returns the way to stop.
  watch(l: Listener): () => void {
    this.#listeners.add(l);
    return () => this.#listeners.delete(l);
  }
}

/// The page's library, in its web storage.
export const macroLibrary = new MacroLibraryStore(() => (typeof localStorage === "undefined" ? null : localStorage));

/// A clash: the same name with another body or count.
export interface MacroClash { mine: MacroDefinition; theirs: MacroDefinition }
/// A twin: a new name for what one of mine already does.
export interface MacroTwin { theirs: MacroDefinition; mine: MacroDefinition }
/// How a file's definitions meet a list.
export interface MergePlan { fresh: MacroDefinition[]; clashes: MacroClash[]; twins: MacroTwin[]; same: MacroDefinition[] }
/// The user's answers: per clash `mine`, `theirs` or `both`; per twin `both` or `skip`.
export interface MergeChoices { clashes: ("mine" | "theirs" | "both")[]; twins: ("both" | "skip")[] }

const squeeze = (s: string) => s.replace(/\s+/g, " ").trim();
const equal = (a: MacroDefinition, b: MacroDefinition) => a.argCount === b.argCount && squeeze(a.body) === squeeze(b.body);

/// Sorts the file's definitions against mine: same name and same count and
/// body (white space runs as one space) is `same`, same name otherwise a
/// clash; a new name doing what one of mine does is a twin; the rest fresh.
export function planMerge(mine: readonly MacroDefinition[], theirs: readonly MacroDefinition[]): MergePlan {
  const byName = new Map(mine.map((d) => [d.name, d]));
  const plan: MergePlan = { fresh: [], clashes: [], twins: [], same: [] };
  const seen = new Set<string>();
  for (const d of theirs) {
    if (seen.has(d.name)) continue;
    seen.add(d.name);
    const mineOne = byName.get(d.name);
    if (mineOne) {
      if (equal(mineOne, d)) plan.same.push(d);
      else plan.clashes.push({ mine: mineOne, theirs: d });
      continue;
    }
    const twin = mine.find((m) => equal(m, d));
    if (twin) plan.twins.push({ theirs: d, mine: twin });
    else plan.fresh.push(d);
  }
  return plan;
}

/// Whether the plan needs the user's answers.
export const needsQuestion = (plan: MergePlan) => plan.clashes.length > 0 || plan.twins.length > 0;

/// The defaults of the merge question: clashes keep mine, twins come in.
export function defaultChoices(plan: MergePlan): MergeChoices {
  return { clashes: plan.clashes.map(() => "mine"), twins: plan.twins.map(() => "both") };
}

const numberWords = ["two", "three", "four", "five", "six", "seven", "eight", "nine"];

/// The first free name for a second `name`: `nametwo` … `namenine`, then
/// `nameten`, `nametenx`, `nametenxx`, …
export function secondName(name: string, taken: (n: string) => boolean): string {
  for (const w of numberWords) if (!taken(name + w)) return name + w;
  for (let x = "ten"; ; x += "x") if (!taken(name + x)) return name + x;
}

// The definition's source with its `\old` name written `\now`.
function renamed(d: MacroDefinition, now: string): MacroDefinition {
  const source = d.source.replace(new RegExp(`\\\\${d.name.replace(/[@]/g, "\\$&")}(?![A-Za-z@])`), () => "\\" + now);
  return { ...d, name: now, source };
}

/// Applies the answers to `source` (my definitions' text): the new text and
/// how many definitions came in (fresh, renamed, twins kept and replaced).
export function applyMerge(source: string, plan: MergePlan, choices: MergeChoices): { source: string; added: number } {
  let text = source.trim();
  const names = new Set(parseMacroDefinitions(text).definitions.map((d) => d.name));
  for (const d of [...plan.fresh, ...plan.twins.map((t) => t.theirs), ...plan.clashes.map((c) => c.theirs)]) names.add(d.name);
  const adding: MacroDefinition[] = [...plan.fresh];
  let added = plan.fresh.length;
  plan.clashes.forEach((c, i) => {
    const choice = choices.clashes[i] ?? "mine";
    if (choice === "theirs") {
      text = text.replace(c.mine.source, () => c.theirs.source);
      added++;
    } else if (choice === "both") {
      const now = secondName(c.theirs.name, (n) => names.has(n));
      names.add(now);
      adding.push(renamed(c.theirs, now));
      added++;
    }
  });
  plan.twins.forEach((t, i) => {
    if ((choices.twins[i] ?? "both") === "both") { adding.push(t.theirs); added++; }
  });
  const present = new Set(parseMacroDefinitions(text).definitions.map((d) => d.name));
  const lines = adding.filter((d) => !present.has(d.name)).map((d) => d.source);
  return { source: [text, ...lines].filter((s) => s).join("\n"), added };
}

/// `from` with `file` added once (comma-separated).
export function withFrom(from: string, file: string): string {
  const names = from.split(",").map((s) => s.trim()).filter(Boolean);
  if (!names.includes(file)) names.push(file);
  return names.join(", ");
}
