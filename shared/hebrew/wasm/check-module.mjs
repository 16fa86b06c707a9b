// Loads the WebAssembly build of the Hebrew checks with no imports and asks
// it for the findings of texts whose spans are known.
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";

const module = new WebAssembly.Module(readFileSync(process.argv[2]));
assert.deepEqual(WebAssembly.Module.imports(module), [], "the module needs nothing from outside");
const { exports } = new WebAssembly.Instance(module, {});
exports._initialize();

function spansOf(text) {
  const bytes = new TextEncoder().encode(text);
  const at = exports.hebrew_input(bytes.length);
  new Uint8Array(exports.memory.buffer, at, bytes.length).set(bytes);
  const count = exports.hebrew_check(bytes.length);
  const spans = new Uint32Array(exports.memory.buffer, exports.hebrew_spans(), count * 2);
  return Array.from({ length: count }, (_, i) => [spans[2 * i], spans[2 * i + 1]]);
}

const cases = [
  // A number that does not agree with its noun: one finding over both words.
  ["שלוש ספרים", [[0, 10]]],
  // A character above U+FFFF counts once, so the finding starts at 2.
  ["\u{1F600} שלוש ספרים", [[2, 12]]],
  ["", []],
];
for (const [text, expected] of cases) assert.deepEqual(spansOf(text), expected, JSON.stringify(text));
console.log("hebrew.wasm: no imports; findings as the native build gives them");
