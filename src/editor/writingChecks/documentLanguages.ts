/// Whether a document holds Hebrew or Arabic text proofing treats as such.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorState } from "prosemirror-state";
import { isArabicLetter } from "../language/letters";
import { blockTextOf, languageOf } from "./blocks";

const found = new WeakMap<PMNode, { he: boolean; ar: boolean }>();

function scan(doc: PMNode): { he: boolean; ar: boolean } {
  let seen = found.get(doc);
  if (seen) return seen;
  const out = { he: false, ar: false };
  doc.descendants((node) => {
    if (out.he && out.ar) return false;
    if (!node.isTextblock) return true;
    const text = blockTextOf(node);
    if (!text.trim()) return false;
    const language = languageOf(text);
    if (!out.he && language === "he" && /[\u0590-\u05FF]/.test(text)) out.he = true;
    if (!out.ar && language === "ar" && [...text].some((ch) => isArabicLetter(ch.codePointAt(0)!))) out.ar = true;
    return false;
  });
  seen = out;
  found.set(doc, seen);
  return seen;
}

/// True when some text block holds a Hebrew character, is checked as Hebrew and is not blank.
export function documentHasHebrew(state: EditorState): boolean {
  return scan(state.doc).he;
}

/// True when some text block holds an Arabic letter and is read as Arabic.
export function documentHasArabic(state: EditorState): boolean {
  return scan(state.doc).ar;
}
