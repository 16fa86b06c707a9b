/// The model's guess of the command a query meant: asked 320 ms after the
/// last change of a query of at least 3 characters, dropped when a newer
/// query comes, and kept only when it names one of the offered rows.
import type { PaletteGuess } from "./contents";

export const GUESS_DELAY_MS = 320;
export const GUESS_MIN_LENGTH = 3;

export type GuessRow = { readonly id: string; readonly label: string; readonly where?: string };
/// Asks the model which row the query meant: a row's id, or "".
export type GuessCommand = (query: string, rows: readonly GuessRow[]) => Promise<string>;

export interface Guesser {
  /// The query changed: `asked` is the text after any prefix, `modeless`
  /// whether there is no prefix mode; `rows` gives what the model may choose.
  change(asked: string, modeless: boolean, rows: () => readonly GuessRow[]): void;
  readonly state: PaletteGuess | null;
  stop(): void;
}

export function createGuesser(guessCommand: GuessCommand, isGuessingOn: () => boolean, onChange: (state: PaletteGuess | null) => void): Guesser {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let state: PaletteGuess | null = null;
  // Each query has a number of its own; an answer for an older one is dropped.
  let asking = 0;
  const set = (next: PaletteGuess | null) => {
    state = next;
    onChange(next);
  };
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    asking += 1;
  };
  return {
    get state() {
      return state;
    },
    change(asked, modeless, rows) {
      cancel();
      if (state !== null && state.for !== asked) set(null);
      if (!modeless || asked.length < GUESS_MIN_LENGTH || !isGuessingOn()) return;
      const mine = asking;
      timer = setTimeout(() => {
        timer = null;
        const offered = rows();
        if (offered.length === 0) return;
        set({ for: asked, id: null, asking: true });
        const ids = new Set(offered.map((r) => r.id));
        guessCommand(asked, offered).then(
          (id) => {
            if (mine !== asking) return;
            set(ids.has(id) ? { for: asked, id, asking: false } : null);
          },
          () => {
            if (mine === asking) set(null);
          },
        );
      }, GUESS_DELAY_MS);
    },
    stop() {
      cancel();
    },
  };
}

/// True when the palette may ask a model. No assistant can be set up in
/// this window yet, so guessing stays off until one is given.
let guessingOn: () => boolean = () => false;
let guessingCommand: GuessCommand = async () => "";

export function isGuessingOn(): boolean {
  return guessingOn();
}

export function guessCommand(query: string, rows: readonly GuessRow[]): Promise<string> {
  return guessingCommand(query, rows);
}

/// Installs the assistant's guess and its switch; answers the function
/// that takes them away.
export function useGuessing(on: () => boolean, command: GuessCommand): () => void {
  const before = [guessingOn, guessingCommand] as const;
  guessingOn = on;
  guessingCommand = command;
  return () => {
    [guessingOn, guessingCommand] = before;
  };
}
