/// The zoom's commands, its keys and the texts of its control, in one place
/// so that the command table and the interface language take them from here.
import { textKey } from "../language/uiLanguage";
import type { ZoomPanes } from "./zoomPanes";
import type { KeyPress } from "../commands/keyEvents";

/// Every text the zoom shows, as keys of the interface language: shown
/// through `t` where they are drawn.
export const zoomTexts = Object.freeze({
  zoomIn: textKey("Zoom in"),
  zoomOut: textKey("Zoom out"),
  actualSize: textKey("Actual size"),
  fitTheWidth: textKey("Fit the width"),
  fitThePage: textKey("Fit the page"),
  slider: textKey("Drag to zoom"),
  sliderLabel: textKey("Zoom: {percent}%"),
  setLevel: textKey("Zoom to a set size (double-click to reset)"),
  fitting: textKey("Fitting to the window — click for a set size"),
  fitWidth: textKey("Fit width"),
  fitWholePage: textKey("Fit whole page"),
  linked: textKey("Zoom both panes together — click to zoom each on its own"),
  unlinked: textKey("Each pane zooms on its own — click to zoom both together"),
});

/// One zoom command: its palette id, label, keys and what it does.
export interface ZoomCommand {
  id: string;
  label: string;
  keys: string | null;
  run(panes: ZoomPanes): void;
}

export const zoomCommands: readonly ZoomCommand[] = Object.freeze([
  { id: "view.zoomIn", label: zoomTexts.zoomIn, keys: "Ctrl+=", run: (p) => p.stepIn() },
  { id: "view.zoomOut", label: zoomTexts.zoomOut, keys: "Ctrl+−", run: (p) => p.stepOut() },
  { id: "view.zoomReset", label: zoomTexts.actualSize, keys: "Ctrl+0", run: (p) => p.reset() },
  { id: "view.fitWidth", label: zoomTexts.fitTheWidth, keys: null, run: (p) => p.fitWidth() },
  { id: "view.fitPage", label: zoomTexts.fitThePage, keys: null, run: (p) => p.fitPage() },
]);

/// The zoom command a key press asks for, or null. "=" and "+" zoom in,
/// "-" out, "0" resets, whether typed on the main row or the number pad;
/// the key of the position counts on layouts that type other characters there.
export function zoomKeyCommand(e: KeyPress): ZoomCommand | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const code = e.code ?? "";
  let id: string | null = null;
  if (e.key === "=" || e.key === "+" || code === "Equal" || code === "NumpadAdd") id = "view.zoomIn";
  else if (e.key === "-" || e.key === "−" || code === "Minus" || code === "NumpadSubtract") id = "view.zoomOut";
  else if ((e.key === "0" && !e.shiftKey) || code === "Digit0" || code === "Numpad0") id = "view.zoomReset";
  return id === null ? null : zoomCommands.find((c) => c.id === id) ?? null;
}
