// The delimiter choices: the pairs and the sizes a pair can be set in. A
// pair picked answers the LaTeX that goes around the open formula's
// selection (`#?` where the selection goes). The toolbar places it.
import { useState } from "react";
import { t } from "../language/uiLanguage";
import { type DelimiterSize, autoSizeTitle, delimiterAround, delimiterPairs, delimiterSizes } from "./matrixChoices";

/// A pair as picked: its two delimiters (as LaTeX) and its size.
export interface DelimiterPick { left: string; right: string; size: DelimiterSize }

export interface DelimiterChoicesProps {
  onPick(latexAround: string, pick: DelimiterPick): void;
}

export function DelimiterChoices({ onPick }: DelimiterChoicesProps) {
  const [size, setSize] = useState<DelimiterSize>("auto");
  return (
    <div className="delimiter-choices">
      <div className="delimiter-sizes" role="group" aria-label={t("Size")}>
        {delimiterSizes.map((s) => (
          <button
            key={s.size}
            type="button"
            className={`ui-btn delimiter-size${s.size === size ? " on" : ""}`}
            aria-pressed={s.size === size}
            title={s.size === "auto" ? t(autoSizeTitle, { command: s.title }) : s.title}
            onClick={() => setSize(s.size)}
          >
            {s.size === "auto" ? t(s.label) : s.label}
          </button>
        ))}
      </div>
      <div className="delimiter-pairs" role="group" aria-label={t("Delimiters")}>
        {delimiterPairs.map((p) => (
          <button key={p.label} type="button" className="ui-btn delimiter-pair" dir="ltr" onClick={() => onPick(delimiterAround(p.left, p.right, size), { left: p.left, right: p.right, size })}>
            {p.label}
          </button>
        ))}
      </div>
    </div>
  );
}
