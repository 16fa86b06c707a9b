// Random key runs over real formulas: no key may throw, and what the editor
// writes must read back to the same text.
import fs from "node:fs";
import { describe, expect, it } from "vitest";
import { cellWithin } from "./atoms";
import { FormulaEditor } from "./editor";
import { executeCommand } from "./namedCommands";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

const samples: { tex: string }[] = JSON.parse(fs.readFileSync(new URL("./fixtures/lyx-display-formulas.json", import.meta.url), "utf8"));
const keys = [
  "a", "x", "1", "+", "=", "(", ")", "[", "]", "|", "{", "}", "^", "_", "\\", "&", " ", "f", "r", "c", "t",
  "Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Shift+ArrowLeft", "Shift+ArrowRight",
  "Control+ArrowLeft", "Home", "End", "Tab", "Shift+Tab", "Escape", "Enter", "Control+Enter", "Control+a", "Alt+m", "s", "e",
];
const commands = ["selectTouching", "insertScope", "cellForward", "addRowAfter", "removeColumn", "copyRow", "splitCell", "uncolor"];

// A small fixed-seed generator, so that a failure can be replayed.
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 2 ** 32; };
}

describe("random editing", () => {
  it.each(Array.from({ length: 100 }, (_, i) => i + 1))("seed %i keeps the tree sound", (seed) => {
    const next = random(seed);
    for (let n = 0; n < 40; n++) {
      const tex = samples[Math.floor(next() * samples.length)].tex;
      const ed = new FormulaEditor(tex, { display: next() < 0.8 });
      const at = Math.floor(next() * 200);
      ed.placeAt(at);
      const done: string[] = ["at " + at];
      for (let k = 0; k < 30; k++) {
        const step = next() < 0.1 ? "cmd:" + commands[Math.floor(next() * commands.length)] : keys[Math.floor(next() * keys.length)];
        done.push(step);
        try {
          if (step.startsWith("cmd:")) executeCommand(ed, step.slice(4));
          else ed.press(step);
        } catch (e) {
          throw new Error(`${tex} / ${done.join(" ")}: ${(e as Error).stack}`);
        }
        const pts = [ed.focus, ed.anchor];
        for (const p of pts) {
          expect(!!p.cell && p.index >= 0 && p.index <= p.cell.atoms.length && cellWithin(p.cell, ed.root), `${tex} / ${done.join(" ")}`).toBe(true);
        }
      }
      const written = ed.latex;
      expect(writeFormula(parseFormula(written)), `${tex} / ${done.join(" ")}`).toBe(written);
    }
  });
});
