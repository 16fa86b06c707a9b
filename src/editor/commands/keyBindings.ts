/// The bindings in effect, and what the interface asks of them: the
/// built-in key map of the platform (only the rows the command table can
/// run) under the user's own bindings, the extra bindings after those, and
/// the questions of the shortcut editor, the import of shortcut files and
/// the labels that show keys. One `KeyBindings` serves a page; tests make
/// their own with stand-ins for the command table.
import { splitCommandList } from "./commandText";
import { builtinKeyMaps, extraBindings, prefixNames, reservedKeys, type KeyBinding } from "./keyMaps";
import {
  canonicalChords, chordsStartWith, formatChords, parseLyxKeys, readShownChord, type KeyChord,
} from "./keyNotation";
import { chordMatches, type KeyPress } from "./keyEvents";
import type { KeyFlavour, KeyPlatform } from "./keyPlatform";
import type { UserBinds } from "./userBinds";

/// A binding in effect: its chords, its command and key texts, and where it comes from.
export interface ActiveBinding {
  readonly chords: readonly KeyChord[];
  readonly command: string;
  readonly key: string;
  readonly source: "builtin" | "user" | "extra";
}

/// What a key does: the label of its action, and whether the key only
/// begins (or extends) a longer binding rather than being one.
export interface KeyDoes {
  readonly what: string;
  readonly prefix: boolean;
}

/// What the bindings need from the rest of the page.
export interface KeyBindingsDeps {
  readonly flavour: KeyFlavour;
  readonly platform: KeyPlatform;
  /// Whether the page runs in a plain browser, which keeps Ctrl+N, Ctrl+T and Ctrl+W.
  readonly browser: boolean;
  readUser(): UserBinds;
  /// Changes whenever the user's bindings are written.
  userVersion(): number;
  isCommandSupported(text: string): boolean;
  commandLabel(text: string): string;
  /// The interface text of an English key, in the interface's language.
  translate(key: string): string;
}

const hasModifier = (c: KeyChord) => c.ctrl === true || c.alt === true || c.shift === true || c.meta === true;

const firstWord = (text: string) => text.trim().split(" ")[0] ?? "";

const sameChords = (a: readonly KeyChord[], b: readonly KeyChord[]) => a.length === b.length && chordsStartWith(a, b);

// The keys the browser keeps for itself: a new window, a new tab, closing the tab.
const browserKeeps = (c: KeyChord) =>
  (c.ctrl === true || c.meta === true) && c.alt !== true && c.shift !== true && (c.key === "n" || c.key === "t" || c.key === "w");

/// The page's bindings, recomputed when the user's bindings change.
export class KeyBindings {
  private computedFor = -1;
  private active: ActiveBinding[] = [];
  private builtin: ActiveBinding[] | null = null;
  private shown = new Map<string, string>();

  constructor(readonly deps: KeyBindingsDeps) {}

  private parse(key: string): KeyChord[] {
    return parseLyxKeys(key, this.deps.flavour);
  }

  /// The flavour's built-in rows that can run, in order.
  builtinBindings(flavour: KeyFlavour = this.deps.flavour): ActiveBinding[] {
    const make = (b: KeyBinding): ActiveBinding => ({ chords: parseLyxKeys(b.key, flavour), command: b.command, key: b.key, source: "builtin" });
    const list = builtinKeyMaps[flavour].filter((b) => this.deps.isCommandSupported(b.command)).map(make);
    if (flavour !== this.deps.flavour) return list;
    this.builtin ??= list;
    return this.builtin;
  }

  /// The bindings in effect, in the order a key is matched against them.
  activeBindings(): readonly ActiveBinding[] {
    const version = this.deps.userVersion();
    if (version === this.computedFor) return this.active;
    const user = this.deps.readUser();
    const userKeys = user.binds.map((b) => this.parse(b.key));
    const unbinds = user.unbinds.map((u) => ({ chords: this.parse(u.key), command: u.command.trim() }));
    const builtins = this.builtinBindings().filter(
      (row) =>
        !userKeys.some((k) => chordsStartWith(k, row.chords)) &&
        !unbinds.some((u) => sameChords(u.chords, row.chords) && (u.command === "" || u.command === row.command.trim())),
    );
    const own = user.binds
      .filter((b) => this.deps.isCommandSupported(b.command))
      .map((b): ActiveBinding => ({ chords: this.parse(b.key), command: b.command, key: b.key, source: "user" }));
    const extra = extraBindings.map((b): ActiveBinding => ({ chords: this.parse(b.key), command: b.command, key: b.key, source: "extra" }));
    let all = [...builtins, ...own, ...extra].filter((b) => b.chords.length > 0);
    if (this.deps.browser) all = all.filter((b) => !b.chords.some(browserKeeps));
    this.active = all;
    this.computedFor = version;
    return all;
  }

  /// A key text in the platform's notation (on Windows, "M-m g S-Y" is "Alt+M G Shift+Y").
  displayLyxKeys(key: string): string {
    return formatChords(this.parse(key), this.deps.platform);
  }

  // A shortcut as the interface writes it, read as chords of this key map:
  // on a Mac the common map's letters are carried over as a Mac reads them.
  private shownChords(text: string): KeyChord[] {
    const written = text.trim().split(/\s+/).filter((p) => p !== "").map(readShownChord);
    if (this.deps.flavour !== "mac") return written;
    return written.map((c) => ({ ctrl: c.alt, alt: false, shift: c.shift, meta: c.ctrl === true || c.meta === true, key: c.key }));
  }

  /// A shortcut written as the interface writes it ("Ctrl+Shift+M", or a
  /// blank-separated sequence of such) in the platform's notation, taking
  /// the key map into account: on a Mac, a shortcut of the common map that
  /// the Mac's map binds to the same command elsewhere shows the Mac's keys.
  displayShortcut(text: string): string {
    const cached = this.shown.get(text);
    if (cached !== undefined) return cached;
    const carried = this.shownChords(text);
    let chords: readonly KeyChord[] = carried;
    if (this.deps.flavour !== "cua" && !this.builtinBindings().some((b) => sameChords(b.chords, carried))) {
      const written = text.trim().split(/\s+/).filter((p) => p !== "").map(readShownChord);
      const common = this.builtinBindings("cua").find((b) => sameChords(b.chords, written));
      const own = common && this.builtinBindings().find((b) => b.command === common.command);
      if (own) chords = own.chords;
    }
    const out = formatChords(chords, this.deps.platform);
    this.shown.set(text, out);
    return out;
  }

  /// `displayShortcut` with `suffix`, or the empty text when the user has
  /// bound that key (or a sequence starting with it) to something of their own.
  shortcutHint(text: string, suffix = ""): string {
    const chords = this.shownChords(text);
    if (this.activeBindings().some((b) => b.source === "user" && chordsStartWith(b.chords, chords))) return "";
    return this.displayShortcut(text) + suffix;
  }

  /// The label followed by its shortcut in parentheses, or the label alone
  /// when the shortcut is the user's now.
  labelWithShortcut(label: string, text: string): string {
    const hint = this.shortcutHint(text);
    return hint === "" ? label : `${label} (${hint})`;
  }

  /// The keys in effect for a command, shown: the user's own binding for it
  /// first, else the first binding in order; null when none.
  keysForCommand(command: string): string | null {
    const wanted = command.trim();
    const active = this.activeBindings();
    const found = active.find((b) => b.source === "user" && b.command.trim() === wanted) ?? active.find((b) => b.command.trim() === wanted);
    return found ? formatChords(found.chords, this.deps.platform) : null;
  }

  /// The keys of the first binding that runs the function (alone or as one
  /// of its alternatives) and starts with a modifier, shown; "" when none.
  keysForName(name: string): string {
    const found = this.activeBindings().find((b) => {
      if (!hasModifier(b.chords[0])) return false;
      if (firstWord(b.command) === name) return true;
      return firstWord(b.command) === "command-alternatives" && splitCommandList(b.command).some((item) => firstWord(item) === name);
    });
    return found ? formatChords(found.chords, this.deps.platform) : "";
  }

  /// Whether no binding in effect is the key, begins it or extends it.
  isKeyFree(key: string): boolean {
    const chords = this.parse(key);
    return !this.activeBindings().some((b) => chordsStartWith(b.chords, chords) || chordsStartWith(chords, b.chords));
  }

  private reservedLabel(r: (typeof reservedKeys)[number]): string {
    if (r.action) {
      const label = this.deps.commandLabel(`tessarel-action ${r.action}`);
      if (label !== r.action) return label;
    }
    return this.deps.translate(r.label);
  }

  private prefixName(chords: readonly KeyChord[]): string | null {
    const flavour = this.deps.flavour;
    const canonical = canonicalChords(chords, flavour);
    const named = prefixNames.find(([key]) => canonicalChords(parseLyxKeys(key, flavour), flavour) === canonical);
    return named ? this.deps.translate(named[1]) : null;
  }

  /// What a key does outside the user's own bindings: a key the window
  /// keeps (equal to the key or beginning it), else the built-in binding it
  /// is, or one it begins or extends; null when it does nothing.
  whatKeyDoes(key: string): KeyDoes | null {
    const chords = this.parse(key);
    for (const r of reservedKeys) {
      const reserved = this.parse(r.key);
      if (chordsStartWith(chords, reserved)) return { what: this.reservedLabel(r), prefix: !sameChords(reserved, chords) };
    }
    const builtins = this.activeBindings().filter((b) => b.source === "builtin");
    const equal = builtins.find((b) => sameChords(b.chords, chords));
    if (equal) return { what: this.deps.commandLabel(equal.command), prefix: false };
    const longer = builtins.find((b) => chordsStartWith(b.chords, chords));
    if (longer) return { what: this.prefixName(chords) ?? this.deps.commandLabel(longer.command), prefix: true };
    const shorter = builtins.find((b) => chordsStartWith(chords, b.chords));
    if (shorter) return { what: this.deps.commandLabel(shorter.command), prefix: true };
    return null;
  }

  /// What the key did before the user bound it to `command`: the label of
  /// the key the window keeps, or of the built-in binding on that key, when
  /// it differs from the new command's; null otherwise.
  whatKeyDidBefore(key: string, command: string): string | null {
    const chords = this.parse(key);
    const now = this.deps.commandLabel(command);
    const reserved = reservedKeys.find((r) => sameChords(this.parse(r.key), chords));
    const was = reserved ? this.reservedLabel(reserved) : this.builtinBindings().find((b) => sameChords(b.chords, chords));
    const label = typeof was === "string" ? was : was ? this.deps.commandLabel(was.command) : null;
    return label !== null && label !== now ? label : null;
  }

  /// Whether a key press is the first chord of one of the user's bindings.
  startsUserBinding(e: KeyPress): boolean {
    return this.activeBindings().some((b) => b.source === "user" && (chordMatches(b.chords[0], e, true) || chordMatches(b.chords[0], e, false)));
  }

  /// The name of the prefix the chords make, in the interface's language; null when it has none.
  nameOfPrefix(chords: readonly KeyChord[]): string | null {
    return this.prefixName(chords);
  }
}
