// The "Macros" dialog: the document's macros and those kept for every
// document, drawn or as LaTeX, found by name or body, filtered, removed
// (with Undo), and the document's own definitions edited as text. Opened
// by the window event `tessarel-macros` {latex, append}; only the active
// document's dialog answers it.
import { useEffect, useRef, useState } from "react";
import { undo, undoDepth } from "prosemirror-history";
import { useEditor } from "../provider/EditorProvider";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { ModalCard } from "../ui/ModalCard";
import { Segmented } from "../ui/Segmented";
import { useCard } from "../ui/useCard";
import { ask } from "../ui/askStore";
import { staticFormula } from "../mathcore/surface/renderFormula";
import { documentMacroText, rendererMacrosOf } from "../macros/macrosPlugin";
import { filterRows, macroBlockOf, macroRows, macrosEvent, setMacroBlock, unreadLines, withoutDefinitions, type MacroFilter, type MacroRow } from "../macros/macroCommands";
import { macroLibrary } from "../macros/library";
import { parseMacroDefinitions } from "../macros/definitions";

export interface MacrosDialogProps {
  /// Whether this document is the one the window's events are for.
  active: boolean;
}

interface Opened { raw: boolean; text: string; historyAt: number }

// A use of the macro with its blanks filled by letters, for the preview.
const useOf = (r: MacroRow) => "\\" + r.definition.name + Array.from({ length: r.definition.argCount }, (_, k) => `{${"xyzuvwpqr"[k]}}`).join("");

function Preview({ latex, macros }: { latex: string; macros: Record<string, string> }) {
  const el = useRef<HTMLSpanElement>(null);
  useEffect(() => {
    const host = el.current;
    if (!host) return;
    // Drawn when the row comes near the view, so a long list opens at once.
    const draw = () => host.replaceChildren(staticFormula(latex, { display: false, macros }));
    if (typeof IntersectionObserver === "undefined") { draw(); return; }
    const watch = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) { watch.disconnect(); requestAnimationFrame(draw); }
    }, { rootMargin: "240px" });
    watch.observe(host);
    return () => watch.disconnect();
  }, [latex, macros]);
  return <span ref={el} className="macro-preview" />;
}

/// The dialog of one open document.
export function MacrosDialog({ active }: MacrosDialogProps) {
  const ops = useEditor();
  const live = useRef(ops);
  live.current = ops;
  const [opened, setOpened] = useState<Opened | null>(null);
  const [filter, setFilter] = useState<MacroFilter>("all");
  const [search, setSearch] = useState("");
  const [asLatex, setAsLatex] = useState(false);
  const [, setTick] = useState(0);
  const cardRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!active) return;
    const open = (e: Event) => {
      const detail = (e as CustomEvent<{ latex?: boolean; append?: string } | null>).detail ?? {};
      const state = live.current.core.state;
      let text = macroBlockOf(state.doc).text;
      if (detail.append && !text.includes(detail.append)) text = text ? text + "\n" + detail.append : detail.append;
      setOpened({ raw: !!detail.latex || !!detail.append, text, historyAt: undoDepth(state) });
    };
    window.addEventListener(macrosEvent, open);
    return () => window.removeEventListener(macrosEvent, open);
  }, [active]);

  // Redrawn when the document or the library changes under the dialog.
  useEffect(() => {
    if (!opened) return;
    const stopCore = live.current.core.subscribe(() => setTick((n) => n + 1));
    const stopLib = macroLibrary.watch(() => setTick((n) => n + 1));
    return () => { stopCore(); stopLib(); };
  }, [opened]);

  const writeRaw = (o: Opened) => {
    if (o.raw) live.current.run(setMacroBlock(o.text));
  };
  const close = () => {
    if (opened) writeRaw(opened);
    setOpened(null);
  };
  useCard(opened !== null, cardRef, close);

  // Control+Z and Control+Y outside text fields undo the document's changes
  // made since the dialog opened, never beyond.
  useEffect(() => {
    if (!opened) return;
    const key = (e: KeyboardEvent) => {
      const target = e.target as HTMLElement | null;
      if (target && (target.tagName === "INPUT" || target.tagName === "TEXTAREA")) return;
      if (!(e.ctrlKey || e.metaKey) || e.key.toLowerCase() !== "z" || e.shiftKey) return;
      e.preventDefault();
      e.stopPropagation();
      if (undoDepth(live.current.core.state) > opened.historyAt) live.current.run(undo);
    };
    window.addEventListener("keydown", key, true);
    return () => window.removeEventListener("keydown", key, true);
  }, [opened]);

  if (!opened) return null;
  const state = live.current.core.state;
  const rows = macroRows(state, documentMacroText(state.doc), macroLibrary.read().source);
  const shown = filterRows(rows, filter, search);
  const macros = rendererMacrosOf(state);
  const block = macroBlockOf(state.doc);
  const unread = unreadLines(block.text);
  const filters: [MacroFilter, string][] = [["all", t("All")], ["document", t("This document")], ["every", t("Every document")], ["used", t("Used here")]];

  const remove = async (r: MacroRow) => {
    const command = "\\" + r.definition.name;
    const libraryOnly = !r.inDocument;
    const message = libraryOnly
      ? t("It will no longer be kept for every document.")
      : r.uses === 0 ? t("No formula in this document uses it.")
        : r.uses === 1 ? t("One formula in this document uses it and will draw it in red.")
          : t("{n} formulas in this document use it and will draw it in red.", { n: r.uses });
    const answer = await ask({ title: t("Remove {command}?", { command }), message, confirm: t("Remove") });
    if (answer === null) return;
    const names = new Set([r.definition.name]);
    const lib = macroLibrary.read();
    if (libraryOnly || r.inLibrary) {
      macroLibrary.write({ source: withoutDefinitions(lib.source, names), from: lib.from });
    }
    const before = macroBlockOf(live.current.core.state.doc).text;
    if (r.inDocument) live.current.run(setMacroBlock(withoutDefinitions(before, names)));
    const undoRemove = () => {
      if (libraryOnly || r.inLibrary) macroLibrary.write(lib);
      if (r.inDocument) live.current.run(setMacroBlock(before));
    };
    const text = libraryOnly ? t("{command} is no longer kept for every document", { command })
      : r.uses === 1 ? t("Removed {command}. One formula here now draws it in red.", { command })
        : r.uses > 1 ? t("Removed {command}. {n} formulas here now draw it in red.", { command, n: r.uses })
          : t("Removed {command}", { command });
    toast(text, "success", { label: t("Undo"), onChoose: undoRemove });
  };

  const note = (r: MacroRow) => [
    r.uses > 0 ? t("used here") : null,
    r.inDocument ? (block.from || t("This document")) : null,
    r.inLibrary ? (macroLibrary.read().from || t("Every document")) : null,
  ].filter(Boolean).join(" · ");

  const hiddenElsewhere = shown.length === 0 && filter !== "all" ? filterRows(rows, "all", search).length : 0;

  return (
    <ModalCard cardRef={cardRef} presence="open" className="macros-card" onDismiss={close} title={t("Macros")} message={null}>
      <Segmented className="macros-views">
        <button type="button" className={!opened.raw ? "seg-btn on" : "seg-btn"} onClick={() => { writeRaw(opened); setOpened({ ...opened, raw: false }); }}>
          {t("Drawn")}
        </button>
        <button type="button" className={opened.raw ? "seg-btn on" : "seg-btn"} onClick={() => setOpened({ ...opened, raw: true, text: block.text })}>
          {t("As LaTeX")}
        </button>
      </Segmented>
      {opened.raw ? (
        <>
          <p className="macros-raw-note">{t("This document's own definitions, as they go into its LaTeX. A macro kept for every document joins them once a formula here uses it.")}</p>
          <textarea
            className="ui-input modal-field macros-raw"
            dir="ltr"
            rows={12}
            spellCheck={false}
            value={opened.text}
            onChange={(e) => setOpened({ ...opened, text: e.target.value })}
            onBlur={() => writeRaw(opened)}
            data-autofocus=""
          />
          {parseMacroDefinitions(opened.text).unclosed ? <div role="status">{t("Left out of {file}: {names} — a brace that never closes", { file: t("This document"), names: parseMacroDefinitions(opened.text).unclosed!.join(", ") })}</div> : null}
        </>
      ) : (
        <>
          <input
            className="ui-input modal-field macros-search"
            dir="ltr"
            placeholder={t("Find a macro")}
            aria-label={t("Find a macro")}
            value={search}
            onChange={(e) => setSearch(e.target.value)}
            data-autofocus=""
          />
          <Segmented className="macros-filter" label={t("Which macros")}>
            {filters.map(([f, label]) => (
              <button key={f} type="button" className={filter === f ? "seg-btn on" : "seg-btn"} onClick={() => setFilter(f)}>{label}</button>
            ))}
          </Segmented>
          <label className="modal-remember">
            <input type="checkbox" checked={asLatex} onChange={(e) => setAsLatex(e.target.checked)} />
            {t("Show as LaTeX")}
          </label>
          {rows.length === 0 ? (
            <p className="macros-empty">{t("No macros yet. Make one with New macro, or select part of a formula and choose Make a macro of this…")}</p>
          ) : shown.length === 0 ? (
            <p className="macros-empty">
              {search.trim() ? t("No macro matches.") : t("None here.")}{" "}
              {hiddenElsewhere > 0 ? (
                <button type="button" className="ui-btn modal-btn" onClick={() => setFilter("all")}>{t("Show {n} under {filter}", { n: hiddenElsewhere, filter: t("All") })}</button>
              ) : null}
            </p>
          ) : (
            <ul className="macros-list">
              {shown.map((r) => (
                <li key={r.definition.name} className="macros-row" data-macro={r.definition.name}>
                  <code className="macros-name" dir="ltr">{"\\" + r.definition.name}</code>
                  {asLatex ? <code className="macros-body" dir="ltr">{r.definition.body}</code> : <Preview latex={useOf(r)} macros={macros} />}
                  <span className="macros-note">{note(r)}</span>
                  <button type="button" className="ui-btn modal-btn" onClick={() => void remove(r)}>{t("Remove")}</button>
                </li>
              ))}
            </ul>
          )}
          {unread > 0 ? <p className="macros-unread">{t("Lines of the LaTeX that could not be read as a macro: {n}.", { n: unread })}</p> : null}
        </>
      )}
      <div className="modal-actions">
        <button type="button" className="ui-btn modal-btn primary" onClick={close}>{t("Done")}</button>
      </div>
    </ModalCard>
  );
}
