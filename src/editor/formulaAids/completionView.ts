/// The completion list on screen: one fixed element under the command name
/// being typed (above it when there is no room below), kept inside the
/// window in either direction of the interface.
import { t } from "../language/uiLanguage";
import type { CompletionShown } from "./completion";
import "./formulaAids.css";

const rowPx = 28;
const padPx = 12;
const gapPx = 6;
const edgePx = 8;
const roomPx = 300;

/// Where the list goes for an anchor (the drawn pending name, or the
/// caret) in a window of `width` × `height`, for `lines` lines.
export function listPlace(anchor: { left: number; top: number; bottom: number }, lines: number, width: number, height: number): { left: number; top: number } {
  const tall = padPx + rowPx * lines;
  const left = Math.max(edgePx, Math.min(anchor.left, width - roomPx));
  const below = anchor.bottom + gapPx;
  const top = below + tall <= height ? below : Math.max(edgePx, anchor.top - gapPx - tall);
  return { left, top };
}

/// The list's element, drawn again only when what it shows changes.
export class CompletionView {
  readonly element: HTMLDivElement;
  #drawn = "";
  #frame = 0;
  #onPick: (index: number) => void;

  /// `onPick` gets the index (among all entries) of a pressed row.
  constructor(onPick: (index: number) => void) {
    this.#onPick = onPick;
    const el = (this.element = document.createElement("div"));
    el.className = "math-core-complete-list";
    el.setAttribute("role", "listbox");
    el.hidden = true;
    // A press keeps the focus in the formula.
    el.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      const row = (e.target as Element).closest?.("[data-index]");
      if (row) this.#onPick(Number(row.getAttribute("data-index")));
    });
  }

  /// Shows `shown` at the box `anchor` gives (hidden for null), placed
  /// again on the next frame, once the formula's drawing has settled.
  show(shown: CompletionShown | null, anchor: () => DOMRect | null): void {
    const el = this.element;
    if (this.#frame) cancelAnimationFrame(this.#frame);
    this.#frame = 0;
    const at = shown ? anchor() : null;
    if (!shown || !at) {
      el.hidden = true;
      this.#drawn = "";
      return;
    }
    if (!el.isConnected) document.body.append(el);
    el.dir = document.documentElement.dir || "ltr";
    const key = [shown.start, shown.typed, shown.more, ...shown.entries.map((e) => e.name)].join(" ");
    if (key !== this.#drawn) {
      this.#drawn = key;
      el.replaceChildren(...shown.entries.map((entry, i) => {
        const row = document.createElement("div");
        row.className = "math-core-complete-item";
        row.setAttribute("role", "option");
        row.dataset.index = String(shown.start + i);
        const name = document.createElement("span");
        name.className = "math-core-complete-name";
        const rest = document.createElement("b");
        rest.textContent = entry.name.slice(shown.typed.length);
        name.append(shown.typed, rest);
        const from = document.createElement("span");
        from.className = "math-core-complete-from";
        from.textContent = t(entry.from);
        row.append(name, from);
        return row;
      }));
      if (shown.more > 0) {
        const more = document.createElement("div");
        more.className = "math-core-complete-more";
        more.textContent = t("{n} more", { n: shown.more });
        el.append(more);
      }
    }
    // Only the mark of the chosen row moves between drawings.
    for (const row of el.querySelectorAll<HTMLElement>(".math-core-complete-item")) {
      const on = Number(row.dataset.index) === shown.chosen;
      row.classList.toggle("on", on);
      row.setAttribute("aria-selected", String(on));
    }
    el.hidden = false;
    const lines = shown.entries.length + (shown.more > 0 ? 1 : 0);
    const place = (box: DOMRect) => {
      const to = listPlace(box, lines, window.innerWidth, window.innerHeight);
      el.style.left = `${to.left}px`;
      el.style.top = `${to.top}px`;
    };
    place(at);
    this.#frame = requestAnimationFrame(() => {
      this.#frame = 0;
      const again = anchor();
      if (again && !el.hidden) place(again);
    });
  }

  destroy(): void {
    if (this.#frame) cancelAnimationFrame(this.#frame);
    this.element.remove();
  }
}

/// The hint's box beside the caret.
export class HintView {
  readonly element: HTMLDivElement;
  readonly #tex: HTMLElement;

  constructor() {
    const el = (this.element = document.createElement("div"));
    el.className = "math-hint";
    el.contentEditable = "false";
    el.spellcheck = false;
    el.hidden = true;
    this.#tex = document.createElement("code");
    this.#tex.className = "math-hint-tex";
    const key = document.createElement("span");
    key.className = "math-hint-key";
    key.textContent = t("Tab");
    el.append(this.#tex, key);
  }

  /// Shows `text` (as text, never as markup) by the caret box; hides for null.
  show(text: string | null, caret: DOMRect | null, area: DOMRect | null): void {
    const el = this.element;
    if (text === null || !caret) { el.hidden = true; return; }
    if (!el.isConnected) document.body.append(el);
    this.#tex.textContent = text;
    el.hidden = false;
    this.place(caret, area);
  }

  /// Places the shown box 6 pixels below the caret (above it when there is
  /// no room below), 8 pixels inside the editor area and the window.
  place(caret: DOMRect | null, area: DOMRect | null): void {
    const el = this.element;
    if (el.hidden || !caret) return;
    const box = el.getBoundingClientRect();
    const low = Math.min(area?.bottom ?? Infinity, window.innerHeight) - edgePx;
    const high = Math.max(area?.top ?? 0, 0) + edgePx;
    let top = caret.bottom + gapPx;
    if (top + box.height > low) top = caret.top - gapPx - box.height >= high ? caret.top - gapPx - box.height : low - box.height;
    const leftEdge = Math.max(area?.left ?? 0, 0) + edgePx;
    const rightEdge = Math.min(area?.right ?? Infinity, window.innerWidth) - edgePx;
    const left = Math.max(leftEdge, Math.min(caret.left, rightEdge - box.width));
    el.style.left = `${left}px`;
    el.style.top = `${Math.max(high, top)}px`;
  }

  destroy(): void { this.element.remove(); }
}
