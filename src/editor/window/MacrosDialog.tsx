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
import { ask, askWithAlternative } from "../ui/askStore";
import { staticFormula } from "../mathcore/surface/renderFormula";
import { documentMacroText, rendererMacrosOf } from "../macros/macrosPlugin";
import { filterRows, macroBlockOf, macroRows, macrosEvent, setMacroBlock, unreadLines, withoutDefinitions, type MacroFilter, type MacroRow } from "../macros/macroCommands";
import { macroLibrary } from "../macros/library";
import { parseMacroDefinitions } from "../macros/definitions";
import { bodyForEditing, bodyFromEditing, definitionText, nameProblem, reorders, rewriteFormulas } from "../macros/macroEdit";

export interface MacrosDialogProps {
  /// Whether this document is the one the window's events are for.
  active: boolean;
}

interface Opened { raw: boolean; text: string; historyAt: number }

// A macro being edited: the row it came from (none for a new one), the name
// and body as typed, and whether it is kept for every document.
interface Editing { old: MacroRow | null; name: string; text: string; every: boolean; problem?: string }

const blankLetters = "abcdefghi";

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

// The fields of one macro: its name, what it writes (LaTeX, blanks written
// \\macroarg{a} …), its blanks, and whether every document keeps it.
function MacroForm({ editing, onChange, rows }: { editing: Editing; onChange: (e: Editing) => void; rows: readonly MacroRow[] }) {
  const present = [...new Set([...editing.text.matchAll(/\\macroarg\{([a-i])\}/g)].map((m) => m[1]))];
  const problem = nameProblem(editing.name, (n) => n !== editing.old?.definition.name && rows.some((r) => r.definition.name === n));
  // A new blank takes a letter no old argument had, so uses give it nothing.
  const used = Math.max(editing.old?.definition.argCount ?? 0, ...present.map((l) => blankLetters.indexOf(l) + 1));
  const addBlank = () => {
    if (used >= 9) { onChange({ ...editing, problem: t("A macro takes at most nine blanks.") }); return; }
    onChange({ ...editing, text: editing.text + `\\macroarg{${blankLetters[used]}}`, problem: undefined });
  };
  const removeBlank = (l: string) => onChange({ ...editing, text: editing.text.split(`\\macroarg{${l}}`).join(""), problem: undefined });
  return (
    <div className="macro-form">
      <p className="macro-form-note">{t("A short name for something you write often: {first} for ℝ, {second} for ‖x‖.", { first: "\\R", second: "\\norm" })}</p>
      <label className="line-spacing-field">
        {t("Name")}
        <input className="ui-input modal-field" dir="ltr" value={editing.name} onChange={(e) => onChange({ ...editing, name: e.target.value, problem: undefined })} data-autofocus="" />
      </label>
      {editing.problem ?? (problem ? t(problem.text, { command: problem.command ?? "" }) : null) ? (
        <div role="status" className="macro-form-problem">{editing.problem ?? t(problem!.text, { command: problem!.command ?? "" })}</div>
      ) : null}
      <label className="line-spacing-field">
        {t("What it writes")}
        <textarea className="ui-input modal-field macros-raw" dir="ltr" rows={3} spellCheck={false} value={editing.text} onChange={(e) => onChange({ ...editing, text: e.target.value, problem: undefined })} />
      </label>
      <p className="macro-form-note">{present.length ? t("A blank is what you fill in each time you use the macro. Press one to put it in again; select part of the formula and press Add a blank to make another.") : t("A blank is what you fill in each time you use the macro. Select part of the formula and press Add a blank.")}</p>
      <div className="macro-blanks">
        {present.map((l) => (
          <button key={l} type="button" className="ui-btn modal-btn" title={t("Remove blank {letter}", { letter: l })} onClick={() => removeBlank(l)}>
            {t("Remove blank {letter}", { letter: l })}
          </button>
        ))}
        <button type="button" className="ui-btn modal-btn" onClick={addBlank}>{t("Add a blank")}</button>
      </div>
      <label className="modal-remember">
        <input type="checkbox" checked={editing.every} onChange={(e) => onChange({ ...editing, every: e.target.checked })} />
        {t("In every document")}
      </label>
    </div>
  );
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
  const [editing, setEditing] = useState<Editing | null>(null);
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

  // "Import…" asks where the file's macros go before the file is chosen.
  const importFile = async () => {
    const answer = await askWithAlternative(
      { title: t("Import…"), message: t("Bring the file's macros into this document, or into the list every document has?"), confirm: t("This document"), tone: "offer" },
      t("Every document"),
    );
    if (!answer) return;
    await live.current.files.importMacros(answer.choice === "confirm" ? "document" : "every");
  };

  const save = () => {
    if (!editing) return;
    const e = editing;
    const old = e.old;
    const problem = nameProblem(e.name, (n) => n !== old?.definition.name && rows.some((r) => r.definition.name === n));
    if (problem && !problem.warning) { setEditing({ ...e, problem: t(problem.text) }); return; }
    const read = bodyFromEditing(e.text);
    if (!read.body) { setEditing({ ...e, problem: t("Write what the macro gives, in the box.") }); return; }
    const def = definitionText(e.name, read.argCount, read.body);
    const lib = macroLibrary.read();
    if (old && !old.inDocument && e.every) {
      macroLibrary.write({ source: [withoutDefinitions(lib.source, new Set([old.definition.name, e.name])), def].filter(Boolean).join("\n"), from: lib.from });
    } else {
      const text = macroBlockOf(live.current.core.state.doc).text;
      const kept = old?.inDocument ? withoutDefinitions(text, new Set([old.definition.name])) : text;
      const at = old?.inDocument ? text.indexOf(old.definition.source) : -1;
      const next = at >= 0 ? text.slice(0, at) + def + text.slice(at + old!.definition.source.length) : [kept, def].filter(Boolean).join("\n");
      live.current.run(setMacroBlock(next));
      if (old && (reorders(old.definition.argCount, read.order) || old.definition.name !== e.name)) {
        live.current.run(rewriteFormulas(old.definition.name, old.definition.argCount, read.order, e.name));
      }
      if (e.every) {
        const names = new Set([e.name, ...(old ? [old.definition.name] : [])]);
        macroLibrary.write({ source: [withoutDefinitions(lib.source, names), def].filter(Boolean).join("\n"), from: lib.from });
      }
    }
    toast(old ? t("Saved {command}", { command: "\\" + e.name }) : t("Made {command}", { command: "\\" + e.name }), "success");
    setEditing(null);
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
      {editing ? (
        <MacroForm editing={editing} onChange={setEditing} rows={rows} />
      ) : opened.raw ? (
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
                  <button type="button" className="ui-btn modal-btn" onClick={() => setEditing({ old: r, name: r.definition.name, text: bodyForEditing(r.definition), every: r.inLibrary })}>{t("Edit")}</button>
                  <button type="button" className="ui-btn modal-btn" onClick={() => void remove(r)}>{t("Remove")}</button>
                </li>
              ))}
            </ul>
          )}
          {unread > 0 ? <p className="macros-unread">{t("Lines of the LaTeX that could not be read as a macro: {n}.", { n: unread })}</p> : null}
        </>
      )}
      <div className="modal-actions">
        {editing ? (
          <>
            <button type="button" className="ui-btn modal-btn" onClick={() => setEditing(null)}>{t("Cancel")}</button>
            <button type="button" className="ui-btn modal-btn primary" onClick={save}>{t("Save")}</button>
          </>
        ) : (
          <>
            <button type="button" className="ui-btn modal-btn" onClick={() => void importFile()}>{t("Import…")}</button>
            <button type="button" className="ui-btn modal-btn" onClick={() => setEditing({ old: null, name: "", text: "", every: false })}>{t("New macro")}</button>
            <button type="button" className="ui-btn modal-btn primary" onClick={close}>{t("Done")}</button>
          </>
        )}
      </div>
    </ModalCard>
  );
}
