/// One document's view in the window: its name with a mark while it has
/// unsaved changes, and the editable text. The text is drawn by the editor
/// context's own view (whose direction follows the document's language);
/// this component gives it its element and its editing keys.
import { useEffect, useRef } from "react";
import type { Command } from "prosemirror-state";
import { useEditor } from "../context/EditorProvider";
import { editingKeyHandler } from "./editingKeys";
import { t } from "../language/uiLanguage";

/// The mark after the name of a document with unsaved changes.
export const DIRTY_MARK = "•";

export interface DocumentViewProps {
  /// Whether this document is the one shown; a hidden one keeps its view.
  shown: boolean;
}

export function DocumentView({ shown }: DocumentViewProps) {
  const ops = useEditor();
  const { mount, view, fileName, dirty } = ops;
  const run = useRef<(command: Command) => boolean>(ops.run);
  run.current = ops.run;

  // Mounted from an effect rather than a ref callback: under strict mode
  // the context's views are taken down and set up again with the effects,
  // and the view must be made again with them.
  const place = useRef<HTMLDivElement>(null);
  useEffect(() => {
    mount(place.current);
    return () => mount(null);
  }, [mount]);

  useEffect(() => {
    if (!view) return;
    view.setProps({ handleKeyDown: editingKeyHandler((command) => run.current(command)) });
  }, [view]);

  // The caret goes into the document when it is shown and nothing else has the focus.
  useEffect(() => {
    if (!shown || !view) return;
    const focused = view.dom.ownerDocument.activeElement;
    if (!focused || focused === view.dom.ownerDocument.body) view.focus();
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
      <div className="document-text" ref={place} />
    </section>
  );
}
