/// The palette host's answer to the steps the command table hands on: an
/// action id runs the registry's item, and the calls and names only the
/// palette serves are served here. The first listener of the window.
import { isInTable } from "prosemirror-tables";
import { serveBindSteps } from "../commands/bindStep";
import { applyLayout } from "../document/applyLayout";
import { modelLayout } from "../commands/textFunctions";
import { textKey } from "../language/uiLanguage";
import type { RegistryHost } from "./item";
import { runPaletteItem } from "./registry";

export const paletteStepTexts = Object.freeze({
  notHere: textKey("That is not available here."),
  labelFirst: textKey("Put the caret on a heading, an equation, a figure or a table to label it."),
});

/// Names the command table hands on that stand for a palette id.
const fixedActions: Readonly<Record<string, string>> = {
  "href-insert": "insert.link",
  "listing-insert": "insert.code",
  "buffer-zoom-in": "view.zoomIn",
  "buffer-zoom-out": "view.zoomOut",
  // Asks for the label, offering the suggested one; says what can be labelled when nothing here can.
  "label-insert": "insert.label",
};

/// The palette id a named step with its arguments stands for, or null for a call.
export function actionOfStep(name: string, args: readonly string[]): string | null {
  if (Object.hasOwn(fixedActions, name)) return fixedActions[name];
  if (name === "float-insert" && args[0] === "figure") return "insert.image";
  if (name === "dialog-toggle" && args[0] === "toc") return "panel.outline";
  return name.includes(".") ? name : null;
}

/// Installs the palette host's listener over the window's current host
/// (asked at each step); answers the function that stops it.
export function servePaletteSteps(hostNow: () => RegistryHost): () => void {
  return serveBindSteps((name, args) => {
    const host = hostNow();
    const id = actionOfStep(name, args);
    if (id !== null) {
      // An item that found nothing to act on and has a sentence for it has said so itself.
      return runPaletteItem(host, id) === "told" ? true : paletteStepTexts.notHere;
    }
    const ops = host.editor;
    switch (name) {
      case "layout": {
        const layout = modelLayout(args);
        return layout !== null && ops && !ops.readOnly && ops.run(applyLayout(layout)) ? true : paletteStepTexts.notHere;
      }
      case "cell-split":
        return ops && isInTable(ops.core.state) && runPaletteItem(host, "table.split") === "told" ? true : paletteStepTexts.notHere;
      default:
        return undefined;
    }
  });
}
