// A rule whose subject is any element after a sibling (`x + *`, `x ~ *`)
// makes WebKit restyle every later sibling of a block put into the page:
// in a long document each new paragraph, page gap or note then costs the
// key tens of milliseconds, however rarely the rule matches. The page's own
// sheets name what such a rule styles instead.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";

const root = join(__dirname, "..");

/// The selectors of a sheet's style rules (at-rules' own preludes left out).
function selectorsOf(css: string): string[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "").replace(/"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'/g, '""');
  const out: string[] = [];
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "{") {
      const prelude = text.slice(start, i).trim();
      if (prelude && !prelude.startsWith("@")) out.push(...splitTopLevel(prelude, ","));
      start = i + 1;
    } else if (c === "}" || c === ";") {
      start = i + 1;
    }
  }
  return out.map((s) => s.trim()).filter(Boolean);
}

function splitTopLevel(text: string, sep: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let from = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === "(" || c === "[") depth++;
    else if (c === ")" || c === "]") depth--;
    else if (c === sep && depth === 0) {
      parts.push(text.slice(from, i));
      from = i + 1;
    }
  }
  parts.push(text.slice(from));
  return parts;
}

/// Whether the selector's subject is any element at all after a sibling
/// combinator: its last compound names no type, class, id or attribute
/// (a name inside `:is()` or `:where()` counts, one inside `:not()` or
/// `:has()` does not).
function anyAfterSibling(selector: string): boolean {
  let depth = 0;
  let i = selector.length - 1;
  for (; i >= 0; i--) {
    const c = selector[i];
    if (c === ")" || c === "]") depth++;
    else if (c === "(" || c === "[") depth--;
    else if (depth === 0 && /[\s+~>]/.test(c)) break;
  }
  const compound = selector.slice(i + 1);
  const before = selector.slice(0, i + 1).trimEnd();
  const combinator = before[before.length - 1];
  if (combinator !== "+" && combinator !== "~") return false;
  const named = compound.replace(/::?(?!(?:is|where)\()[\w-]+(\((?:[^()]|\([^()]*\))*\))?/g, "").replace(/\*/g, "");
  return named === "";
}

function sheets(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return sheets(path);
    return e.name.endsWith(".css") ? [path] : [];
  });
}

describe("sibling rules in the page's sheets", () => {
  it.each([
    [".a:focus-visible + *", true],
    [".a ~ *::before", true],
    [".a + :not(.b)", true],
    [".a + :is(.b, .c)", false],
    [".a + p", false],
    [".a ~ .b:hover", false],
    [".a > *", false],
    [".a *", false],
    [".list :nth-child(n + 4)", false],
    [".a + [data-x]", false],
  ])("reads %s as any element after a sibling: %s", (selector, any) => {
    expect(anyAfterSibling(selector)).toBe(any);
  });

  it("splits a sheet into its selectors, leaving at-rules and declarations out", () => {
    const css = `/* a + * */ .a, .b + .c { color: red; }\n@media (width > 3px) { .d ~ * { content: "}"; } }\n@font-face { font-family: X; }`;
    expect(selectorsOf(css)).toEqual([".a", ".b + .c", ".d ~ *"]);
  });

  it("no sheet styles every element after a sibling", () => {
    const found = sheets(root).flatMap((path) =>
      selectorsOf(readFileSync(path, "utf8"))
        .filter(anyAfterSibling)
        .map((s) => `${relative(root, path)}: ${s}`),
    );
    expect(found).toEqual([]);
  });
});
