/// Issues the user chose to ignore, by their key: a lasting set kept in the
/// page's storage and a set for this session only.
import { ignoreKey, type Issue } from "./issue";
import { readStored, writeStored } from "./storage";

/// The storage key of the lasting ignored set (a JSON array of keys).
export const IGNORED_KEY = "tessarel.proofing.ignored";

let lasting = new Set<string>();
const forNow = new Set<string>();

/// Ignores the issue and every one with the same kind, message and phrase, from now on.
export function ignoreIssue(issue: Issue): void {
  lasting.add(ignoreKey(issue));
  writeStored(IGNORED_KEY, [...lasting]);
}

/// Ignores the issue and its like until the page is reloaded.
export function ignoreForNow(issue: Issue): void {
  forNow.add(ignoreKey(issue));
}

/// Whether the issue's key is in either set.
export function isIgnored(issue: Pick<Issue, "kind" | "message" | "phrase">): boolean {
  const key = ignoreKey(issue);
  return lasting.has(key) || forNow.has(key);
}

/// Forgets every ignored issue, lasting and for now, and saves the empty set.
export function forgetIgnored(): void {
  lasting.clear();
  forNow.clear();
  writeStored(IGNORED_KEY, []);
}

/// Reads the lasting set from storage (texts only); storage that cannot be
/// read leaves it as it was.
export function loadIgnored(): void {
  const stored = readStored(IGNORED_KEY);
  if (Array.isArray(stored)) lasting = new Set(stored.filter((k): k is string => typeof k === "string"));
}

/// How many issues are ignored lastingly.
export function rememberedCount(): number {
  return lasting.size;
}
