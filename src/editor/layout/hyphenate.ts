/// Hyphenation of English words by TeX's US English patterns (Liang's
/// method): the pattern trie and the exception map are built on first use
/// and kept for the rest of the run.
import { hyphenExceptions, hyphenPatterns } from "./hyphenPatterns";

interface TrieNode {
  next: Map<string, TrieNode>;
  /// The digit values of the pattern that ends here, one per gap.
  values: number[] | null;
}

interface Tables {
  root: TrieNode;
  exceptions: Map<string, number[]>;
}

let tables: Tables | null = null;

function buildTables(): Tables {
  const root: TrieNode = { next: new Map(), values: null };
  for (const pattern of hyphenPatterns.split(" ")) {
    if (!pattern) continue;
    const letters: string[] = [];
    const values: number[] = [0];
    for (const ch of pattern) {
      if (ch >= "0" && ch <= "9") values[values.length - 1] = ch.charCodeAt(0) - 48;
      else {
        letters.push(ch);
        values.push(0);
      }
    }
    let node = root;
    for (const ch of letters) {
      let child = node.next.get(ch);
      if (!child) {
        child = { next: new Map(), values: null };
        node.next.set(ch, child);
      }
      node = child;
    }
    node.values = values;
  }
  const exceptions = new Map<string, number[]>();
  for (const word of hyphenExceptions) {
    const positions: number[] = [];
    let letters = 0;
    for (const ch of word) {
      if (ch === "-") positions.push(letters);
      else letters++;
    }
    exceptions.set(word.replaceAll("-", ""), positions);
  }
  return { root, exceptions };
}

/// Where `word` may be hyphenated: the ascending numbers of letters before
/// each permitted hyphen. A word shorter than 5 letters, or holding anything
/// but the letters a to z (in either case), gets none; at least two letters
/// stay before a hyphen and three after it.
export function hyphenate(word: string): number[] {
  const lower = word.toLowerCase();
  if (lower.length < 5 || !/^[a-z]+$/.test(lower)) return [];
  tables ??= buildTables();
  const exception = tables.exceptions.get(lower);
  if (exception) return [...exception];
  const text = `.${lower}.`;
  // gaps[i] is the value of the gap before text[i].
  const gaps = new Array<number>(text.length + 1).fill(0);
  for (let start = 0; start < text.length; start++) {
    let node: TrieNode | undefined = tables.root;
    for (let i = start; i < text.length; i++) {
      node = node.next.get(text[i]);
      if (!node) break;
      if (node.values) {
        node.values.forEach((v, k) => {
          if (v > gaps[start + k]) gaps[start + k] = v;
        });
      }
    }
  }
  const out: number[] = [];
  // The gap after the first a letters of the word is the gap before
  // text[a + 1] (the dot comes first).
  for (let a = 2; a <= lower.length - 3; a++) if (gaps[a + 1] % 2 === 1) out.push(a);
  return out;
}
