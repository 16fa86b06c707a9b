#!/usr/bin/env node
// npm run i18n:check: every literal key the page hands to `t` or marks with
// `textKey`, and every sentence of the error table the page may show in
// its own words, is in both catalogs; the catalogs hold the same keys,
// each translation the placeholders of its key, no empty text, and no
// English copy outside language/catalogs/untranslated.json. Prints each
// complaint and ends with status 1 when there is any.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { extractKeys, lintCatalogs } from "./lint.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const page = join(root, "src/editor");
const catalogs = join(page, "language/catalogs");
const read = (path) => JSON.parse(readFileSync(path, "utf8"));

function sources(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.(ts|tsx)$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const used = sources(page).flatMap((path) =>
  extractKeys(readFileSync(path, "utf8"), path).map(({ key, line }) => ({ key, where: `${relative(root, path)}:${line}` })),
);
for (const row of read(join(root, "native/src/base/errors.json")).codes) {
  if (row.text) used.push({ key: row.text, where: `native/src/base/errors.json (${row.code})` });
}

const complaints = lintCatalogs({
  used,
  catalogs: { he: read(join(catalogs, "he.json")), ar: read(join(catalogs, "ar.json")) },
  untranslated: read(join(catalogs, "untranslated.json")),
});
for (const c of complaints) console.log(c);
const keys = new Set(used.map((u) => u.key)).size;
console.log(complaints.length ? `i18n: ${complaints.length} complaints` : `i18n: ${keys} keys in use, each in both catalogs`);
process.exit(complaints.length ? 1 : 0);
