// Any code may ask the user a short question and wait for the answer. At
// most one question is pending; a new one replaces it, and the replaced
// caller gets null, as if the user had cancelled.
import { useCallback, useSyncExternalStore, type ReactNode } from "react";

/** A text field on the ask card. */
export interface AskField {
  /** The initial text (empty by default). */
  value?: string;
  placeholder?: string;
  /** An empty field may be confirmed. */
  optional?: boolean;
  /** Eight rows of monospaced left-to-right text instead of one line. */
  multiline?: boolean;
  /** A masked one-line field. */
  password?: boolean;
  /** The caret goes to the end instead of the text being selected. */
  caretAtEnd?: boolean;
}

/** A question for the ask card. */
export interface AskRequest {
  title: string;
  message: ReactNode;
  field?: AskField;
  /** The confirming button's label. */
  confirm: string;
  /** "offer": the confirming button is the primary one; otherwise it is the danger button. */
  tone?: "offer";
  /** The cancelling button's label; "Cancel" by default. */
  dismiss?: string;
  /** A second choice beside the confirming one. */
  alternative?: { label: string; quiet?: boolean; onChoose: (text: string) => void };
  /** A tick box under the field. */
  remember?: { label: string; on: boolean; onChange: (on: boolean) => void };
  /** Called with the confirmed text (empty without a field). */
  onConfirm: (text: string) => void;
  /** Ends the question with a value; set by the store on the pending question. */
  settle?: (value: string | null) => void;
}

/** The answer of `askWithAlternative`. */
export interface AskChoice {
  text: string;
  choice: "confirm" | "alternative";
}

let pending: AskRequest | null = null;
const listeners = new Set<() => void>();
const tell = () => listeners.forEach((l) => l());

/**
 * Shows `request` in the ask card and answers the confirmed text (the empty
 * string when there is no field), or null when the user cancels or another
 * question replaces this one.
 */
export function ask(request: Omit<AskRequest, "onConfirm" | "settle"> & { onConfirm?: (text: string) => void }): Promise<string | null> {
  pending?.settle?.(null);
  return new Promise<string | null>((resolve) => {
    const settle = (value: string | null) => {
      if (pending?.settle !== settle) return;
      pending = null;
      tell();
      resolve(value);
    };
    pending = {
      ...request,
      onConfirm: (text: string) => {
        request.onConfirm?.(text);
        settle(text ?? "");
      },
      settle,
    };
    tell();
  });
}

/**
 * `ask` with a second button labelled `label` (a primary button unless
 * `quiet`): null on cancel, else the text and which button was chosen; the
 * second button hands over the field's text as typed.
 */
export async function askWithAlternative(
  request: Omit<AskRequest, "onConfirm" | "settle" | "alternative"> & { onConfirm?: (text: string) => void },
  label: string,
  { quiet = false }: { quiet?: boolean } = {},
): Promise<AskChoice | null> {
  let choice: AskChoice["choice"] = "confirm";
  const answer = ask({
    ...request,
    alternative: {
      label,
      quiet,
      onChoose: (text: string) => {
        choice = "alternative";
        pending?.settle?.(text ?? "");
      },
    },
  });
  const text = await answer;
  return text === null ? null : { text, choice };
}

const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => {
    listeners.delete(l);
  };
};
/** The pending question, or null; what `useAsked` shows. */
export function pendingAsk(): AskRequest | null {
  return pending;
}

/** The pending question (or null) and the operation that cancels it. */
export function useAsked(): { asked: AskRequest | null; dismiss: () => void } {
  const asked = useSyncExternalStore(subscribe, pendingAsk, pendingAsk);
  const dismiss = useCallback(() => pending?.settle?.(null), []);
  return { asked, dismiss };
}
