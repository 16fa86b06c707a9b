// The lint of the interface's translation catalogs: the keys the page's
// code hands to `t` (and marks with `textKey`) as literals, held against
// the Hebrew and Arabic catalogs. Pure: texts in, complaints out; check.mjs
// reads the files.
import ts from "typescript";

/** The functions whose first argument, when a literal, is a catalog key. */
export const KEY_FUNCTIONS = new Set(["t", "textKey"]);

/**
 * The literal keys in one source file: [{key, line}] for every call of
 * `t(…)` or `textKey(…)` (also as a member, `x.t(…)`) whose first argument
 * is a string literal or a template without substitutions.
 */
export function extractKeys(source, fileName) {
  const file = ts.createSourceFile(fileName, source, ts.ScriptTarget.Latest, true, fileName.endsWith("x") ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
  const found = [];
  const visit = (node) => {
    if (ts.isCallExpression(node) && node.arguments.length > 0) {
      const callee = node.expression;
      const name = ts.isIdentifier(callee) ? callee.text : ts.isPropertyAccessExpression(callee) ? callee.name.text : null;
      const first = node.arguments[0];
      if (name && KEY_FUNCTIONS.has(name) && (ts.isStringLiteral(first) || ts.isNoSubstitutionTemplateLiteral(first))) {
        found.push({ key: first.text, line: file.getLineAndCharacterOfPosition(first.getStart()).line + 1 });
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found;
}

/** The placeholders of a text, sorted, each as often as it occurs: "{n} of {n}" → ["n", "n"]. */
export function placeholders(text) {
  return [...text.matchAll(/\{([A-Za-z0-9]+)\}/g)].map((m) => m[1]).sort();
}

const sameList = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

/**
 * The complaints, one sentence each, about catalogs `catalogs` ({he, ar},
 * each a flat object) for the keys `used` ([{key, where}]: a key and where
 * it is used, "file:line", or the table it comes from). `untranslated`
 * ({he, ar}: lists of keys) names the entries allowed to read as their key.
 * No complaint means the catalogs hold.
 */
export function lintCatalogs({ used, catalogs, untranslated = {} }) {
  const complaints = [];
  const languages = Object.keys(catalogs);
  for (const { key, where } of used) {
    for (const code of languages) {
      if (!Object.prototype.hasOwnProperty.call(catalogs[code], key)) complaints.push(`${where}: “${key}” is missing from the ${code} catalog.`);
    }
  }
  for (const code of languages) {
    for (const other of languages) {
      if (other === code) continue;
      for (const key of Object.keys(catalogs[code])) {
        if (!Object.prototype.hasOwnProperty.call(catalogs[other], key)) complaints.push(`“${key}” is in the ${code} catalog but not in the ${other} catalog.`);
      }
    }
  }
  for (const code of languages) {
    const allowed = new Set(untranslated[code] ?? []);
    for (const [key, value] of Object.entries(catalogs[code])) {
      if (typeof value !== "string" || value.trim() === "") {
        complaints.push(`The ${code} catalog has an empty text for “${key}”.`);
        continue;
      }
      if (!sameList(placeholders(key), placeholders(value)))
        complaints.push(`The ${code} text of “${key}” has the placeholders {${placeholders(value).join("}, {")}}, not {${placeholders(key).join("}, {")}}.`);
      const english = key.replace(/\|[a-z]+$/, "");
      if ((value === key || value === english) && !allowed.has(key))
        complaints.push(`The ${code} text of “${key}” is the English text; translate it or allow it in untranslated.json.`);
    }
  }
  return complaints;
}
