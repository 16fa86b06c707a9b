// Writes the exported LaTeX of the compile test's documents into a folder
// of their own, made afresh (whatever it held before is removed), one
// `{name}.tex` each, and `{name}.phrases` (one a line) where the page
// decides what the compiled text must hold (the numbers it shows). CTest runs it as the set-up step of the native test
// that sets them with the real XeLaTeX.
//   node tools/export/write-compile-fixtures.mjs FOLDER
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";
import { pngBytes } from "../../tests/e2e/png.mjs";

const folder = process.argv[2];
// The folder is emptied first, so an option mistaken for it (`--help`)
// must not become a folder of that name.
if (!folder || folder.startsWith("-")) {
  console.error("usage: node tools/export/write-compile-fixtures.mjs FOLDER");
  process.exit(2);
}

// The page's modules are TypeScript; Vite's module runner reads them as the
// tests do, without the page's build configuration.
const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const { module } = await runnerImport(join(repo, "src/editor/export/fixtures.ts"), {
  configFile: false,
  root: repo,
  logLevel: "error",
});

rmSync(folder, { recursive: true, force: true });
mkdirSync(folder, { recursive: true });
for (const [name, source] of Object.entries(module.compileFixtureSources())) {
  writeFileSync(join(folder, `${name}.tex`), source);
}
for (const [name, phrases] of Object.entries(module.compileFixturePhrases())) {
  writeFileSync(join(folder, `${name}.phrases`), phrases.map((line) => line + "\n").join(""));
}

// The picture-edit test's sources and their picture: 200 by 100 pixels,
// white, its top-left quarter (100 by 50) red, so that where the red lands
// shows how the picture was turned and mirrored; written as a data URL,
// which the compile reads it from.
for (const [name, edit] of Object.entries(module.editedPictureCases())) {
  writeFileSync(join(folder, `picture-${name}.tex`), module.editedPictureSource(edit));
}
const red = (x, y) => (x < 100 && y < 50 ? [255, 0, 0] : [255, 255, 255]);
const corner = "data:image/png;base64," + pngBytes(200, 100, red).toString("base64");
writeFileSync(join(folder, "corner.png.url"), corner);

// A whole document of pictures, exported with the files it includes, each
// in `pictures.files/` as `{file}.url`.
const pictures = module.exportLatex(module.picturesFixture(corner));
writeFileSync(join(folder, "pictures.tex"), pictures.latex);
mkdirSync(join(folder, "pictures.files"));
for (const { name, data_url } of pictures.pictures) writeFileSync(join(folder, "pictures.files", `${name}.url`), data_url);
