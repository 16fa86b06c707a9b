/// The text blocks proofing reads: which blocks are checked, the text each
/// is checked as, its language, and the context sent in front of it.
import type { Node as PMNode } from "prosemirror-model";
import { isArabicLetter, isBasicLatin, type TextScript } from "../language/letters";

/// The stand-in for an inline object (formula, picture, reference) in a
/// block's text: one per position the object takes.
export const OBJECT_MARK = "\uFFFC";

const CHECKABLE = new Set(["paragraph", "heading", "caption", "description_term", "description_body"]);

/// Whether a node is a checkable block. Only blocks holding inline content
/// count: a block of these types that holds other blocks is walked into.
export function isCheckable(node: PMNode): boolean {
  return node.isTextblock && CHECKABLE.has(node.type.name);
}

const textOf = new WeakMap<PMNode, string>();

/// A block's inline content as one text: each text node as its text, every
/// other inline node as OBJECT_MARK repeated over the node's size, so that
/// offset n is document position block position + 1 + n. Remembered per
/// node, nodes being immutable.
export function blockTextOf(block: PMNode): string {
  let text = textOf.get(block);
  if (text === undefined) {
    const parts: string[] = [];
    block.forEach((child) => parts.push(child.isText ? child.text! : OBJECT_MARK.repeat(child.nodeSize)));
    text = parts.join("");
    textOf.set(block, text);
  }
  return text;
}

/// Whether a block text holds more than one character once objects and
/// surrounding white space are left out; shorter texts are not checked.
export function hasCheckableText(text: string): boolean {
  return text.split(OBJECT_MARK).join("").trim().length > 1;
}

/// The language a text is checked in: Arabic when its Arabic letters
/// outnumber both its Latin (A–Z, a–z) and its Hebrew letters, else Hebrew
/// when Hebrew outnumbers Latin, else English.
export function languageOf(text: string): TextScript {
  let latin = 0;
  let hebrew = 0;
  let arabic = 0;
  for (const ch of text) {
    const c = ch.codePointAt(0)!;
    if (isBasicLatin(c)) latin++;
    else if (c >= 0x0590 && c <= 0x05ff) hebrew++;
    else if (isArabicLetter(c)) arabic++;
  }
  if (arabic > latin && arabic > hebrew) return "ar";
  return hebrew > latin ? "he" : "en";
}

/// One block to check: where it is, the node, its text and its lead.
export interface CheckBlock {
  pos: number;
  node: PMNode;
  text: string;
  lead: string;
}

/// The longest lead sent, in UTF-16 units.
export const LEAD_LIMIT = 600;

/// The context sent in front of a block, from the checkable block before it
/// (null for the first): that block's text, then "." after a heading, or
/// " " and OBJECT_MARK when something lies between the two, then a space.
/// A longer lead than LEAD_LIMIT keeps its end, starting after the first
/// sentence end in it when there is one.
export function leadAfter(prev: { pos: number; node: PMNode; text: string } | null, pos: number): string {
  if (!prev) return "";
  let lead = prev.text;
  if (prev.node.type.name === "heading") lead += ".";
  else if (prev.pos + prev.node.nodeSize !== pos) lead += " " + OBJECT_MARK;
  lead += " ";
  if (lead.length <= LEAD_LIMIT) return lead;
  lead = lead.slice(lead.length - LEAD_LIMIT);
  // A cut through a letter outside the basic plane leaves half of it, which
  // is no text at all.
  if (/^[\uDC00-\uDFFF]/.test(lead)) lead = lead.slice(1);
  const end = /[.!?]\s+\S/.exec(lead);
  return end ? lead.slice(end.index + 1).replace(/^\s+/, "") : lead;
}

/// The document's checkable blocks with a block text, in order, each with
/// its lead. The walk does not enter checkable blocks, and enters
/// everything else (lists, tables, notes, boxes).
export function collectBlocks(doc: PMNode): CheckBlock[] {
  const out: CheckBlock[] = [];
  let prev: CheckBlock | null = null;
  doc.descendants((node, pos) => {
    if (!isCheckable(node)) return true;
    const text = blockTextOf(node);
    if (hasCheckableText(text)) {
      const block: CheckBlock = { pos, node, text, lead: leadAfter(prev, pos) };
      out.push(block);
      prev = block;
    }
    return false;
  });
  return out;
}
