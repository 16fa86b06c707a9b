import { defineConfig } from "vite";

// The LyX-to-PDF run is bundled for Node from the page's own TypeScript, so
// it reads and exports with exactly the code the editor ships.
export default defineConfig({
  root: ".",
  logLevel: "warn",
  // Everything in the one file, so it runs from a temporary folder.
  ssr: { noExternal: true },
  build: {
    ssr: "tools/lyx-pdf/lyxPdf.ts",
    outDir: process.env.LYX_PDF_BUNDLE_DIR ?? "build/lyx-pdf",
    emptyOutDir: true,
    target: "node20",
    rollupOptions: { output: { format: "es", entryFileNames: "lyxPdf.mjs" } },
  },
});
