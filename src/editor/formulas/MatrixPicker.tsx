// The matrix size picker: a grid of squares that marks a size as the
// pointer moves over it, and the environment the matrix is drawn in. A
// click picks the size; from the keyboard the arrows size it and Enter or
// space picks it. The toolbar places it; it only answers what was picked.
import { useState, type KeyboardEvent } from "react";
import { t } from "../language/uiLanguage";
import type { MatrixShape } from "../mathcore/matrixLatex";
import { type GridSize, defaultMatrixEnvironment, matrixDelimiters, pickedWithinLimit, shownGrid, stepSize } from "./matrixChoices";

const squarePx = 15;

export interface MatrixPickerProps {
  /// The page reads right to left: the arrows left and right are exchanged.
  rtl: boolean;
  onPick(shape: Required<MatrixShape>): void;
}

export function MatrixPicker({ rtl, onPick }: MatrixPickerProps) {
  const [marked, setMarked] = useState<GridSize | null>(null);
  const [environment, setEnvironment] = useState(defaultMatrixEnvironment);
  const grid = shownGrid(marked);
  const pick = (size: GridSize) => onPick({ ...pickedWithinLimit(size), environment });
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if ((e.key === "Enter" || e.key === " ") && marked) {
      e.preventDefault();
      pick(marked);
      return;
    }
    const next = stepSize(marked ?? { rows: 1, columns: 1 }, e.key, rtl);
    if (next) {
      e.preventDefault();
      setMarked(next);
    }
  };
  const label = marked ? t("{rows} × {columns}", { rows: marked.rows, columns: marked.columns }) : t("Drag to size");
  return (
    <div className="matrix-picker">
      <div className="matrix-picker-kinds" role="group" aria-label={t("Delimiters")}>
        {matrixDelimiters.map((d) => (
          <button
            key={d.environment}
            type="button"
            className={`ui-btn matrix-picker-kind${d.environment === environment ? " on" : ""}`}
            aria-pressed={d.environment === environment}
            title={d.environment}
            onClick={() => setEnvironment(d.environment)}
          >
            {d.label}
          </button>
        ))}
      </div>
      <div
        className="matrix-picker-grid"
        role="grid"
        tabIndex={0}
        aria-label={label}
        dir={rtl ? "rtl" : "ltr"}
        style={{ display: "grid", gridTemplateColumns: `repeat(${grid.columns}, ${squarePx}px)`, gridAutoRows: `${squarePx}px` }}
        onFocus={() => setMarked((m) => m ?? { rows: 1, columns: 1 })}
        onKeyDown={onKeyDown}
        onMouseLeave={() => setMarked(null)}
      >
        {Array.from({ length: grid.rows * grid.columns }, (_, i) => {
          const size = { rows: Math.floor(i / grid.columns) + 1, columns: (i % grid.columns) + 1 };
          const on = !!marked && size.rows <= marked.rows && size.columns <= marked.columns;
          return (
            <span
              key={i}
              className={`matrix-picker-square${on ? " on" : ""}`}
              data-size={`${size.rows}x${size.columns}`}
              onMouseEnter={() => setMarked(size)}
              onClick={() => pick(size)}
            />
          );
        })}
      </div>
      <div className="matrix-picker-label" aria-live="polite">{label}</div>
    </div>
  );
}
