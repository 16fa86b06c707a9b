/// The menu of a plain text field (an input or a text area outside the
/// editor): Cut, Copy, Paste, then Select all, with their keys in the
/// platform's notation.
import { formatChord, type KeyChord } from "../commands/keyNotation";
import type { KeyPlatform } from "../commands/keyPlatform";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import type { ContextMenu } from "./contextMenu";

/// A field the menu acts on.
export type TextField = HTMLInputElement | HTMLTextAreaElement;

/// What the field menu needs of the page: its clipboard text (null or a
/// failure when nothing can be read).
export interface FieldMenuServices {
  readonly platform: KeyPlatform;
  readClipboard(): Promise<string | null>;
}

/// The keys of Ctrl (Command on a Mac) with `key`, as the platform writes them.
export function primaryKeys(key: string, platform: KeyPlatform): string {
  const mac = platform === "mac";
  const chord: KeyChord = { ctrl: !mac, meta: mac, alt: false, shift: false, key };
  return formatChord(chord, platform);
}

function selected(field: TextField): boolean {
  try {
    return field.selectionStart !== null && field.selectionEnd !== null && field.selectionStart !== field.selectionEnd;
  } catch {
    // Fields of some types (email, number) have no selection to read.
    return false;
  }
}

function readOnly(field: TextField): boolean {
  return field.readOnly || field.disabled;
}

/// Puts `text` in place of the field's selection as typing would, so the
/// field's own undo and whoever listens to its input see it.
function insertText(field: TextField, text: string): void {
  const doc = field.ownerDocument;
  if (doc.execCommand?.("insertText", false, text)) return;
  field.setRangeText(text, field.selectionStart ?? field.value.length, field.selectionEnd ?? field.value.length, "end");
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

/// The field menu for `field` at (x, y).
export function fieldMenu(field: TextField, x: number, y: number, services: FieldMenuServices): ContextMenu {
  const doc = field.ownerDocument;
  const locked = readOnly(field);
  const some = selected(field);
  const focus = () => field.focus({ preventScroll: true });
  const paste = async () => {
    focus();
    let text: string | null = null;
    try {
      text = await services.readClipboard();
    } catch {
      text = null;
    }
    if (!text) {
      toast(t("Nothing could be pasted — {key} still works.", { key: primaryKeys("v", services.platform) }));
      return;
    }
    insertText(field, text);
  };
  return {
    x,
    y,
    about: "field",
    groups: [
      [
        {
          label: t("Cut"),
          keys: primaryKeys("x", services.platform),
          disabled: !some || locked,
          run: () => {
            focus();
            doc.execCommand("cut");
          },
        },
        {
          label: t("Copy"),
          keys: primaryKeys("c", services.platform),
          disabled: !some,
          run: () => {
            focus();
            doc.execCommand("copy");
          },
        },
        { label: t("Paste"), keys: primaryKeys("v", services.platform), disabled: locked, run: () => void paste() },
      ],
      [
        {
          label: t("Select all"),
          keys: primaryKeys("a", services.platform),
          disabled: field.value.length === 0,
          run: () => {
            focus();
            field.select();
          },
        },
      ],
    ],
  };
}
