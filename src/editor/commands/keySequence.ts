/// The key-sequence state of the window: one sequence at a time ("M-m g
/// S-Y" is Alt+M, then G, then Shift+Y), narrowed with every key, and the
/// hint that shows the pressed keys and what may follow. A pending sequence
/// waits however long it takes; a key that continues nothing ends it.
import type { ActiveBinding, KeyBindings } from "./keyBindings";
import { chordMatches, onlyModifier, type KeyPress } from "./keyEvents";
import { formatChord, formatChords, sameChord, type KeyChord } from "./keyNotation";
import type { KeyPlatform } from "./keyPlatform";

/// One way a pending sequence may go on.
export interface KeyHintOption {
  /// The next key, shown.
  readonly keys: string;
  /// What it does, or the name of the prefix it makes; "…" when it goes on.
  readonly label: string;
  /// Whether something follows it, or it does more than one thing.
  readonly more: boolean;
}

/// What the hint box shows while a sequence is pending.
export interface KeyHint {
  /// The keys pressed so far, shown.
  readonly pressed: string;
  /// The name of the prefix they make ("Greek letters"), or null.
  readonly name: string | null;
  readonly options: readonly KeyHintOption[];
}

/// What a step needs: the bindings to match, how to run a command, and
/// what to do after one of the user's bindings ran.
export interface StepServices {
  readonly bindings: KeyBindings;
  readonly platform: KeyPlatform;
  run(command: string): boolean;
  describeCommand(text: string): string;
  /// Called after a binding's command ran.
  ran?(binding: ActiveBinding): void;
}

/// The hint of a pending sequence: the pressed chords, and one option per
/// distinct next chord of the candidates.
export function keyHint(depth: number, candidates: readonly ActiveBinding[], services: StepServices): KeyHint {
  const pressed = candidates[0]?.chords.slice(0, depth) ?? [];
  const options: { chord: KeyChord; label: string; more: boolean }[] = [];
  for (const c of candidates) {
    const next = c.chords[depth];
    if (!next) continue;
    const goesOn = c.chords.length > depth + 1;
    const label =
      services.bindings.nameOfPrefix([...pressed, next]) ?? (goesOn ? "…" : services.describeCommand(c.command));
    const seen = options.find((o) => sameChord(o.chord, next));
    if (!seen) {
      options.push({ chord: next, label, more: goesOn });
      continue;
    }
    if (goesOn) seen.more = true;
    if (seen.label !== label) seen.more = true;
  }
  return {
    pressed: formatChords(pressed, services.platform),
    name: services.bindings.nameOfPrefix(pressed),
    options: options.map((o) => ({ keys: formatChord(o.chord, services.platform), label: o.label, more: o.more })),
  };
}

/// The window's one key sequence.
export class KeySequence {
  private depth = 0;
  private candidates: readonly ActiveBinding[] = [];
  private holder: unknown = null;
  private hint: KeyHint | null = null;
  private listeners = new Set<(hint: KeyHint | null) => void>();

  /// Whether a sequence is pending.
  pending(): boolean {
    return this.depth > 0;
  }

  /// The editor that holds the pending sequence, or null.
  heldBy(): unknown {
    return this.depth > 0 ? this.holder : null;
  }

  /// The hint being shown, or null.
  currentHint(): KeyHint | null {
    return this.hint;
  }

  /// Tells `listener` each time the hint changes (null: hidden); answers the function that stops it.
  onKeyHint(listener: (hint: KeyHint | null) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private show(hint: KeyHint | null): void {
    this.hint = hint;
    for (const l of [...this.listeners]) l(hint);
  }

  /// Ends the sequence and hides the hint.
  reset(): void {
    const had = this.depth > 0 || this.hint !== null;
    this.depth = 0;
    this.candidates = [];
    this.holder = null;
    if (had) this.show(null);
  }

  /// Ends the sequence when `holder` holds it.
  resetIfHeldBy(holder: unknown): void {
    if (this.depth > 0 && this.holder === holder) this.reset();
  }

  /// Takes one key press for the editor `holder`; answers whether the key
  /// was consumed (it then does nothing else).
  step(e: KeyPress, holder: unknown, services: StepServices): boolean {
    if (onlyModifier(e)) return false;
    const wasPending = this.depth > 0;
    const pool = wasPending ? this.candidates : services.bindings.activeBindings();
    const at = this.depth;
    const matching = (strict: boolean) => pool.filter((b) => b.chords.length > at && chordMatches(b.chords[at], e, strict));
    let found = matching(true);
    if (found.length === 0) found = matching(false);
    if (found.length === 0) {
      this.reset();
      return wasPending;
    }
    const complete = found.find((b) => b.chords.length === at + 1);
    if (complete) {
      this.reset();
      if (services.run(complete.command)) {
        services.ran?.(complete);
        return true;
      }
      return complete.chords.length > 1;
    }
    this.depth = at + 1;
    this.candidates = found;
    this.holder = holder;
    this.show(keyHint(this.depth, found, services));
    return true;
  }
}
