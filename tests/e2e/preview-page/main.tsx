// A page with one command's preview (its id from the address's `id`), as
// the palette's pane will show it beside a row; it keeps the phases the
// player goes through, each with its time and the sample's text as drawn.
// Built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import { createRoot } from "react-dom/client";
import { PreviewPlayer } from "../../../src/editor/palette/PreviewPlayer";

interface Seen {
  phase: string;
  at: number;
  bold: string[];
  selected: string;
  caret: boolean;
  text: string;
  editable: string | null;
}

declare global {
  interface Window {
    previewTest: { seen: Seen[] };
  }
}

window.previewTest = { seen: [] };
const id = new URLSearchParams(location.search).get("id") ?? "mark.bold";
const root = document.getElementById("root")!;

// Each phase as the page draws it, read once the frame after the change.
new MutationObserver(() => {
  const player = root.querySelector(".command-preview");
  const phase = player?.getAttribute("data-phase");
  const seen = window.previewTest.seen;
  if (!player || !phase || seen.at(-1)?.phase === phase) return;
  const at = performance.now();
  const sample = player.querySelector(".ProseMirror");
  if (!sample) return;
  seen.push({
    phase, at,
    bold: Array.from(sample.querySelectorAll("strong"), (s) => s.textContent ?? ""),
    selected: Array.from(sample.querySelectorAll(".preview-selection"), (s) => s.textContent ?? "").join(""),
    caret: !!sample.querySelector(".preview-caret"),
    text: sample.textContent ?? "",
    editable: sample.getAttribute("contenteditable"),
  });
}).observe(root, { subtree: true, attributes: true, attributeFilter: ["data-phase"], childList: true });

createRoot(root).render(<PreviewPlayer id={id} />);
