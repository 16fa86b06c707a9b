// The equation numbers beside a displayed formula, drawn from what the
// document's numbering hands the formula in its decoration. Nothing here
// counts: the numbers come in, and this only places them.

/// What the numbering gives a numbered formula: its first number, and one
/// text per row (the row's number, or empty for a row without one).
export interface EquationNumberSpec {
  number: string;
  numbers: readonly string[];
}

interface Drawn {
  cls: string;
  top: string;
  text: string;
}

/// Draws the numbers as children of the formula's element: with a number
/// per row and as many row centres as rows (relative to the element's top,
/// at zoom 1), one `eq-num per-line` span at the centre of every numbered
/// row; otherwise one `eq-num` span for the whole formula; none without a
/// number. The spans are replaced only when their classes, places or texts
/// change, so that redrawing after every change costs nothing.
export function drawEquationNumbers(element: HTMLElement, spec: EquationNumberSpec | null, centres: readonly number[]): void {
  const wanted: Drawn[] = [];
  if (spec && spec.number) {
    if (spec.numbers.length > 1 && centres.length === spec.numbers.length) {
      spec.numbers.forEach((n, i) => {
        if (n) wanted.push({ cls: "eq-num per-line", top: `${Math.round(centres[i] * 100) / 100}px`, text: `(${n})` });
      });
    } else wanted.push({ cls: "eq-num", top: "", text: `(${spec.number})` });
  }
  const present = [...element.children].filter((c): c is HTMLElement => c instanceof HTMLElement && c.classList.contains("eq-num"));
  const same = present.length === wanted.length &&
    present.every((el, i) => el.className === wanted[i].cls && el.style.top === wanted[i].top && el.textContent === wanted[i].text);
  if (same) return;
  for (const el of present) el.remove();
  for (const w of wanted) {
    const span = element.ownerDocument.createElement("span");
    span.className = w.cls;
    if (w.top) span.style.top = w.top;
    span.textContent = w.text;
    element.append(span);
  }
}
