// The "Line spacing" dialog: the distance between the lines of a formula of
// several lines, for one formula, for the document, and for new documents.
// Opened by the window event `tessarel-formula-spacing` {at}; only the
// active document's dialog answers it.
import { useEffect, useId, useRef, useState } from "react";
import { useEditor } from "../provider/EditorProvider";
import {
  applyLineSpacing, followDocument, formulaSpacingEvent, keepNewDocumentSpacing, lineSpacingText, newDocumentSpacing, openLineSpacing,
  readEntry, spacingName, type LineSpacingEntry, type LineSpacingStart, type SpacingScope, type SpacingStorage,
} from "../formulas/lineSpacingDialog";
import { spacingPresets, storedSpacing } from "../formulas/formulaSpacing";
import { toast } from "../notices/notices";
import { ModalCard } from "../ui/ModalCard";
import { Segmented } from "../ui/Segmented";
import { useCard } from "../ui/useCard";

export interface LineSpacingDialogProps {
  /// Whether this document is the one the window's events are for.
  active: boolean;
  /// Where the spacing for new documents is kept; the page's web storage when absent.
  storage?: SpacingStorage;
}

function pageStorage(): SpacingStorage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

const presetLabel = (times: number) =>
  times === 1 ? lineSpacingText("single") : times === 2 ? lineSpacingText("double") : String(times);

/// The dialog of one open document.
export function LineSpacingDialog({ active, storage }: LineSpacingDialogProps) {
  const ops = useEditor();
  const [start, setStart] = useState<LineSpacingStart | null>(null);
  const [entry, setEntry] = useState<LineSpacingEntry | null>(null);
  const [scope, setScope] = useState<SpacingScope>("document");
  const [kept, setKept] = useState<string | number | null>(null);
  const cardRef = useRef<HTMLDivElement>(null);
  const ids = useId();
  const live = useRef(ops);
  live.current = ops;
  const store = storage ?? pageStorage();

  useEffect(() => {
    if (!active) return;
    const open = (e: Event) => {
      const at = (e as CustomEvent<{ at?: number | null } | null>).detail?.at;
      const opened = openLineSpacing(live.current.core.state, typeof at === "number" ? at : null);
      setStart(opened);
      setEntry(opened.entry);
      setScope(opened.scope);
      setKept(newDocumentSpacing(store));
    };
    window.addEventListener(formulaSpacingEvent, open);
    return () => window.removeEventListener(formulaSpacingEvent, open);
  }, [active, store]);

  const isOpen = start !== null && entry !== null;
  const close = () => {
    setStart(null);
    setEntry(null);
  };
  useCard(isOpen, cardRef, close);
  if (!isOpen) return null;

  const read = readEntry(entry, start.normal);
  const set = (e: Partial<LineSpacingEntry>) => setEntry({ ...entry, ...e });
  const apply = () => {
    if (!read.spacing) return;
    live.current.run(applyLineSpacing(start.at, scope, read.spacing));
    if (scope === "new") {
      const before = newDocumentSpacing(store);
      keepNewDocumentSpacing(store, storedSpacing(read.spacing));
      toast(lineSpacingText("stored"), "success", { label: lineSpacingText("notForNew"), onChoose: () => keepNewDocumentSpacing(store, before) });
    }
    close();
  };
  const follow = () => {
    if (start.at !== null) live.current.run(followDocument(start.at));
    close();
  };
  const forget = () => {
    keepNewDocumentSpacing(store, null);
    setKept(null);
  };
  const field = entry.mode === "exactly" ? "points" : entry.mode === "multiple" ? "times" : null;
  const scopes: SpacingScope[] = start.at !== null ? ["formula", "document", "new"] : ["document", "new"];
  const scopeText = { formula: lineSpacingText("formula"), document: lineSpacingText("document"), new: lineSpacingText("newToo") };

  return (
    <ModalCard cardRef={cardRef} presence="open" className="line-spacing-card" onDismiss={close} title={lineSpacingText("title")} message={lineSpacingText("note")}>
      <Segmented className="line-spacing-modes">
        {spacingPresets.map((p) => (
          <button
            key={p.value}
            type="button"
            className={entry.mode === "preset" && Math.abs(entry.preset - p.times) < 1e-9 ? "seg-btn on" : "seg-btn"}
            onClick={() => set({ mode: "preset", preset: p.times })}
          >
            {presetLabel(p.times)}
          </button>
        ))}
        <button type="button" className={entry.mode === "multiple" ? "seg-btn on" : "seg-btn"} onClick={() => set({ mode: "multiple" })}>
          {lineSpacingText("multiple")}
        </button>
        <button type="button" className={entry.mode === "exactly" ? "seg-btn on" : "seg-btn"} onClick={() => set({ mode: "exactly" })}>
          {lineSpacingText("exactly")}
        </button>
      </Segmented>
      {field ? (
        <label className="line-spacing-field">
          {lineSpacingText(field === "times" ? "timesField" : "pointsField")}
          <input
            className="ui-input modal-field"
            inputMode="decimal"
            dir="ltr"
            value={entry[field]}
            onChange={(e) => set({ [field]: e.target.value })}
            onKeyDown={(e) => {
              if (e.key === "Enter" && read.spacing) apply();
            }}
            data-autofocus=""
          />
        </label>
      ) : null}
      <div className="line-spacing-status" role="status">
        {read.status}
      </div>
      <fieldset className="line-spacing-scope">
        <legend>{lineSpacingText("for")}</legend>
        {scopes.map((s) => (
          <label key={s} className="modal-remember">
            <input type="radio" name={`${ids}-scope`} checked={scope === s} onChange={() => setScope(s)} />
            {scopeText[s]}
          </label>
        ))}
      </fieldset>
      {kept !== null ? (
        <div className="line-spacing-kept">
          {lineSpacingText("newStart", { spacing: spacingName(kept) })}{" "}
          <button type="button" className="ui-btn modal-btn" onClick={forget}>
            {lineSpacingText("forget")}
          </button>
        </div>
      ) : null}
      <div className="modal-actions">
        {start.own ? (
          <button type="button" className="ui-btn modal-btn" onClick={follow}>
            {lineSpacingText("follow")}
          </button>
        ) : null}
        <button type="button" className="ui-btn modal-btn" onClick={close}>
          {lineSpacingText("cancel")}
        </button>
        <button type="button" className="ui-btn modal-btn primary" onClick={apply} disabled={!read.spacing}>
          {lineSpacingText("apply")}
        </button>
      </div>
    </ModalCard>
  );
}
