import { describe, expect, it } from "vitest";
import { describeCommand, commandLabel, isCommandSupported } from "./commandTable";
import { KeyBindings } from "./keyBindings";
import type { KeyPress } from "./keyEvents";
import type { KeyFlavour, KeyPlatform } from "./keyPlatform";
import { KeySequence } from "./keySequence";
import type { UserBinds } from "./userBinds";

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...mods,
});
const altM = press("m", "KeyM", { altKey: true });
const ctrlB = press("b", "KeyB", { ctrlKey: true });

// The page's bindings over the real command table, with the user's
// bindings given; `ran` collects the commands run.
function setUp(user: Partial<UserBinds> = {}, { flavour = "cua" as KeyFlavour, platform = "linux" as KeyPlatform, browser = false } = {}) {
  const binds: UserBinds = { binds: [], unbinds: [], from: "", ...user };
  const bindings = new KeyBindings({
    flavour, platform, browser,
    readUser: () => binds,
    userVersion: () => 0,
    isCommandSupported, commandLabel,
    translate: (key) => key,
  });
  const sequence = new KeySequence();
  const ran: string[] = [];
  const hints: unknown[] = [];
  sequence.onKeyHint((h) => hints.push(h));
  const step = (e: KeyPress) =>
    sequence.step(e, "editor", { bindings, platform, describeCommand, run: (c) => (ran.push(c), true) });
  return { bindings, sequence, ran, hints, step };
}

describe("key sequences", () => {
  it("runs Alt+M G Shift+Y as Ψ, with the hint naming the Greek letters", () => {
    const { sequence, ran, step } = setUp();
    expect(step(altM)).toBe(true);
    expect(sequence.currentHint()?.options.find((o) => o.keys === "G")).toEqual({ keys: "G", label: "Greek letters", more: true });
    expect(step(press("g", "KeyG"))).toBe(true);
    const hint = sequence.currentHint()!;
    expect([hint.pressed, hint.name]).toEqual(["Alt+M G", "Greek letters"]);
    expect(hint.options.find((o) => o.keys === "Shift+Y")).toEqual({ keys: "Shift+Y", label: "Ψ Psi", more: false });
    expect(hint.options.filter((o) => o.keys === "Y" || o.keys === "A").map((o) => o.label)).toEqual(["α alpha", "ψ psi"]);
    expect(step(press("Y", "KeyY", { shiftKey: true }))).toBe(true);
    expect(ran).toEqual(["math-insert \\Psi"]);
    expect([sequence.pending(), sequence.currentHint()]).toEqual([false, null]);
  });

  it("ends a sequence on a key that continues nothing, which then does nothing", () => {
    const { sequence, ran, step, hints } = setUp();
    step(altM);
    expect(step(press("q", "KeyQ"))).toBe(true);
    expect([ran, sequence.pending(), hints.at(-1)]).toEqual([[], false, null]);
    // Without a pending sequence an unbound key is not taken.
    expect(step(press("q", "KeyQ"))).toBe(false);
    expect(step(press("Shift", "ShiftLeft", { shiftKey: true }))).toBe(false);
  });

  it("matches by the key's position on a Hebrew layout, and by the letter's case under Caps Lock", () => {
    const { ran, step } = setUp({ binds: [{ key: "C-S-N", command: "math-display" }] });
    step(press("נ", "KeyB", { ctrlKey: true }));
    step(press("N", "KeyN", { ctrlKey: true }));
    step(altM);
    step(press("g", "KeyG"));
    step(press("Y", "KeyY"));
    expect(ran).toEqual(["font-boldsymbol", "math-display", "math-insert \\Psi"]);
  });

  it.each([
    ["Shift+2 typing @", press("@", "Digit2", { shiftKey: true }), "layout Section*"],
    ["2", press("2", "Digit2"), "layout Section"],
    ["Shift+8 typing *, then 1", press("*", "Digit8", { shiftKey: true }), "layout Chapter*"],
  ])("runs Alt+P then %s as its own layout", (_name, e, command) => {
    const { ran, step } = setUp();
    step(press("p", "KeyP", { altKey: true }));
    step(e);
    if (e.key === "*") step(press("1", "Digit1"));
    expect(ran).toEqual([command]);
  });

  it("takes Escape as a key that continues nothing", () => {
    const { sequence, ran, step } = setUp();
    step(altM);
    expect(step(press("Escape", "Escape"))).toBe(true);
    expect([sequence.pending(), ran]).toEqual([false, []]);
  });

  it("lets a user's binding replace a built-in one, and a user's sequence start where a built-in key was", () => {
    const replaced = setUp({ binds: [{ key: "C-b", command: "font-emph" }] });
    replaced.step(ctrlB);
    expect(replaced.ran).toEqual(["font-emph"]);
    // Until the palette names the bold command, its label is the command's own description.
    expect(replaced.bindings.whatKeyDidBefore("C-b", "font-emph")).toBe("font boldsymbol");
    expect(replaced.bindings.whatKeyDidBefore("C-b", "font-boldsymbol")).toBe(null);

    const sequence = setUp({ binds: [{ key: "C-b x", command: "font-noun" }] });
    expect(sequence.step(ctrlB)).toBe(true);
    expect(sequence.ran).toEqual([]);
    expect(sequence.sequence.pending()).toBe(true);
    sequence.step(press("x", "KeyX"));
    expect(sequence.ran).toEqual(["font-noun"]);
  });

  it("lets an unbinding take a built-in row away, all rows of the key or only its command's", () => {
    const all = setUp({ unbinds: [{ key: "M-m g a", command: "" }] });
    const other = setUp({ unbinds: [{ key: "M-m g a", command: "math-insert \\beta" }] });
    const run = (s: ReturnType<typeof setUp>) => {
      s.step(altM);
      s.step(press("g", "KeyG"));
      s.step(press("a", "KeyA"));
      return s.ran;
    };
    expect([run(all), run(other)]).toEqual([[], ["math-insert \\alpha"]]);
  });

  it("keeps Ctrl+N, Ctrl+T and Ctrl+W out of the bindings in a plain browser", () => {
    const binds = [
      { key: "C-n", command: "font-noun" },
      { key: "C-t", command: "font-noun" },
      { key: "C-w", command: "font-noun" },
      { key: "C-S-w", command: "font-sans" },
      { key: "C-M-t", command: "font-roman" },
    ];
    const keys = (browser: boolean) => setUp({ binds }, { browser }).bindings.activeBindings().filter((b) => b.source === "user").map((b) => b.key);
    expect(keys(true)).toEqual(["C-S-w", "C-M-t"]);
    expect(keys(false)).toEqual(["C-n", "C-t", "C-w", "C-S-w", "C-M-t"]);
    const mac = setUp({ binds }, { browser: true, flavour: "mac", platform: "mac" }).bindings.activeBindings();
    // On a Mac "C-M-t" is Command+Ctrl+T: Command with T, without Alt or Shift.
    expect(mac.filter((b) => b.source === "user").map((b) => b.key)).toEqual(["C-S-w"]);
  });

  it("hands a complete match that did nothing on, unless it ended a sequence", () => {
    const { bindings } = setUp();
    const sequence = new KeySequence();
    const refuse = { bindings, platform: "linux" as const, describeCommand, run: () => false };
    expect(sequence.step(ctrlB, "editor", refuse)).toBe(false);
    sequence.step(altM, "editor", refuse);
    expect(sequence.step(press("f", "KeyF"), "editor", refuse)).toBe(true);
  });
});

describe("what keys do and how they are shown", () => {
  it("shows a shortcut in the platform's notation, through the Mac's own map", () => {
    const linux = setUp().bindings;
    const mac = setUp({}, { flavour: "mac", platform: "mac" }).bindings;
    expect([linux.displayShortcut("Ctrl+Shift+M"), mac.displayShortcut("Ctrl+Shift+M")]).toEqual(["Ctrl+Shift+M", "⌘⇧M"]);
    // Alt+Up moves the section in the common map; the Mac's map has it on Ctrl+Command+Up.
    expect(mac.displayShortcut("Alt+Up")).toBe("⌃⌘↑");
    expect(mac.displayShortcut("Ctrl+S")).toBe("⌘S");
  });

  it("shows no hint for a key the user has taken", () => {
    const { bindings } = setUp({ binds: [{ key: "C-S-M x", command: "font-noun" }] });
    expect([bindings.shortcutHint("Ctrl+Shift+M"), bindings.shortcutHint("Ctrl+E", " ·")]).toEqual(["", "Ctrl+E ·"]);
    expect([bindings.labelWithShortcut("Italic", "Ctrl+E"), bindings.labelWithShortcut("Display", "Ctrl+Shift+M")]).toEqual([
      "Italic (Ctrl+E)",
      "Display",
    ]);
  });

  it("answers what a key does, whether it is free, and the keys of a command", () => {
    const { bindings } = setUp({ binds: [{ key: "C-e", command: "font-sans" }] });
    expect(bindings.whatKeyDoes("C-s")).toEqual({ what: "Save", prefix: false });
    expect(bindings.whatKeyDoes("C-k x")).toEqual({ what: "Command palette", prefix: true });
    expect(bindings.whatKeyDoes("C-m")).toEqual({ what: "inline math", prefix: false });
    expect(bindings.whatKeyDoes("M-m")).toEqual({ what: "Math", prefix: true });
    expect(bindings.whatKeyDoes("C-e")).toBe(null);
    expect(bindings.whatKeyDoes("C-j")).toBe(null);
    expect([bindings.isKeyFree("C-j"), bindings.isKeyFree("M-m"), bindings.isKeyFree("C-b x"), bindings.isKeyFree("C-e")]).toEqual([true, false, false, false]);
    expect(bindings.keysForCommand("font-sans")).toBe("Ctrl+E");
    expect(bindings.keysForCommand("math-insert \\Psi")).toBe("Alt+M G Shift+Y");
    expect(bindings.keysForCommand("font-frak")).toBe(null);
    expect([bindings.keysForName("outline-up"), bindings.keysForName("math-display"), bindings.keysForName("space-insert")]).toEqual([
      "Alt+↑",
      "Ctrl+Shift+M",
      "Ctrl+Space",
    ]);
  });

  it("tells a press that begins one of the user's bindings", () => {
    const { bindings } = setUp({ binds: [{ key: "C-b x", command: "font-noun" }] });
    expect([bindings.startsUserBinding(ctrlB), bindings.startsUserBinding(press("e", "KeyE", { ctrlKey: true }))]).toEqual([true, false]);
  });
});
