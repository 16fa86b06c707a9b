/// The document's maths macros a TikZ drawing uses, put in front of it
/// when the page draws it, so that a drawing can use the document's own
/// commands as the exported document does.
import type { Node as PMNode } from "prosemirror-model";
import { parseMacroDefinitions, type MacroDefinition } from "../macros/definitions";

/// The text of every macros block of the document, in order.
export function documentMacroText(doc: PMNode): string {
  const texts: string[] = [];
  doc.descendants((node) => {
    if (node.type.name === "macros") {
      if (node.textContent.trim()) texts.push(node.textContent);
      return false;
    }
    return true;
  });
  return texts.join("\n");
}

const namesIn = (tex: string) => new Set(Array.from(tex.matchAll(/\\([A-Za-z@]+)/g), (m) => m[1]));

/// `\operatorname{…}` and `\operatorname*{…}` as plain TeX draws them,
/// with no amsmath to lean on.
export function plainOperators(body: string): string {
  let out = "";
  let i = 0;
  const opener = /\\operatorname\*?\s*\{/g;
  for (let m = opener.exec(body); m; m = opener.exec(body)) {
    let depth = 1;
    let j = opener.lastIndex;
    for (; j < body.length && depth > 0; j++) {
      if (body[j] === "\\") j++;
      else if (body[j] === "{") depth++;
      else if (body[j] === "}") depth--;
    }
    if (depth > 0) break;
    out += body.slice(i, m.index) + `\\mathop{\\mathrm{${body.slice(opener.lastIndex, j - 1)}}}`;
    i = j;
    opener.lastIndex = j;
  }
  return out + body.slice(i);
}

/// The definitions `code` uses, directly or through other definitions,
/// each as `\providecommand{\name}{}\renewcommand{\name}[n]{body}` on a
/// line of its own, in the order the document defines them; empty when it
/// uses none.
export function drawingMacros(macroText: string, code: string): string {
  const { definitions } = parseMacroDefinitions(macroText);
  // The last definition of a name is the one in force.
  const byName = new Map<string, MacroDefinition>();
  for (const d of definitions) byName.set(d.name, d);
  const used = new Set<string>();
  const pending = [...namesIn(code)];
  while (pending.length) {
    const name = pending.pop()!;
    const d = byName.get(name);
    if (!d || used.has(name)) continue;
    used.add(name);
    pending.push(...namesIn(d.body));
  }
  return [...byName.values()]
    .filter((d) => used.has(d.name))
    .map((d) => `\\providecommand{\\${d.name}}{}\\renewcommand{\\${d.name}}${d.argCount ? `[${d.argCount}]` : ""}{${plainOperators(d.body)}}`)
    .join("\n");
}
