// The whole page as a plain browser loads it, with a few text fields of
// the kinds the interface has, outside the editor: plain ones, a read-only
// one, one whose value React holds, one inside an element that keeps its
// own undo, and one of the formula editor's kind. Built only by the
// end-to-end tests of the page's input.
import "../../../src/editor/main";
import { createElement, useState } from "react";
import { createRoot } from "react-dom/client";

function Controlled() {
  const [value, setValue] = useState("");
  return createElement(
    "span",
    null,
    createElement("input", { id: "controlled", value, onChange: (e: { target: HTMLInputElement }) => setValue(e.target.value) }),
    createElement("output", { id: "controlled-value" }, value),
  );
}

const fields = document.createElement("div");
fields.id = "fields";
fields.style.cssText = "position:fixed;left:8px;bottom:calc(var(--chrome-bottom, 28px) + 8px);z-index:10;display:flex;gap:6px;background:#fff;padding:4px";
fields.innerHTML = `
  <input id="plain" type="text">
  <textarea id="area" rows="1"></textarea>
  <input id="locked" readonly value="read only text">
  <span data-own-undo><input id="own"></span>
  <textarea id="formula" class="math-core-input" rows="1"></textarea>
  <span id="react"></span>`;
document.body.append(fields);
createRoot(document.getElementById("react")!).render(createElement(Controlled));
