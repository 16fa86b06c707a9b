/// The outline panel: the document's headings, to move through, fold,
/// filter, and to promote, demote or move whole sections from.
import { useMemo, useRef, useState, type KeyboardEvent } from "react";
import { TextSelection, type Command } from "prosemirror-state";
import { UNTITLED_HEADING, foldKey, outlineBodies, shownRows, type OutlineEntry } from "../document/outline";
import { outlineOf } from "../editing/outlinePlugin";
import { moveSection, shiftSection } from "../commands/structureMoves";
import { t, textKey } from "../language/uiLanguage";
import type { EditorOperations } from "../provider/EditorProvider";

export const outlineTexts = Object.freeze({
  title: textKey("Outline"),
  filter: textKey("Filter headings"),
  clear: textKey("Clear"),
  collapse: textKey("Collapse"),
  expand: textKey("Expand"),
  none: textKey("No headings yet."),
  noMatch: textKey("No heading matches that."),
  promote: textKey("Promote section"),
  demote: textKey("Demote section"),
  up: textKey("Move section up"),
  down: textKey("Move section down"),
  collapseAll: textKey("Collapse all"),
  expandAll: textKey("Expand all"),
});

// The folds of each document, by its tab, for as long as the page lives.
const foldsByDoc = new Map<string, Set<string>>();

export function OutlinePanel({ ops }: { ops: EditorOperations }) {
  const core = ops.core;
  const entries = ops.outline;
  const [filter, setFilter] = useState("");
  const [folds, setFolds] = useState<ReadonlySet<string>>(() => foldsByDoc.get(ops.docId) ?? new Set());
  const [chosen, setChosen] = useState<number | null>(null);
  const list = useRef<HTMLUListElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const filtering = filter.trim() !== "";
  // While filtering, the rows follow the document too: typing in a
  // paragraph changes the bodies and leaves the outline alone.
  const doc = filtering ? core.state.doc : null;
  const rows = useMemo(
    () => shownRows(entries, folds, filter, () => outlineBodies(doc ?? core.state.doc)),
    [entries, folds, filter, doc, core],
  );
  const active = entries.find((e) => e.pos === ops.activeHeadingPos) ?? null;

  const keepFolds = (next: Set<string>) => {
    foldsByDoc.set(ops.docId, next);
    setFolds(next);
  };
  const toggleFold = (e: OutlineEntry) => {
    const next = new Set(folds);
    const key = foldKey(e);
    if (next.has(key)) next.delete(key);
    else next.add(key);
    keepFolds(next);
  };
  const foldable = entries.filter((e, i) => i + 1 < entries.length && entries[i + 1].level > e.level);

  const view = ops.view;
  // The shown outline may lag a moment behind typing, which moves places
  // but never adds or removes a heading: an entry is looked up again, by
  // its index, in the outline of the state as it is now.
  const now = (e: OutlineEntry): OutlineEntry => outlineOf(core.state)[entries.indexOf(e)] ?? e;
  const goTo = (e: OutlineEntry) => ops.scrollToPos(now(e).pos);
  const caretAt = (e: OutlineEntry) => {
    if (!view) return;
    const at = now(e);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at.pos + 1)).scrollIntoView());
    view.focus();
  };
  const rename = (e: OutlineEntry) => {
    if (!view) return;
    const at = now(e);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at.pos + 1, at.end)).scrollIntoView());
    view.focus();
  };
  // A section action first puts the caret into the heading it is for.
  const target = entries.find((e) => e.pos === chosen) ?? active;
  const act = (command: Command) => {
    if (!view || !target) return;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, now(target).pos + 1)));
    ops.run(command);
  };
  const rowsOf = () => Array.from(list.current?.querySelectorAll<HTMLElement>(".outline-row") ?? []);
  const onRowKey = (e: KeyboardEvent<HTMLElement>, entry: OutlineEntry, index: number) => {
    const all = rowsOf();
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const next = all[index + (e.key === "ArrowDown" ? 1 : -1)];
      if (next) next.focus();
      else if (e.key === "ArrowUp") field.current?.focus();
    } else if (e.key === "Enter") {
      e.preventDefault();
      caretAt(entry);
    } else if (e.key === "F2") {
      e.preventDefault();
      rename(entry);
    }
  };
  const onFieldKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      rowsOf()[0]?.focus();
    } else if (e.key === "Enter") {
      e.preventDefault();
      if (rows[0]) caretAt(rows[0].entry);
    } else if (e.key === "Escape" && filter) {
      e.preventDefault();
      e.stopPropagation();
      setFilter("");
    }
  };

  const disabled = !view || ops.readOnly || !target;
  return (
    <section className="outline-panel" data-panel="outline">
      <h2 className="panel-heading">{t(outlineTexts.title)}</h2>
      <div className="outline-tools">
        <input
          ref={field}
          className="outline-filter"
          type="search"
          placeholder={t(outlineTexts.filter)}
          aria-label={t(outlineTexts.filter)}
          value={filter}
          onChange={(e) => setFilter(e.target.value)}
          onKeyDown={onFieldKey}
        />
        {filter && (
          <button type="button" className="outline-clear" onClick={() => (setFilter(""), field.current?.focus())}>
            {t(outlineTexts.clear)}
          </button>
        )}
      </div>
      <div className="outline-actions" role="toolbar" aria-label={t(outlineTexts.title)}>
        <button type="button" disabled={disabled || target!.level === 0} onClick={() => act(shiftSection(-1))}>{t(outlineTexts.promote)}</button>
        <button type="button" disabled={disabled} onClick={() => act(shiftSection(1))}>{t(outlineTexts.demote)}</button>
        <button type="button" disabled={disabled} onClick={() => act(moveSection(-1))}>{t(outlineTexts.up)}</button>
        <button type="button" disabled={disabled} onClick={() => act(moveSection(1))}>{t(outlineTexts.down)}</button>
        <button type="button" disabled={filtering || foldable.length === 0} onClick={() => keepFolds(new Set(foldable.map(foldKey)))}>{t(outlineTexts.collapseAll)}</button>
        <button type="button" disabled={filtering || folds.size === 0} onClick={() => keepFolds(new Set())}>{t(outlineTexts.expandAll)}</button>
      </div>
      {rows.length === 0 ? (
        <p className="panel-empty">{t(entries.length === 0 ? outlineTexts.none : outlineTexts.noMatch)}</p>
      ) : (
        <ul className="panel-list" ref={list} role="listbox" aria-label={t(outlineTexts.title)}>
          {rows.map((row, i) => {
            const e = row.entry;
            const current = active?.pos === e.pos;
            const text = e.text === UNTITLED_HEADING ? t(UNTITLED_HEADING) : e.text;
            return (
              <li
                key={e.pos}
                className={`outline-row outline-item lvl${e.level}${current ? " current" : ""}${row.folded ? " shut" : ""}`}
                data-level={e.level}
                data-pos={e.pos}
                role="option"
                aria-selected={current}
                tabIndex={0}
                title={text}
                onFocus={() => setChosen(e.pos)}
                onClick={() => goTo(e)}
                onDoubleClick={() => rename(e)}
                onKeyDown={(k) => onRowKey(k, e, i)}
              >
                <button
                  type="button"
                  className="outline-chevron"
                  tabIndex={-1}
                  hidden={filtering}
                  title={row.canFold ? t(row.folded ? outlineTexts.expand : outlineTexts.collapse) : undefined}
                  aria-label={row.canFold ? t(row.folded ? outlineTexts.expand : outlineTexts.collapse) : undefined}
                  onClick={(c) => {
                    c.stopPropagation();
                    if (row.canFold) toggleFold(e);
                  }}
                >
                  {row.canFold ? "▾" : ""}
                </button>
                <span className="outline-number">{e.number || "§"}</span>
                <span className="outline-text">{text}</span>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
