// Builds src/editor/layout/fixtures/tex-hyphens.json: how the installed
// XeLaTeX hyphenates a fixed list of words, read from the log that
// `\showhyphens` writes. The page's own hyphenation is tested against it.
//   node tools/hyphen/tex-hyphens.mjs
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const out = fileURLToPath(new URL("../../src/editor/layout/fixtures/tex-hyphens.json", import.meta.url));

// Ordinary prose, mathematical vocabulary, exception words of the table,
// words too short to break and words whose only candidate points sit too
// near an end.
const words = [
  "hyphenation", "mathematics", "paragraph", "algorithm", "typesetting", "computer", "demonstrate", "information",
  "breakpoint", "university", "manuscript", "differential", "equation", "polynomial", "eigenvalue", "probability",
  "integration", "theorem", "corollary", "proposition", "representation", "experiment", "encyclopedia", "document",
  "beautiful", "character", "definition", "associate", "table", "project", "presents", "reciprocity",
  "philanthropic", "retribution", "obligatory", "line", "about", "often", "window", "characteristically",
];

const dir = mkdtempSync(join(tmpdir(), "tessarel-hyphens-"));
try {
  const body = words.map((w) => `\\showhyphens{${w}}`).join("\n");
  writeFileSync(join(dir, "words.tex"), `\\documentclass{article}\n\\begin{document}\n${body}\n\\end{document}\n`);
  const run = spawnSync("xelatex", ["-no-shell-escape", "-interaction=nonstopmode", "-no-pdf", "words.tex"], {
    cwd: dir,
    env: { PATH: process.env.PATH, HOME: dir, openin_any: "p", openout_any: "p" },
    timeout: 120_000,
    encoding: "utf8",
  });
  if (run.error) throw run.error;
  const log = readFileSync(join(dir, "words.log"), "utf8");
  // Each \showhyphens leaves an underfull box whose second line is the
  // font name followed by the word with its hyphens.
  const shown = [...log.matchAll(/^Underfull \\hbox .*\n\\\S+ (\S+)$/gm)].map((m) => m[1]);
  if (shown.length !== words.length) throw new Error(`XeLaTeX showed ${shown.length} words of ${words.length}.`);
  const table = words.map((word, i) => {
    if (shown[i].replaceAll("-", "") !== word) throw new Error(`XeLaTeX showed "${shown[i]}" for "${word}".`);
    return { word, tex: shown[i] };
  });
  writeFileSync(out, JSON.stringify(table, null, 1) + "\n");
  console.log(`${table.length} words → ${out}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
