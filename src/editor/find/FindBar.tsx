/// The find bar (`FindBar`) in the find dock over the editor: one field
/// with the count and the option toggles, the steps between matches, and
/// a replace row it discloses. It drives the search plugin through the
/// editor context's operations and reads the plugin's state to draw.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent, type MouseEvent } from "react";
import { createPortal } from "react-dom";
import { t, textKey } from "../language/uiLanguage";
import { ChevronDownIcon, CloseIcon, SearchIcon } from "../ui/icons";
import { motionAllowed } from "../ui/motion";
import type { EditorCore } from "../editing/editorCore";
import { OBJECT_CHAR } from "./findMatches";
import { selectionText, type FindOperations } from "./findOperations";
import { takeHeldKeys } from "./heldKeys";
import { searchStateOf, searchTexts, type SearchState } from "./searchPlugin";
import "./find.css";

/// The bar's words.
export const findBarTexts = Object.freeze({
  find: textKey("Find"),
  replaceWith: textKey("Replace with"),
  notPattern: textKey("Not a pattern yet"),
  matchCase: textKey("Match case"),
  wholeWords: textKey("Whole words only"),
  pattern: textKey("Regular expression"),
  scope: textKey("Search only the selected text"),
  previous: textKey("Previous match (Shift+Enter)"),
  next: textKey("Next match (Enter)"),
  close: textKey("Close (Esc)"),
  replace: textKey("Replace"),
  hideReplace: textKey("Hide replace"),
  all: textKey("All"),
});

/// How long the bar takes to leave, in ms.
const LEAVE_MS = 150;

// The last query of each document's bar, searched again when it opens
// over no selection.
const lastQueries = new WeakMap<EditorCore, string>();

function useSearchState(core: EditorCore): SearchState {
  return useSyncExternalStore(
    useCallback((notify: () => void) => core.subscribe((e) => e === "state" && notify()), [core]),
    () => searchStateOf(core.state),
  );
}

/// The count: the current match's number, "/" and the number of matches.
export function countText(st: SearchState): string {
  if (st.error !== null) return t(findBarTexts.notPattern);
  if (st.pending) return "…";
  return `${st.index + 1}/${st.matches.length}`;
}

const Arrow = () => (
  <svg width={16} height={16} viewBox="0 0 20 20" fill="none" stroke="currentColor" strokeWidth={1.7} strokeLinecap="round" strokeLinejoin="round" aria-hidden="true" focusable="false">
    <path d="M10 4v12M5.5 11.5L10 16l4.5-4.5" />
  </svg>
);

/// What the bar drives: a document's find operations and its core.
export type FindBarOperations = FindOperations & { readonly core: EditorCore };

/// The find bar of the active document, in its dock; nothing while it is
/// closed. `ops` are the document's editor operations.
export function FindBar({ ops, active }: { ops: FindBarOperations; active: boolean }) {
  const core = ops.core;
  const st = useSearchState(core);
  const open = ops.findOpen && active;
  const [present, setPresent] = useState(open);
  const [field, setField] = useState("");
  const [replacement, setReplacement] = useState("");
  const [replaceShown, setReplaceShown] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const replaceInput = useRef<HTMLInputElement>(null);
  const replaceRow = useRef<HTMLDivElement>(null);
  const focusReplace = useRef(false);
  const opsRef = useRef(ops);
  opsRef.current = ops;

  useEffect(() => {
    if (open) {
      setPresent(true);
      return;
    }
    const timer = setTimeout(() => setPresent(false), LEAVE_MS);
    return () => clearTimeout(timer);
  }, [open]);

  // Each opening: the selection's text (or the last query) is searched,
  // then whatever was typed while the bar was on its way.
  const opening = ops.findOpening;
  useLayoutEffect(() => {
    if (!open) return;
    const o = opsRef.current;
    const { from, to } = core.state.selection;
    const chosen = selectionText(core.state.doc, from, to).trim();
    let query = chosen !== "" && !chosen.includes(OBJECT_CHAR) ? chosen : lastQueries.get(core) ?? "";
    const held = takeHeldKeys();
    const typed = held.flatMap((k) => ("text" in k ? [k.text] : [])).join("");
    if (typed !== "") query = typed;
    setField(query);
    lastQueries.set(core, query);
    o.search(query);
    const el = input.current;
    if (el) {
      el.value = query;
      el.focus({ preventScroll: true });
      if (typed === "") el.select();
      else el.setSelectionRange(query.length, query.length);
    }
    for (const k of held) if ("enter" in k) o.findNext(k.shift);
    // Only a new opening does this, not every change of the operations.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, opening, core]);

  // The replace row's height eases open; the focus goes into it when it
  // was opened by keyboard.
  useLayoutEffect(() => {
    const row = replaceRow.current;
    if (!replaceShown || !row) return;
    if (focusReplace.current) {
      focusReplace.current = false;
      replaceInput.current?.focus();
    }
    if (motionAllowed() && typeof row.animate === "function") {
      row.animate([{ height: "0px", opacity: 0 }, { height: `${row.scrollHeight}px`, opacity: 1 }], { duration: LEAVE_MS, easing: "ease-out" });
    }
  }, [replaceShown]);

  if (!active || (!open && !present)) return null;

  // A replacement can leave nothing to replace, which disables the button
  // just pressed and would drop the focus out of the bar (and Escape with
  // it): the focus goes back to the replacement's field.
  const replaceBy = (run: (replacement: string) => unknown) => {
    run(replacement);
    replaceInput.current?.focus();
  };

  const options = st.options;
  const runSearch = (query: string, change?: Parameters<typeof ops.search>[1]) => {
    lastQueries.set(core, query);
    ops.search(query, change);
  };
  const onField = (value: string) => {
    setField(value);
    runSearch(value);
  };
  const toggle = (change: Parameters<typeof ops.search>[1]) => () => runSearch(field, change);
  const nothingFound = st.query !== "" && !st.pending && st.matches.length === 0;
  const gaveUp = st.gaveUp === "slow" ? t(searchTexts.slow) : st.gaveUp === "failed" ? t(searchTexts.failed) : null;

  const onFindKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      e.stopPropagation();
      ops.findNext(e.shiftKey);
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      ops.closeFind(true);
    }
  };
  const onReplaceKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      e.stopPropagation();
      if (st.matches.length > 0) ops.replaceCurrent(replacement);
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      ops.closeFind(true);
    }
  };
  const onExpander = (e: MouseEvent<HTMLButtonElement>) => {
    // A click without a pointer is the keyboard's.
    focusReplace.current = !replaceShown && e.detail === 0;
    setReplaceShown((shown) => !shown);
  };
  const onBarKey = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.key !== "Escape") return;
    e.preventDefault();
    e.stopPropagation();
    ops.closeFind(true);
  };

  // The dock stands in the window's frame, over every pane, not inside the
  // document's own box, which clips and scrolls.
  const frame = typeof document === "undefined" ? null : document.getElementById("tessarel-app");
  const dock = (
    <div className="find-dock">
      <div className={["find-bar", replaceShown ? "replacing" : "", open ? "" : "leaving"].filter(Boolean).join(" ")} role="search" aria-label={t(findBarTexts.find)} onKeyDown={onBarKey}>
        <div className="find-row">
          <button
            type="button"
            className="ui-btn find-disclose"
            aria-expanded={replaceShown}
            title={t(replaceShown ? findBarTexts.hideReplace : findBarTexts.replace)}
            aria-label={t(replaceShown ? findBarTexts.hideReplace : findBarTexts.replace)}
            onClick={onExpander}
          >
            <ChevronDownIcon size={14} />
          </button>
          <div className="find-box">
            <SearchIcon size={14} />
            <input
              ref={input}
              className="find-field"
              type="text"
              placeholder={t(findBarTexts.find)}
              aria-label={t(findBarTexts.find)}
              spellCheck={false}
              autoComplete="off"
              value={field}
              onChange={(e) => onField(e.target.value)}
              onKeyDown={onFindKey}
            />
            <span
              className={st.error !== null || nothingFound || gaveUp ? "find-count none" : "find-count"}
              title={st.error ?? undefined}
              aria-live="polite"
            >
              {countText(st)}
            </span>
            <button type="button" className="find-option" aria-pressed={options.caseSensitive} title={t(findBarTexts.matchCase)} aria-label={t(findBarTexts.matchCase)} onClick={toggle({ caseSensitive: !options.caseSensitive })}>
              Aa
            </button>
            <button type="button" className="find-option" aria-pressed={options.wholeWord && !options.regex} disabled={options.regex} title={t(findBarTexts.wholeWords)} aria-label={t(findBarTexts.wholeWords)} onClick={toggle({ wholeWord: !options.wholeWord })}>
              ab|
            </button>
            <button type="button" className="find-option" aria-pressed={options.regex} title={t(findBarTexts.pattern)} aria-label={t(findBarTexts.pattern)} onClick={toggle({ regex: !options.regex })}>
              .*
            </button>
            {ops.searchScope && (
              <button type="button" className="find-option" aria-pressed={!!options.within} title={t(findBarTexts.scope)} aria-label={t(findBarTexts.scope)} onClick={toggle({ within: options.within ? undefined : ops.searchScope })}>
                ⌗
              </button>
            )}
          </div>
          <button type="button" className="ui-btn find-step previous" title={t(findBarTexts.previous)} aria-label={t(findBarTexts.previous)} disabled={st.matches.length === 0} onClick={() => ops.findNext(true)}>
            <Arrow />
          </button>
          <button type="button" className="ui-btn find-step" title={t(findBarTexts.next)} aria-label={t(findBarTexts.next)} disabled={st.matches.length === 0} onClick={() => ops.findNext(false)}>
            <Arrow />
          </button>
          <button type="button" className="ui-btn find-close" title={t(findBarTexts.close)} aria-label={t(findBarTexts.close)} onClick={() => ops.closeFind(true)}>
            <CloseIcon size={14} />
          </button>
        </div>
        {replaceShown && (
          <div className="find-replace" ref={replaceRow}>
            <input
              ref={replaceInput}
              className="find-replace-input ui-field"
              type="text"
              placeholder={t(findBarTexts.replaceWith)}
              aria-label={t(findBarTexts.replaceWith)}
              spellCheck={false}
              autoComplete="off"
              value={replacement}
              onChange={(e) => setReplacement(e.target.value)}
              onKeyDown={onReplaceKey}
            />
            <button type="button" className="find-replace-one ui-btn" disabled={st.matches.length === 0} onClick={() => replaceBy((r) => ops.replaceCurrent(r))}>
              {t(findBarTexts.replace)}
            </button>
            <button type="button" className="find-replace-all ui-btn" disabled={st.matches.length === 0} onClick={() => replaceBy((r) => ops.replaceAll(r))}>
              {t(findBarTexts.all)}
            </button>
          </div>
        )}
        {gaveUp && (
          <p className="find-note" role="status">
            {gaveUp}
          </p>
        )}
      </div>
    </div>
  );
  return frame ? createPortal(dock, frame) : dock;
}
