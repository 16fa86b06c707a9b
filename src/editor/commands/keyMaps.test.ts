import { describe, expect, it } from "vitest";
import { commandLabel, describeCommand, isCommandSupported } from "./commandTable";
import { builtinKeyMaps, extraBindings, prefixNames, reservedKeys } from "./keyMaps";
import { chordsStartWith, normalizedKey, parseLyxKeys, punctuationNames } from "./keyNotation";
import type { KeyFlavour } from "./keyPlatform";

// Every key name a chord of the maps may end in: letters, digits, the
// punctuation names and the named keys.
const NAMED = new Set([
  ...Object.values(punctuationNames),
  "return", "left", "right", "up", "down", "prior", "next", "backspace", "escape", "delete", "insert", "home", "end", "tab",
  "nobreakspace",
  ...Array.from({ length: 12 }, (_, i) => `f${i + 1}`),
]);
const knownKey = (key: string) => /^[a-z0-9]$/.test(key) || NAMED.has(key);

// The Mac's map binds Ctrl+Command with the side arrows both to the
// depth change and to the column move; the first row wins, so the column
// move is not reachable from those keys.
const TWICE: Readonly<Record<KeyFlavour, readonly string[]>> = { cua: [], mac: ["C-M-right", "C-M-left"] };

describe.each<KeyFlavour>(["cua", "mac"])("the %s key map", (flavour) => {
  const rows = builtinKeyMaps[flavour];

  it("reads every row's key into chords of known keys", () => {
    const unknown = rows.flatMap((r) => parseLyxKeys(r.key, flavour).filter((c) => !knownKey(c.key)).map(() => r.key));
    expect(unknown).toEqual([]);
  });

  it("runs every row's command through the command table, each with a label and a description", () => {
    const unsupported = rows.filter((r) => !isCommandSupported(r.command)).map((r) => `${r.key} → ${r.command}`);
    expect(unsupported).toEqual([]);
    const blank = rows.filter((r) => describeCommand(r.command).trim() === "" || commandLabel(r.command).trim() === "");
    expect(blank).toEqual([]);
  });

  it("binds no key twice but the known ones, and hides no sequence behind a shorter binding", () => {
    const keys = rows.map((r) => normalizedKey(r.key, flavour));
    expect(keys.filter((k, i) => keys.indexOf(k) !== i)).toEqual(TWICE[flavour]);
    const chords = rows.map((r) => ({ key: r.key, chords: parseLyxKeys(r.key, flavour) }));
    const hidden = chords.flatMap((a) =>
      chords.filter((b) => b !== a && b.chords.length > a.chords.length && chordsStartWith(b.chords, a.chords)).map((b) => `${a.key} hides ${b.key}`),
    );
    expect(hidden).toEqual([]);
  });

  it("names only prefixes that begin some sequence", () => {
    const unused = prefixNames.filter(([prefix]) => {
      const p = parseLyxKeys(prefix, flavour);
      return !rows.some((r) => {
        const c = parseLyxKeys(r.key, flavour).map((x) => ({ ...x, shift: x.shift === "either" ? false : x.shift }));
        return c.length > p.length && chordsStartWith(c, p);
      });
    });
    expect(unused).toEqual([]);
  });
});

describe("the bindings beside the maps", () => {
  it("run through the command table, and the reserved keys read as chords", () => {
    expect(extraBindings.filter((b) => !isCommandSupported(b.command))).toEqual([]);
    expect(reservedKeys.flatMap((r) => parseLyxKeys(r.key, "cua")).every((c) => knownKey(c.key) && c.ctrl === true)).toBe(true);
  });
});
