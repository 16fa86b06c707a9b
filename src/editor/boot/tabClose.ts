/// Closing one open document: one with unsaved changes is asked about
/// first, with the close question's own title, message and buttons for its
/// one name. "Cancel" keeps it; "Save" closes it only once it is saved; on
/// "Discard", and for a document without unsaved changes, it closes. A
/// closed document's copy of unsaved work is forgotten before it goes, so
/// the next start does not offer it back.
import { unsavedPrompt, type CloseChoice, type UnsavedPrompt } from "./closeGuard";

/// What closing one document needs.
export interface ClosingTab {
  readonly name: string;
  readonly dirty: boolean;
  /// Saves it; whether it was written.
  save(): Promise<boolean>;
  /// Forgets its copy of unsaved work.
  forgetCopy(): Promise<void>;
  /// Takes it out of the open documents.
  remove(): void;
}

/// Settles the close of `tab`; answers whether it was closed.
export async function settleTabClose(
  tab: ClosingTab,
  askUser: (prompt: UnsavedPrompt) => Promise<CloseChoice>,
): Promise<boolean> {
  if (tab.dirty) {
    const choice = await askUser(unsavedPrompt([tab.name]));
    if (choice === "cancel") return false;
    if (choice === "save" && !(await tab.save().catch(() => false))) return false;
  }
  await tab.forgetCopy().catch(() => {});
  tab.remove();
  return true;
}
