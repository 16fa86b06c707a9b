/// The page's key maps in effect: the bindings of this platform under the
/// user's own, the window's one key sequence, and the notice that tells the
/// user once what a key did before their own binding took it.
import type { EditorView } from "prosemirror-view";
import { isDesktop } from "../native/bridge";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { commandLabel, describeCommand, isCommandSupported, runCommand } from "./commandTable";
import { KeyBindings, type ActiveBinding } from "./keyBindings";
import { type KeyPress } from "./keyEvents";
import { normalizedKey } from "./keyNotation";
import { keyFlavour, keyPlatform } from "./keyPlatform";
import { KeySequence, type KeyHint } from "./keySequence";
import { readUserBinds, userBindsVersion, writeUserBinds } from "./userBinds";

/// The web-storage key of the keys whose user was told that their binding replaced a built-in one.
export const TOLD_REPLACED_KEY = "tessarel.keys.toldReplaced";

const texts = Object.freeze({
  replaced: textKey("{keys} is your shortcut now, so it no longer does {was}."),
  giveBack: textKey("Give it back"),
  givenBack: textKey("{keys} does {was} again."),
});

let bindings: KeyBindings | null = null;

/// The page's bindings.
export function pageBindings(): KeyBindings {
  bindings ??= new KeyBindings({
    flavour: keyFlavour(),
    platform: keyPlatform(),
    browser: !isDesktop,
    readUser: readUserBinds,
    userVersion: userBindsVersion,
    isCommandSupported,
    commandLabel,
    translate: (key) => t(key),
  });
  return bindings;
}

/// Works out the bindings in effect ahead of the first key, which would
/// otherwise read every key map row while the user waits for its letter.
export function prepareBindings(): void {
  pageBindings().activeBindings();
}

/// The window's one key sequence.
export const pageSequence = new KeySequence();

function storage(): Pick<Storage, "getItem" | "setItem"> | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

function toldReplaced(): string[] {
  try {
    const value: unknown = JSON.parse(storage()?.getItem(TOLD_REPLACED_KEY) ?? "[]");
    return Array.isArray(value) ? value.filter((k): k is string => typeof k === "string") : [];
  } catch {
    return [];
  }
}

/// After one of the user's bindings ran: the first time a key of theirs
/// takes the place of a built-in one, a lasting notice says what the key did
/// before, with the offer to give it back.
export function tellReplaced(binding: ActiveBinding, keys: KeyBindings = pageBindings()): void {
  if (binding.source !== "user") return;
  const flavour = keys.deps.flavour;
  const key = normalizedKey(binding.key, flavour);
  const user = readUserBinds();
  if (!user.binds.some((b) => normalizedKey(b.key, flavour) === key && b.command === binding.command)) return;
  const told = toldReplaced();
  if (told.some((k) => normalizedKey(k, flavour) === key)) return;
  const was = keys.whatKeyDidBefore(binding.key, binding.command);
  if (was === null) return;
  try {
    storage()?.setItem(TOLD_REPLACED_KEY, JSON.stringify([...told, binding.key]));
  } catch {
    // Told again next time, rather than never.
  }
  const shown = keys.displayLyxKeys(binding.key);
  toast(
    t(texts.replaced, { keys: shown, was }),
    "info",
    {
      label: t(texts.giveBack),
      onChoose: () => {
        const now = readUserBinds();
        writeUserBinds({ ...now, binds: now.binds.filter((b) => normalizedKey(b.key, flavour) !== key) });
        toast(t(texts.givenBack, { keys: shown, was }), "info");
      },
    },
    { stays: true },
  );
}

/// Takes one key press for the editor `view`: answers whether the key
/// sequence consumed it.
export function stepKeySequence(e: KeyPress, view: EditorView): boolean {
  return pageSequence.step(e, view, {
    bindings: pageBindings(),
    platform: keyPlatform(),
    run: (command) => runCommand(command, view),
    describeCommand,
    ran: (binding) => tellReplaced(binding),
  });
}

/// Whether a key sequence is pending; the formula editor starts no
/// backslash entry of its own meanwhile.
export function keySequencePending(): boolean {
  return pageSequence.pending();
}

/// Tells `listener` each time the sequence hint changes; answers the function that stops it.
export function onKeyHint(listener: (hint: KeyHint | null) => void): () => void {
  return pageSequence.onKeyHint(listener);
}

/// A LyX key text in the platform's notation.
export const displayLyxKeys = (key: string): string => pageBindings().displayLyxKeys(key);
/// A shortcut as the interface writes it, in the platform's notation.
export const displayShortcut = (text: string): string => pageBindings().displayShortcut(text);
/// A shortcut in the standard notation ("Ctrl+K", "Ctrl+Shift+M"; strokes
/// separated by blanks) as the keys that reach the same command in the
/// user's key scheme and on the user's platform: the keys themselves with
/// the scheme's modifiers when the scheme binds them, else the scheme's own
/// keys for the command the standard scheme binds to them, else the keys
/// with the scheme's modifiers. Kept per text for the page's scheme.
export const shortcutText = (standard: string): string => pageBindings().displayShortcut(standard);
/// `displayShortcut` with a suffix, or "" when the user has taken the key.
export const shortcutHint = (text: string, suffix = ""): string => pageBindings().shortcutHint(text, suffix);
/// A label followed by its shortcut in parentheses, when the key still does it.
export const labelWithShortcut = (label: string, text: string): string => pageBindings().labelWithShortcut(label, text);
/// The bindings in effect.
export const activeBindings = (): readonly ActiveBinding[] => pageBindings().activeBindings();
/// The keys in effect for a command, shown; null when none.
export const keysForCommand = (command: string): string | null => pageBindings().keysForCommand(command);
/// The shown keys of the first binding of a function that starts with a modifier; "" when none.
export const keysForName = (name: string): string => pageBindings().keysForName(name);
/// Whether no binding in effect is, begins or extends the key.
export const isKeyFree = (key: string): boolean => pageBindings().isKeyFree(key);
/// What a key does outside the user's own bindings.
export const whatKeyDoes = (key: string) => pageBindings().whatKeyDoes(key);
/// What a key did before the user bound it to a command.
export const whatKeyDidBefore = (key: string, command: string): string | null => pageBindings().whatKeyDidBefore(key, command);
/// Whether a key press begins one of the user's bindings.
export const startsUserBinding = (e: KeyPress): boolean => pageBindings().startsUserBinding(e);

/// The hint box's own texts.
export const keyHintTexts = Object.freeze({
  then: textKey("then"),
  cancel: textKey("Esc to cancel"),
});
