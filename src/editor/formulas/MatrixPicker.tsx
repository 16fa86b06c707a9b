// The matrix size picker: the size grid and the environment the matrix is
// drawn in. The toolbar places it; it only answers what was picked.
import { useState } from "react";
import { t } from "../language/uiLanguage";
import type { MatrixShape } from "../mathcore/matrixLatex";
import { SizeGrid, type GridSize } from "../ui/SizeGrid";
import { defaultMatrixEnvironment, matrixDelimiters, pickedWithinLimit } from "./matrixChoices";

export interface MatrixPickerProps {
  /// The page reads right to left: the arrows left and right are exchanged.
  rtl: boolean;
  onPick(shape: Required<MatrixShape>): void;
}

export function MatrixPicker({ rtl, onPick }: MatrixPickerProps) {
  const [environment, setEnvironment] = useState(defaultMatrixEnvironment);
  const pick = (size: GridSize) => onPick({ ...pickedWithinLimit(size), environment });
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
      <SizeGrid
        rtl={rtl}
        label={(marked) => (marked ? t("{rows} × {columns}", { rows: marked.rows, columns: marked.columns }) : t("Drag to size"))}
        onPick={pick}
      />
    </div>
  );
}
