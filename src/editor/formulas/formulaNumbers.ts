/// What the document's decorations hand a displayed formula's surface: the
/// spacing of its lines and its equation numbers. The numbers are counted
/// by the numbering (the counters plugin) and only drawn here, beside the
/// rows whose centres the surface reports: after every change, once the
/// first drawing is laid out, and whenever the drawing changes size (a page
/// break cutting the formula moves its rows and pads the drawing).
import type { Decoration } from "prosemirror-view";
import type { MathCore } from "../mathcore/surface/MathCore";
import { drawEquationNumbers, type EquationNumberSpec } from "../mathcore/surface/equationNumbers";
import { whenFormulasDrawn } from "../mathcore/surface/drawQueue";

/// The numbers and the spacing among a formula's decorations (null when absent).
export function formulaDecorationSpecs(decorations: readonly Decoration[]): { numbers: EquationNumberSpec | null; spacing: string | null } {
  let numbers: EquationNumberSpec | null = null;
  let spacing: string | null = null;
  for (const d of decorations) {
    const spec = (d as Decoration & { spec: Record<string, unknown> }).spec ?? {};
    if (typeof spec.number === "string" && Array.isArray(spec.numbers)) numbers = { number: spec.number, numbers: spec.numbers.map(String) };
    if (typeof spec.spacing === "string") spacing = spec.spacing;
  }
  return { numbers, spacing };
}

/// The numbers and spacing of one displayed formula's surface.
export class FormulaNumbers {
  readonly #core: MathCore;
  #numbers: EquationNumberSpec | null = null;
  #frame = 0;
  #observer: ResizeObserver | null = null;
  #gone = false;

  constructor(core: MathCore) {
    this.#core = core;
    if (typeof ResizeObserver !== "undefined") {
      this.#observer = new ResizeObserver(() => this.draw());
      this.#observer.observe(core.element);
    }
  }

  /// Takes the formula's decorations: sets the spacing at once and draws
  /// the numbers in the next frame, when the drawing is laid out.
  update(decorations: readonly Decoration[]): void {
    const { numbers, spacing } = formulaDecorationSpecs(decorations);
    this.#numbers = numbers;
    this.#core.setSpacing(spacing);
    this.#schedule();
  }

  /// Draws the numbers now, at the rows' centres as the surface measures them.
  draw(): void {
    if (this.#gone) return;
    if (this.#core.waiting) {
      // A formula still waiting for its first drawing has no rows yet.
      whenFormulasDrawn(() => this.#schedule());
      return;
    }
    drawEquationNumbers(this.#core.element, this.#numbers, this.#numbers && this.#numbers.numbers.length > 1 ? this.#core.rowCentres() : []);
  }

  #schedule(): void {
    if (this.#frame || this.#gone) return;
    this.#frame = requestAnimationFrame(() => {
      this.#frame = 0;
      this.draw();
    });
  }

  /// Stops drawing: the formula's view is going.
  destroy(): void {
    this.#gone = true;
    if (this.#frame) cancelAnimationFrame(this.#frame);
    this.#observer?.disconnect();
  }
}
