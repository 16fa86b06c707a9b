// Writes the exported LaTeX of the compile test's documents into a folder
// of their own, made afresh (whatever it held before is removed), one
// `{name}.tex` each, and `{name}.phrases` (one a line) where the page
// decides what the compiled text must hold (the numbers it shows). CTest runs it as the set-up step of the native test
// that sets them with the real XeLaTeX.
//   node tools/export/write-compile-fixtures.mjs FOLDER
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { runnerImport } from "vite";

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
// shows how the picture was turned and mirrored. Written here as a PNG with
// node's own zlib, as a data URL the compile reads it from.
for (const [name, edit] of Object.entries(module.editedPictureCases())) {
  writeFileSync(join(folder, `picture-${name}.tex`), module.editedPictureSource(edit));
}
writeFileSync(join(folder, "corner.png.url"), "data:image/png;base64," + cornerPng(200, 100).toString("base64"));

function cornerPng(width, height) {
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + width * 3, 255);
    row[0] = 0;
    for (let x = 0; x < width; x++) {
      if (x < width / 2 && y < height / 2) row.fill(0, 1 + x * 3 + 1, 1 + x * 3 + 3);
    }
    rows.push(row);
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(4);
    head.writeUInt32BE(body.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, "latin1"), body])));
    return Buffer.concat([head, Buffer.from(type, "latin1"), body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return ~c >>> 0;
}
