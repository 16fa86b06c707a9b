/// The window events the keys send to the parts of the interface that
/// answer them; each part listens for its own.
export { FIND_EVENT } from "./textFunctions";

/// Opens the command palette.
export const PALETTE_EVENT = "tessarel-palette";
/// Opens Settings; its detail may name the pane ({pane}).
export const SETTINGS_EVENT = "tessarel-settings";
/// Opens the status bar's "Go to page" box.
export const GOTO_PAGE_EVENT = "tessarel-goto-page";
