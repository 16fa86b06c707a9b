/// The recent-files panel: the files opened or saved lately, newest first,
/// to open again or to forget (the file itself is never touched).
import { useEffect, useState, type KeyboardEvent } from "react";
import { baseName, samePath } from "../files/fileOps";
import { t, textKey } from "../language/uiLanguage";
import type { EditorOperations } from "../provider/EditorProvider";
import { askToOpen } from "./panelEvents";
import { relativeTime } from "./relativeTime";

export const recentTexts = Object.freeze({
  title: textKey("Recent"),
  clear: textKey("Clear"),
  clearTip: textKey("Forget every remembered file"),
  none: textKey("No recent files yet. Open or save a document."),
  forget: textKey("Forget {name} (the file is not touched)"),
});

/// The panel; `now` gives the time the entries are measured from.
export function RecentPanel({ ops, now = Date.now }: { ops: EditorOperations; now?: () => number }) {
  // The times move on while the panel stays open.
  const [, setTick] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), 30_000);
    return () => clearInterval(timer);
  }, []);
  const recent = ops.recent;
  const at = now();
  const onKey = (e: KeyboardEvent<HTMLElement>, path: string) => {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      askToOpen(path);
    } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const sibling = (e.key === "ArrowDown" ? e.currentTarget.nextElementSibling : e.currentTarget.previousElementSibling) as HTMLElement | null;
      sibling?.focus();
    }
  };
  return (
    <section className="recent-panel" data-panel="recent">
      <h2 className="panel-heading">
        {t(recentTexts.title)}
        {recent.length > 0 && (
          <button type="button" className="recent-clear" title={t(recentTexts.clearTip)} onClick={() => ops.forgetRecent()}>
            {t(recentTexts.clear)}
          </button>
        )}
      </h2>
      {recent.length === 0 ? (
        <p className="panel-empty">{t(recentTexts.none)}</p>
      ) : (
        <ul className="panel-list" role="listbox" aria-label={t(recentTexts.title)}>
          {recent.map((r) => {
            const name = r.name || baseName(r.path);
            const current = !!ops.filePath && samePath(ops.filePath, r.path);
            return (
              <li
                key={r.path}
                className={`file-row recent-row${current ? " current" : ""}`}
                role="option"
                aria-selected={current}
                tabIndex={0}
                title={r.path}
                data-path={r.path}
                onClick={() => askToOpen(r.path)}
                onKeyDown={(e) => onKey(e, r.path)}
              >
                <span className="file-name">{name}</span>
                <span className="file-time">{relativeTime(r.at, at)}</span>
                <button
                  type="button"
                  className="file-forget"
                  title={t(recentTexts.forget, { name })}
                  aria-label={t(recentTexts.forget, { name })}
                  onClick={(e) => {
                    e.stopPropagation();
                    ops.forgetRecent(r.path);
                  }}
                  onKeyDown={(e) => e.stopPropagation()}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
