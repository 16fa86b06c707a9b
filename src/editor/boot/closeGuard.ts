// What the page does when its window is asked to close, or the program to
// quit: it acknowledges a close request at once (the native side destroys
// a window whose page does not answer within 1.5 s), closes when nothing
// is unsaved, and otherwise asks the user whether to save, discard or
// stay. The page, not the native side, destroys its window.
import { t } from "../language/uiLanguage";
import { type Native } from "../native/bridge";

/** A close request of the page's window (payload null). */
export const CLOSE_REQUESTED_EVENT = "tessarel://close-requested";
/** An exit the native side holds while documents are unsaved (payload null). */
export const QUIT_REQUESTED_EVENT = "tessarel-quit-requested";

/** The user's answer to the unsaved-changes prompt. */
export type CloseChoice = "cancel" | "discard" | "save";

/** What closing needs of the open documents. */
export interface ClosingDocuments {
  /** The names of the documents with unsaved changes, in tab order. */
  unsavedNames(): string[];
  /** Saves every document with unsaved changes; whether all were saved. */
  saveAll(): Promise<boolean>;
  /** Forgets the recovery copies of the documents whose changes are discarded. */
  discardAll(): Promise<void>;
}

/** What the page says to the user about unsaved documents before closing. */
export interface UnsavedPrompt {
  title: string;
  message: string;
  cancel: string;
  discard: string;
  save: string;
}

/**
 * The prompt for the unsaved documents `names` (at least one): each name in
 * the interface language's quotation marks, joined by ", ", with "has" for
 * one and "have" for several.
 */
export function unsavedPrompt(names: readonly string[]): UnsavedPrompt {
  const quoted = names.map((name) => t("“{name}”", { name })).join(", ");
  return {
    title: t("Unsaved changes"),
    message:
      names.length === 1
        ? t("{names} has changes that haven’t been saved. Save them before closing?", { names: quoted })
        : t("{names} have changes that haven’t been saved. Save them before closing?", { names: quoted }),
    cancel: t("Cancel"),
    discard: t("Discard"),
    save: t("Save"),
  };
}

/**
 * Decides one close: with nothing unsaved, or on "Discard", the window is
 * destroyed (after "Discard", once the recovery copies of the discarded
 * documents are forgotten, so the next start does not offer them back); on "Save" it is destroyed once every save has succeeded, and
 * kept when one fails; on "Cancel" it is kept. Answers what happened.
 */
export async function settleClose(
  documents: ClosingDocuments,
  askUser: (prompt: UnsavedPrompt) => Promise<CloseChoice>,
  destroyWindow: () => Promise<unknown>,
): Promise<"closed" | "kept"> {
  const names = documents.unsavedNames();
  if (names.length > 0) {
    const choice = await askUser(unsavedPrompt(names));
    if (choice === "cancel") return "kept";
    if (choice === "save" && !(await documents.saveAll().catch(() => false))) return "kept";
    if (choice === "discard") await documents.discardAll().catch(() => {});
  }
  await destroyWindow();
  return "closed";
}

/**
 * Listens for the close requests of the window and the held quits of the
 * native side, for as long as the page lives; answers the function that
 * stops listening. A close request is acknowledged with `close_heard`
 * before anything else. A held quit the page then keeps its window at is
 * told with `quit_kept`: the run goes on, so the native side takes back
 * what it noted of the session ending. Does nothing in a browser.
 */
export function watchCloseRequests(
  native: Native,
  documents: ClosingDocuments,
  askUser: (prompt: UnsavedPrompt) => Promise<CloseChoice>,
): () => void {
  if (!native.isDesktop) return () => {};
  const destroy = () => native.invoke("plugin:window|destroy");
  const decide = (afterKept?: () => Promise<unknown>) => {
    // A failed destroy leaves the window as it was; there is no one to tell.
    void settleClose(documents, askUser, destroy)
      .then((outcome) => (outcome === "kept" && afterKept ? afterKept() : undefined))
      .catch(() => {});
  };
  const stopClose = native.listenNative(CLOSE_REQUESTED_EVENT, () => {
    void native.invoke("close_heard").catch(() => {});
    decide();
  });
  const stopQuit = native.listenNative(QUIT_REQUESTED_EVENT, () => decide(() => native.invoke("quit_kept")));
  return () => {
    stopClose();
    stopQuit();
  };
}
