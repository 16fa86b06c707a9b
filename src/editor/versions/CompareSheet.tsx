/// The comparison sheet: a version on one side, the document on the other,
/// row by row, with a way to put back each block and each change.
import katex from "katex";
import { useMemo, useRef, useState, type ReactNode } from "react";
import { t, textKey } from "../language/uiLanguage";
import { ModalCard } from "../ui/ModalCard";
import { useCard } from "../ui/useCard";
import { PLACEHOLDER, wordRanges, type AlignedRow, type WordPart } from "./compare";
import type { Comparison, VersionOperations } from "./versionOps";
import { summaryText } from "./versionTexts";
import { changesOf } from "./compare";

export const compareTexts = Object.freeze({
  title: textKey("Compare with a version"),
  close: textKey("Close (Esc)"),
  now: textKey("Now"),
  same: textKey("The document is exactly as it was"),
  noNumber: textKey("no number"),
  wholeBlock: textKey("Put this whole block back — all {n} changes in it"),
  oneBlock: textKey("Put this one back — one undoable edit, and the rest of the document is left alone"),
  blockLabel: textKey("Put this block back"),
  oneChange: textKey("Put this one change back, and nothing else in the paragraph"),
  changeLabel: textKey("Put this change back"),
});

/// The day, short month, hour and minute of a time, in the local way.
export function versionDate(at: number, locale?: string): string {
  return new Date(at).toLocaleString(locale, { day: "numeric", month: "short", hour: "2-digit", minute: "2-digit" });
}

// One word as the sheet draws it: a placeholder as a small inset with its text.
function word(text: string, key: number | string): ReactNode {
  if (text.startsWith(PLACEHOLDER) && text.endsWith(PLACEHOLDER) && text.length > 1) {
    const inner = text.slice(1, -1);
    const colon = inner.indexOf(":");
    return (
      <span key={key} className="version-addedet" data-kind={inner.slice(0, colon)}>
        {inner.slice(colon + 1)}
      </span>
    );
  }
  if (text.length > 1 && text.startsWith("$") && text.endsWith("$")) {
    // KaTeX escapes what it draws, and trusts no command that reaches out.
    const html = katex.renderToString(text.slice(1, -1), { throwOnError: false, displayMode: false, strict: false, output: "html" });
    return <span key={key} className="cmp-formula" dir="ltr" title={text.slice(1, -1)} dangerouslySetInnerHTML={{ __html: html }} />;
  }
  return <span key={key}>{text}</span>;
}

function plain(words: readonly string[] | null): ReactNode {
  return (words ?? []).map((w, i) => word(w, i));
}

// One side of a changed row: its parts, each change a hover group with its
// own way back on the document's side.
function side(parts: readonly WordPart[], showing: "removed" | "added", putBack?: (change: number) => void): ReactNode {
  const out: ReactNode[] = [];
  let change = -1;
  let inChange = false;
  let group: ReactNode[] = [];
  const close = () => {
    if (!inChange) return;
    const index = change;
    out.push(
      <span key={`c${index}`} className="cmp-change" data-change={index}>
        {group}
        {putBack && (
          <button type="button" className="cmp-back-one" title={t(compareTexts.oneChange)} aria-label={t(compareTexts.changeLabel)} onClick={() => putBack(index)}>
            ↩
          </button>
        )}
      </span>,
    );
    group = [];
    inChange = false;
  };
  parts.forEach((p, i) => {
    if (p.kind === "same") {
      close();
      out.push(word(p.text, i));
      return;
    }
    if (!inChange) {
      change++;
      inChange = true;
    }
    if (p.kind === showing) group.push(<span key={i} className={p.kind === "removed" ? "version-removed" : "version-added"}>{word(p.text, i)}</span>);
  });
  close();
  return out;
}

const marks: Record<AlignedRow["change"], string> = { same: "", changed: "•", added: "+", removed: "−" };

/// The sheet for version `id`; closed by Escape, the overlay or its button.
export function CompareSheet({ ops, id, onClose }: { ops: VersionOperations; id: string; onClose: () => void }) {
  const cardRef = useRef<HTMLDivElement>(null);
  const [turn, setTurn] = useState(0);
  useCard(true, cardRef, onClose);
  const comparison: Comparison | null = useMemo(() => ops.compareAligned(id), [ops, id, turn]);
  if (!comparison) return null;
  const changes = changesOf(comparison.rows);
  const after = (done: boolean) => done && setTurn((n) => n + 1);
  const head = (
    <span className="cmp-head">
      <span className="cmp-name">{comparison.name}</span> <span className="cmp-date">{versionDate(comparison.at)}</span>
    </span>
  );
  return (
    <ModalCard
      cardRef={cardRef}
      presence="open"
      className="compare-card"
      onDismiss={onClose}
      title={t(compareTexts.title)}
      message={<span className="cmp-summary">{changes.length ? summaryText(changes) : t(compareTexts.same)}</span>}
    >
      <div className="cmp-columns cmp-top">
        <div>{head}</div>
        <div className="cmp-gutter" />
        <div className="cmp-now">{t(compareTexts.now)}</div>
      </div>
      <div className="cmp-rows" role="table">
        {comparison.rows.map((row, index) => {
          const count = row.parts ? wordRanges(row.parts).length : 1;
          return (
            <div key={index} className="cmp-columns cmp-row" role="row" data-change={row.change} data-row={index}>
              <div className="cmp-cell cmp-before" dir="auto" role="cell">
                {row.change === "changed" && row.parts ? side(row.parts, "removed") : plain(row.before)}
                {row.numbered && !row.numbered.was && <span className="cmp-nonumber">{t(compareTexts.noNumber)}</span>}
              </div>
              <div className="cmp-gutter">
                <span className="cmp-mark">{marks[row.change]}</span>
                {row.change !== "same" && (
                  <button
                    type="button"
                    className="cmp-back-block"
                    title={count > 1 ? t(compareTexts.wholeBlock, { n: count }) : t(compareTexts.oneBlock)}
                    aria-label={t(compareTexts.blockLabel)}
                    onClick={() => after(ops.restoreBlock(id, index))}
                  >
                    ↩
                  </button>
                )}
              </div>
              <div className="cmp-cell cmp-after" dir="auto" role="cell">
                {row.change === "changed" && row.parts ? side(row.parts, "added", (change) => after(ops.restoreChange(id, index, change))) : plain(row.after)}
                {row.numbered && !row.numbered.now && <span className="cmp-nonumber">{t(compareTexts.noNumber)}</span>}
              </div>
            </div>
          );
        })}
      </div>
      <div className="modal-actions">
        <button type="button" className="ui-btn modal-btn primary" onClick={onClose} data-autofocus="">
          {t(compareTexts.close)}
        </button>
      </div>
    </ModalCard>
  );
}
