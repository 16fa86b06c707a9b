/// One document's view in the window: its name with a mark while it has
/// unsaved changes, and the editable text on its sheet of paper. The text is
/// drawn by the editor context's own view (whose direction follows the
/// document's language); this component gives it its scroller, its page
/// frame, its pages, its zoom and its editing keys.
import { useCallback, useEffect, useRef } from "react";
import type { EditorView } from "prosemirror-view";
import { useEditor } from "../provider/EditorProvider";
import { t } from "../language/uiLanguage";
import { pageZoom } from "../zoom/pageZoom";
import { LinkBar } from "../navigation";
import { openLinkAddress } from "./editorState";
import { holdReadingPlace, recallPlace, rememberReadingPlaces } from "../caret";

/// The pane the documents' main views lie in.
export const mainPane = "main";

// The page element's own class, beside the classes and attributes the
// editor context gives it.
function withPageClass(view: EditorView): void {
  const given = view.props.attributes;
  if (typeof given === "function" && (given as { page?: true }).page) return;
  const attributes = Object.assign(
    (state: Parameters<Extract<typeof given, (...a: never[]) => unknown>>[0]) => {
      const base = (typeof given === "function" ? given(state) : given) ?? {};
      return { ...base, class: base.class ? `${base.class} page` : "page" };
    },
    { page: true as const },
  );
  // The class gives the page its sheet's box. The editor keeps its first
  // line where it was on the screen across an update by scrolling what
  // holds it, which here would push the top of a page just drawn out of
  // view (and a later zoom, anchored at the middle, further still): the
  // scroll stays as it was instead.
  const held: Array<{ el: Element; top: number; left: number }> = [];
  for (let el = view.dom.parentElement; el; el = el.parentElement) held.push({ el, top: el.scrollTop, left: el.scrollLeft });
  view.setProps({ attributes });
  for (const { el, top, left } of held) {
    if (el.scrollTop !== top) el.scrollTop = top;
    if (el.scrollLeft !== left) el.scrollLeft = left;
  }
}

/// The mark after the name of a document with unsaved changes.
export const DIRTY_MARK = "•";

export interface DocumentViewProps {
  /// Whether this document is the one shown; a hidden one keeps its view.
  shown: boolean;
}

export function DocumentView({ shown }: DocumentViewProps) {
  const ops = useEditor();
  const { mount, view, fileName, dirty, core, filePath, docNonce } = ops;
  const everyState = useCallback((listener: () => void) => core.subscribe((e) => e === "state" && listener()), [core]);

  // Mounted from an effect rather than a ref callback: under strict mode
  // the context's views are taken down and set up again with the effects,
  // and the view must be made again with them.
  const place = useRef<HTMLDivElement>(null);
  const wrap = useRef<HTMLDivElement>(null);
  useEffect(() => {
    mount(place.current);
    return () => mount(null);
  }, [mount]);

  // The keys, the pages and the formulas are the editor state's own
  // plugins (`createEditorState`).
  useEffect(() => {
    if (view) withPageClass(view);
  }, [view]);

  useEffect(() => {
    if (!view || !wrap.current || !place.current) return;
    const page = view.dom as HTMLElement;
    return pageZoom().attach(mainPane, { wrap: wrap.current, frame: place.current, page: () => page });
  }, [view]);

  // The reading place of each file, remembered while the user scrolls and
  // brought back when the file is opened again. The path read is the one
  // of the document drawn: the file side names the path in the same turn
  // as it puts the document in, so one render sees both.
  const shownFile = useRef({ nonce: docNonce, path: filePath });
  shownFile.current = { nonce: docNonce, path: filePath };
  const remembering = useRef<ReturnType<typeof rememberReadingPlaces> | null>(null);
  useEffect(() => {
    if (!view) return;
    const r = rememberReadingPlaces(view, () => (shownFile.current.nonce === core.docNonce ? shownFile.current.path : null));
    remembering.current = r;
    return () => {
      r.stop();
      remembering.current = null;
    };
  }, [view, core]);
  const placed = useRef<number | null>(null);
  useEffect(() => {
    if (!view || placed.current === docNonce) return;
    placed.current = docNonce;
    remembering.current?.drop();
    const place = filePath ? recallPlace(filePath) : null;
    if (!place) return;
    const hold = holdReadingPlace(view, place);
    return () => hold.end();
  }, [view, docNonce, filePath]);

  // The caret goes into the document when it is shown and nothing else has
  // the focus. A focus still held by a document just hidden counts as none:
  // the browser may move it off a hidden element only later, or never, and
  // keys would go nowhere (a new document from Ctrl+N, a tab switch).
  useEffect(() => {
    if (!shown || !view) return;
    const focused = view.dom.ownerDocument.activeElement;
    if (!focused || focused === view.dom.ownerDocument.body || focused.closest(".document[hidden]")) view.focus();
  }, [shown, view]);

  return (
    <section className="document" hidden={!shown}>
      <header className="document-head">
        <span className="document-name">{fileName}</span>
        {dirty ? (
          <span className="document-dirty" title={t("Unsaved changes")} aria-label={t("Unsaved changes")}>
            {DIRTY_MARK}
          </span>
        ) : null}
      </header>
      <div className="document-text editor-wrap" ref={wrap}>
        <div className="page-frame" ref={place} />
      </div>
      {shown ? <LinkBar view={view} subscribe={everyState} open={openLinkAddress} /> : null}
    </section>
  );
}
