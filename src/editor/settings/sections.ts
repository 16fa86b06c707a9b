// The sections of Settings, in the order of its rail. A section's id is
// the value every caller names it by.
import { textKey } from "../language/uiLanguage";

/** The id of a section of Settings. */
export type SettingsSection = "appearance" | "editor" | "assistant" | "working" | "uses" | "account" | "about";

/** The sections in rail order, each with its name (a text key for `t`). */
export const SETTINGS_SECTIONS: readonly { readonly id: SettingsSection; readonly name: string }[] = Object.freeze([
  { id: "appearance", name: textKey("Appearance") },
  { id: "editor", name: textKey("Editor") },
  { id: "assistant", name: textKey("Assistant") },
  { id: "working", name: textKey("Calculations") },
  { id: "uses", name: textKey("What Tessarel can use") },
  { id: "account", name: textKey("Account") },
  { id: "about", name: textKey("About") },
]);

/** The section shown when Settings first opens in a run. */
export const FIRST_SECTION: SettingsSection = "appearance";

/** The name of section `id` as a text key, or none for an id that is no section. */
export function sectionName(id: string): string | null {
  return SETTINGS_SECTIONS.find((s) => s.id === id)?.name ?? null;
}
