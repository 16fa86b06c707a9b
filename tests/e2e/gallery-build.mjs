// Builds the style gallery (gallery-page/main.tsx) into one script and one
// style sheet in a fresh folder.
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build } from "vite";
import { repoRoot } from "./window-harness.mjs";

/** Answers {dir, script, sheet}; the caller removes `dir`. */
export async function buildGalleryPage() {
  const dir = mkdtempSync(path.join(tmpdir(), "tessarel-gallery-"));
  await build({
    configFile: false,
    logLevel: "error",
    root: path.join(repoRoot, "tests/e2e/gallery-page"),
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir: dir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(repoRoot, "tests/e2e/gallery-page/main.tsx"), formats: ["iife"], name: "galleryPage", fileName: () => "gallery.js" },
    },
  });
  const sheetName = readdirSync(dir).find((f) => f.endsWith(".css"));
  return {
    dir,
    script: readFileSync(path.join(dir, "gallery.js"), "utf8"),
    sheet: sheetName ? readFileSync(path.join(dir, sheetName), "utf8") : "",
  };
}
