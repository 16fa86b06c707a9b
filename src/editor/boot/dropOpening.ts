/// What the page does with dropped files until the editor's own drop path
/// (pictures as figures, PDFs asked about, every readable format) is in:
/// dropped Tessarel and LyX documents open in tabs, anything else is
/// answered with where pictures go in instead.
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { extensionOf, type Drop, type DropPath } from "../pageInput/dropPath";
import type { DropTarget } from "./dropTarget";

const OPENED_HERE = new Set(["tsrl", "lyx"]);

/// The drop path over the drop target `targetOf` makes for each drop.
export function documentDropPath(targetOf: (drop: Drop) => DropTarget): DropPath {
  return async (drop) => {
    const target = targetOf(drop);
    let others = 0;
    for (const source of drop.sources) {
      if (!OPENED_HERE.has(extensionOf(source.name))) {
        others++;
        continue;
      }
      // A dropped document gets a tab of its own, whatever it was dropped on.
      const answer = await target.openDocument(source, { intoTarget: false });
      // A document that failed to open has told the user why itself.
      if ("error" in answer && !answer.reported) toast(t("{file} was not opened: {reason}", { file: source.name, reason: answer.error }), "error");
    }
    if (others > 0) toast(t("Only documents can be dropped here for now; put pictures in with Insert."));
  };
}
