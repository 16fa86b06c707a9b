/// The floating link bar: shows the link at the caret with "Open", "Edit"
/// and "Remove", or asks for an address. Placed 8 px below the position and
/// 12 px before it, kept 8 px inside the window, above the position where it
/// would leave the window's foot.
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState } from "react";
import type { EditorView } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { linkAt, removeLink, setLink } from "./links";
import { linkBarKey } from "./linkBarState";

/// What the bar needs: the view it follows, a way to hear of every new
/// state, and the opener of addresses.
export interface LinkBarProps {
  readonly view: EditorView | null;
  readonly subscribe: (listener: () => void) => () => void;
  readonly open: (href: string) => void;
}

const FADE_MS = 160;
const GAP = 8;
const EDGE = 8;

/// Whether the bar is wanted for the view's state: while it asks for an
/// address, or while the caret stands in a link and the editor or the bar
/// has the focus.
function wanted(view: EditorView, bar: HTMLElement | null): boolean {
  const state = view.state;
  if (linkBarKey.getState(state)?.asking === true) return true;
  if (!state.selection.empty || linkAt(state) === null) return false;
  return view.hasFocus() || !!bar?.contains(document.activeElement);
}

/// The link bar (`LinkBar`).
export function LinkBar({ view, subscribe, open }: LinkBarProps) {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const bar = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLInputElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const [fading, setFading] = useState(false);
  const [draft, setDraft] = useState("");

  // A state that leaves the bar hidden, as nearly every key typed outside a
  // link does, draws nothing again; while it is shown, every state does, as
  // the text it stands under may have moved.
  const drawnShown = useRef(false);
  useEffect(
    () =>
      subscribe(() => {
        if (drawnShown.current || (view && wanted(view, bar.current))) redraw();
      }),
    [subscribe, view],
  );
  // Focus moving in or out shows or hides the bar; whether the editor or the
  // bar has it is read at each drawing, so no focus event can be missed.
  useEffect(() => {
    const later = () => setTimeout(redraw, 0);
    document.addEventListener("focusin", redraw);
    document.addEventListener("focusout", later);
    return () => {
      document.removeEventListener("focusin", redraw);
      document.removeEventListener("focusout", later);
    };
  }, []);
  const state = view?.state ?? null;
  const asking = state ? linkBarKey.getState(state)?.asking === true : false;
  const link = state ? linkAt(state) : null;
  const shown = !!view && wanted(view, bar.current);
  drawnShown.current = shown;
  const anchor = state ? (link ? link.from : state.selection.from) : 0;

  // When the asking begins, the field takes the current address, then the
  // focus with its whole text selected.
  const wasAsking = useRef(false);
  const toSelect = useRef<string | null>(null);
  useEffect(() => {
    if (asking && !wasAsking.current) {
      toSelect.current = link?.href ?? "";
      setDraft(toSelect.current);
    }
    wasAsking.current = asking;
  }, [asking, link?.href]);
  useLayoutEffect(() => {
    const input = field.current;
    if (!input || toSelect.current === null || input.value !== toSelect.current) return;
    toSelect.current = null;
    input.focus();
    input.select();
  });

  const measure = useCallback(() => {
    if (!view || !shown) return;
    const box = view.coordsAtPos(Math.min(anchor, view.state.doc.content.size));
    const height = bar.current?.offsetHeight ?? 0;
    const width = bar.current?.offsetWidth ?? 0;
    let top = box.bottom + GAP;
    if (top + height > window.innerHeight - EDGE) top = box.top - GAP - height;
    top = Math.max(EDGE, top);
    const left = Math.max(EDGE, Math.min(window.innerWidth - EDGE - width, box.left - 12));
    setPlace((p) => (p && p.left === left && p.top === top ? p : { left, top }));
  }, [view, shown, anchor]);
  useLayoutEffect(measure);
  useEffect(() => {
    if (!shown) return;
    window.addEventListener("scroll", measure, true);
    window.addEventListener("resize", measure);
    return () => {
      window.removeEventListener("scroll", measure, true);
      window.removeEventListener("resize", measure);
    };
  }, [shown, measure]);

  const [present, setPresent] = useState(shown);
  useEffect(() => {
    if (shown) {
      setPresent(true);
      setFading(false);
      return;
    }
    setFading(true);
    const timer = setTimeout(() => setPresent(false), FADE_MS);
    return () => clearTimeout(timer);
  }, [shown]);

  if (!view || !present) return null;
  const stopAsking = () => view.dispatch(view.state.tr.setMeta(linkBarKey, { asking: false }).setMeta("addToHistory", false));
  const apply = () => {
    const address = draft.trim();
    stopAsking();
    if (address) setLink(address)(view.state, view.dispatch);
    else removeLink(view.state, view.dispatch);
    view.focus();
  };
  const remove = () => {
    removeLink(view.state, view.dispatch);
    if (asking) stopAsking();
    view.focus();
  };
  const style = { left: place?.left ?? -9999, top: place?.top ?? -9999, opacity: fading ? 0 : 1 };
  return (
    <div ref={bar} className={`link-bar${fading ? " closing" : ""}`} style={style} role="toolbar" onMouseDown={(e) => e.target === e.currentTarget && e.preventDefault()}>
      {asking ? (
        <form
          className="link-bar-ask"
          onSubmit={(e) => {
            e.preventDefault();
            apply();
          }}
        >
          <input
            ref={field}
            className="link-bar-field"
            dir="ltr"
            value={draft}
            placeholder={t("Paste or type an address")}
            onChange={(e) => setDraft(e.target.value)}
            onKeyDown={(e) => {
              if (e.key !== "Escape") return;
              e.preventDefault();
              e.stopPropagation();
              stopAsking();
              view.focus();
            }}
          />
          <button type="submit">{t("Apply")}</button>
          {link ? <button type="button" onClick={remove}>{t("Remove")}</button> : null}
        </form>
      ) : link ? (
        <>
          <span className="link-bar-address" dir="ltr" title={link.href}>{link.href}</span>
          <button type="button" onMouseDown={(e) => e.preventDefault()} onClick={() => open(link.href)}>{t("Open")}</button>
          <button type="button" onMouseDown={(e) => e.preventDefault()} onClick={() => view.dispatch(view.state.tr.setMeta(linkBarKey, { asking: true }).setMeta("addToHistory", false))}>{t("Edit")}</button>
          <button type="button" onMouseDown={(e) => e.preventDefault()} onClick={remove}>{t("Remove")}</button>
        </>
      ) : null}
    </div>
  );
}
