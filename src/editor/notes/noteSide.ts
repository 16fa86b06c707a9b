/// The default side of the notes' cards, a setting of the page's web
/// storage that every open document follows at once.
import { noteSideKey, type NoteSideSetting } from "./noteModel";

/// The event that tells the rails the setting changed in this page (web
/// storage tells only the other pages).
export const noteSideEvent = "tessarel-notes-side";

/// Sets the default side ("auto", "right" or "left") and redraws the rails;
/// answers whether it could be stored.
export function setNoteSideSetting(side: NoteSideSetting): boolean {
  try {
    localStorage.setItem(noteSideKey, side);
  } catch {
    return false;
  }
  window.dispatchEvent(new CustomEvent(noteSideEvent, { detail: side }));
  return true;
}
