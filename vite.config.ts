import { defineConfig } from "vitest/config";

// The page is built into dist/ and then embedded in the native executable;
// relative asset addresses keep it working on the app's own URI scheme.
export default defineConfig({
  root: "src/editor",
  base: "./",
  // The shipped font families, written there by `npm run fonts:build`.
  publicDir: "../../public",
  build: {
    outDir: "../../dist",
    emptyOutDir: true,
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    root: ".",
    include: ["src/**/*.test.{ts,tsx}", "shared/**/*.test.ts", "tools/**/*.test.ts"],
    environment: "node",
    // The limit ends a test that hangs; it is no measure of speed. On a
    // machine busy with other work the page's larger tests take seconds.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
