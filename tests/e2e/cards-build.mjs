// Builds the card test page (cards-page/main.tsx) into one script and one
// style sheet in a fresh folder, for pages that load them and for the real
// window, into which the script is injected.
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";
import { repoRoot } from "./window-harness.mjs";

/** Answers {dir, script, sheet}: the folder and the texts of cards.js and its sheet. The caller removes `dir`. */
export async function buildCardsPage() {
  const dir = mkdtempSync(path.join(tmpdir(), "tessarel-cards-"));
  await build({
    configFile: false,
    logLevel: "error",
    root: path.join(repoRoot, "tests/e2e/cards-page"),
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir: dir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(repoRoot, "tests/e2e/cards-page/main.tsx"), formats: ["iife"], name: "cardsPage", fileName: () => "cards.js" },
    },
  });
  const sheetName = readdirSync(dir).find((f) => f.endsWith(".css"));
  return {
    dir,
    script: readFileSync(path.join(dir, "cards.js"), "utf8"),
    sheet: sheetName ? readFileSync(path.join(dir, sheetName), "utf8") : "",
  };
}
