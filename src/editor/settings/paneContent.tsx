// The content of the sections of Settings that have any. A notice offers
// to open a section only when it is listed here (and in `SETTINGS_PANES`
// of the notices, which cannot read this table from below).
import { AppearancePane } from "./AppearancePane";
import { EditorPane } from "./EditorPane";
import type { SettingsContent } from "./SettingsDialog";

/** The sections' content, by section id. */
export const SETTINGS_CONTENT: SettingsContent = Object.freeze({
  appearance: () => <AppearancePane />,
  editor: () => <EditorPane />,
});
