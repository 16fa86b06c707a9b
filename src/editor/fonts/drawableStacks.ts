// The type stacks name the interface and text faces of three platforms, so
// on any one computer most of their families are missing. The desktop's
// engine looks each missing family up again for every size, weight and
// slope the page uses, a few milliseconds each time: with the interface's
// seven missing faces ahead of the first it has, every new size cost about
// 20 ms, and the first layout of the window a quarter of a second. So, in
// the desktop window, each stack is given again on the root with only the
// families this computer draws, in the same order: the faces that draw the
// page are the very ones the whole stack would have found.
import { type Native } from "../native/bridge";

/** The stacks given again with the families the computer has. */
export const STACK_TOKENS = ["--font-ui", "--font-mono", "--font-body-en", "--font-body-he", "--font-body-ar"] as const;

// The engine resolves these itself; they are never asked of the computer.
const GENERIC = new Set([
  "serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "ui-serif", "ui-sans-serif",
  "ui-monospace", "ui-rounded", "math", "emoji", "fangsong",
]);

/** One family of a stack: its name, and whether it was written as a keyword (unquoted generic). */
export interface Family {
  name: string;
  generic: boolean;
}

/** The families of a CSS `font-family` value, in order; quoted names unquoted, unquoted ones joined by single spaces. */
export function parseFamilies(value: string): Family[] {
  const out: Family[] = [];
  let name = "";
  let quoted = false;
  let quote = "";
  const end = () => {
    const text = quoted ? name : name.trim().split(/\s+/).join(" ");
    if (text) out.push({ name: text, generic: !quoted && GENERIC.has(text.toLowerCase()) });
    name = "";
    quoted = false;
  };
  for (let i = 0; i < value.length; i++) {
    const c = value[i];
    if (quote) {
      if (c === "\\" && i + 1 < value.length) name += value[++i];
      else if (c === quote) quote = "";
      else name += c;
    } else if (c === '"' || c === "'") {
      quote = c;
      quoted = true;
      name = "";
    } else if (c === ",") end();
    else if (!quoted) name += c;
  }
  end();
  return out;
}

/** A stack written back: generic keywords bare, every other name quoted. */
export function writeFamilies(families: readonly Family[]): string {
  return families.map((f) => (f.generic ? f.name : `"${f.name.replace(/["\\]/g, (c) => `\\${c}`)}"`)).join(", ");
}

/** The families the page declares itself (`@font-face`, `FontFace`), case folded. */
function declaredFamilies(doc: Document): Set<string> {
  const names = new Set<string>();
  doc.fonts?.forEach((face) => names.add(face.family.replace(/^["']|["']$/g, "").toLowerCase()));
  return names;
}

/**
 * Gives each stack of `STACK_TOKENS` again on the root of `doc` with the
 * families the computer draws (asked of the native side's font
 * configuration), the page's own declared faces and the generic keywords,
 * in their order. Outside the desktop, or when the native side cannot
 * answer, the stacks stay as written. A face declared later under a name a
 * stack holds needs the stacks given again: call this again.
 */
export async function keepDrawableStacks(doc: Document, native: Native): Promise<void> {
  if (!native.isDesktop) return;
  const root = doc.documentElement;
  for (const token of STACK_TOKENS) root.style.removeProperty(token);
  const computed = doc.defaultView?.getComputedStyle(root);
  if (!computed) return;
  const stacks = STACK_TOKENS.map((token) => ({ token, families: parseFamilies(computed.getPropertyValue(token)) }));
  const declared = declaredFamilies(doc);
  const asked = [
    ...new Set(stacks.flatMap((s) => s.families.filter((f) => !f.generic && !declared.has(f.name.toLowerCase())).map((f) => f.name))),
  ];
  let drawn: string[];
  try {
    drawn = await native.invoke<string[]>("drawable_families", { families: asked });
  } catch {
    return;
  }
  const present = new Set(drawn);
  const keep = (f: Family) => f.generic || declared.has(f.name.toLowerCase()) || present.has(f.name);
  for (const { token, families } of stacks) {
    const kept = families.filter(keep);
    if (kept.length > 0 && kept.length < families.length) root.style.setProperty(token, writeFamilies(kept));
  }
}
