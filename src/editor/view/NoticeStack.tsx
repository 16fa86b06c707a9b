/// The notices at the foot of the window, in list order, announced politely
/// to screen readers, with the openings that last long enough to be shown.
/// Each notice that does not stay leaves after its lifetime (later while
/// the keyboard focus is inside it), with a short leaving look first.
/// Clicking a notice dismisses it; clicking one of its buttons dismisses it
/// and then does what the button says.
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { OpeningBoard, OpeningProgress } from "../files/progress";
import { dismissToast, onToasts, type Toast } from "../notices/notices";

/// How long a notice whose time is up waits again while it has the focus.
export const FOCUS_GRACE_MS = 1000;
/// How long the leaving look lasts before the notice goes.
export const LEAVING_MS = 200;

function useToasts(): readonly Toast[] {
  const [list, setList] = useState<readonly Toast[]>([]);
  useEffect(() => onToasts(setList), []);
  return list;
}

function NoticeItem({ notice }: { notice: Toast }) {
  const [leaving, setLeaving] = useState(false);
  const element = useRef<HTMLLIElement>(null);

  useEffect(() => {
    if (notice.stays) return;
    let timer: ReturnType<typeof setTimeout>;
    const expire = () => {
      const el = element.current;
      if (el && el.contains(el.ownerDocument.activeElement)) {
        timer = setTimeout(expire, FOCUS_GRACE_MS);
        return;
      }
      setLeaving(true);
      timer = setTimeout(() => dismissToast(notice.id), LEAVING_MS);
    };
    timer = setTimeout(expire, notice.ms);
    return () => clearTimeout(timer);
  }, [notice]);

  const choose = (run: () => void) => (e: React.MouseEvent) => {
    e.stopPropagation();
    dismissToast(notice.id);
    run();
  };

  return (
    <li
      ref={element}
      className={`notice notice-${notice.kind}${leaving ? " leaving" : ""}`}
      tabIndex={-1}
      onClick={() => dismissToast(notice.id)}
    >
      <span className="notice-text">{notice.text}</span>
      {notice.action ? (
        <button type="button" aria-label={notice.action.name} onClick={choose(notice.action.onChoose)}>
          {notice.action.label}
        </button>
      ) : null}
      {notice.also ? (
        <button type="button" onClick={choose(notice.also.onChoose)}>
          {notice.also.label}
        </button>
      ) : null}
    </li>
  );
}

function OpeningItem({ opening }: { opening: OpeningProgress }) {
  return (
    <li className={`notice opening${opening.error ? " notice-error" : ""}`}>
      <span className="notice-text">{opening.name}</span>
      <progress max={1} value={opening.finished ? 1 : opening.fraction} />
    </li>
  );
}

export function NoticeStack({ openings }: { openings: OpeningBoard }) {
  const notices = useToasts();
  const shownOpenings = useSyncExternalStore(
    (notify) => openings.subscribe(notify),
    () => openings.records,
  );
  return (
    <ol className="notices" aria-live="polite">
      {shownOpenings.map((o, i) => (
        <OpeningItem key={`opening-${o.docId}-${i}`} opening={o} />
      ))}
      {notices.map((n) => (
        <NoticeItem key={n.id} notice={n} />
      ))}
    </ol>
  );
}
