// A grid of squares that marks a size (rows × columns) as the pointer moves
// over it: releasing the pointer on a square picks that size, so a press
// dragged across the grid picks where it ends. From the keyboard the arrows
// size it and Enter or space picks it. The grid shows one more square than
// the mark each way, so it grows as the mark does.
import { useState, type KeyboardEvent } from "react";

/// A size in the grid: rows × columns.
export interface GridSize { rows: number; columns: number }

/// The largest grid shown, each way.
export const gridLimit = 20;
const gridMinimum = 4;
const squarePx = 15;

/// The grid shown for a marked size: one larger than it each way, at least
/// 4 × 4, at most 20 × 20.
export function shownGrid(marked: GridSize | null): GridSize {
  const each = (n: number) => Math.min(gridLimit, Math.max(gridMinimum, n + 1));
  return { rows: each(marked?.rows ?? 0), columns: each(marked?.columns ?? 0) };
}

/// The size after an arrow key, within 1 to 20 each way; left and right
/// exchanged on a right-to-left page. Null for any other key.
export function stepSize(size: GridSize, key: string, rtl: boolean): GridSize | null {
  const clamp = (n: number) => Math.min(gridLimit, Math.max(1, n));
  const grow = rtl ? "ArrowLeft" : "ArrowRight";
  const shrink = rtl ? "ArrowRight" : "ArrowLeft";
  if (key === "ArrowDown") return { ...size, rows: clamp(size.rows + 1) };
  if (key === "ArrowUp") return { ...size, rows: clamp(size.rows - 1) };
  if (key === grow) return { ...size, columns: clamp(size.columns + 1) };
  if (key === shrink) return { ...size, columns: clamp(size.columns - 1) };
  return null;
}

export interface SizeGridProps {
  /// The page reads right to left: the grid grows leftwards and the arrows
  /// left and right are exchanged.
  rtl: boolean;
  /// The words under the grid for the marked size, or for none marked.
  label(marked: GridSize | null): string;
  onPick(size: GridSize): void;
}

export function SizeGrid({ rtl, label, onPick }: SizeGridProps) {
  const [marked, setMarked] = useState<GridSize | null>(null);
  const grid = shownGrid(marked);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if ((e.key === "Enter" || e.key === " ") && marked) {
      e.preventDefault();
      onPick(marked);
      return;
    }
    const next = stepSize(marked ?? { rows: 1, columns: 1 }, e.key, rtl);
    if (next) {
      e.preventDefault();
      setMarked(next);
    }
  };
  const words = label(marked);
  return (
    <>
      <div
        className="size-grid"
        role="grid"
        tabIndex={0}
        aria-label={words}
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
              className={`size-grid-square${on ? " on" : ""}`}
              data-size={`${size.rows}x${size.columns}`}
              onMouseEnter={() => setMarked(size)}
              onPointerUp={() => onPick(size)}
            />
          );
        })}
      </div>
      <div className="size-grid-label" aria-live="polite">{words}</div>
    </>
  );
}
