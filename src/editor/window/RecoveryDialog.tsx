// The dialog, shown once after the interface starts, that offers back the
// copies of work that was never saved: a row with a tick box, the name and
// the age of each, and "Not now", "Discard" and "Bring it back". Escape and
// the overlay count as "Not now": nothing is lost by closing it.
import { useEffect, useRef, useState } from "react";
import { bringBack, offerTexts, recoveryAge } from "../files/recoveryOffer";
import type { Kept, KeptSummary, RecoveryStore } from "../files/recoveryStore";
import { ModalCard } from "../ui/ModalCard";
import { useCard } from "../ui/useCard";

export interface RecoveryDialogProps {
  store: RecoveryStore;
  /// Opens the copies brought back, each as a new unsaved document.
  onBringBack(copies: Kept[]): void;
  /// The clock the ages are measured by.
  now?: () => number;
}

/// Lists the pending copies once and, when there are any, offers them.
export function RecoveryDialog({ store, onBringBack, now = Date.now }: RecoveryDialogProps) {
  const [copies, setCopies] = useState<KeptSummary[] | null>(null);
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState(false);
  const live = useRef({ store, onBringBack });
  live.current = { store, onBringBack };
  const cardRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let gone = false;
    void live.current.store.pending().then((listed) => {
      if (gone || listed.length === 0) return;
      setCopies(listed);
      setTicked(new Set(listed.map((c) => c.id)));
    });
    return () => {
      gone = true;
    };
  }, []);

  const open = copies !== null && copies.length > 0;
  const close = () => setCopies(null);
  useCard(open, cardRef, close);
  if (!open) return null;

  const chosen = copies.filter((c) => ticked.has(c.id));
  const texts = offerTexts(copies.length, chosen.length);
  const several = copies.length > 1;
  const toggle = (id: string, on: boolean) => {
    const next = new Set(ticked);
    if (on) next.add(id);
    else next.delete(id);
    setTicked(next);
  };
  const discard = () => {
    close();
    void live.current.store.forgetAll();
  };
  const restore = async () => {
    setBusy(true);
    const opened: Kept[] = [];
    await bringBack(live.current.store, chosen, (kept) => opened.push(kept));
    close();
    if (opened.length > 0) live.current.onBringBack(opened);
  };
  const at = now();

  return (
    <ModalCard cardRef={cardRef} presence="open" className="recovery-card" onDismiss={close} title={texts.title} message={texts.message}>
      {several ? (
        <label className="modal-remember recovery-all">
          <input
            type="checkbox"
            className="ui-check"
            checked={chosen.length === copies.length}
            ref={(el) => {
              if (el) el.indeterminate = chosen.length > 0 && chosen.length < copies.length;
            }}
            onChange={(e) => setTicked(new Set(e.target.checked ? copies.map((c) => c.id) : []))}
          />
          {texts.selected}
        </label>
      ) : null}
      <ul className="recovery-rows">
        {copies.map((c) => (
          <li key={c.id}>
            <label className="modal-remember recovery-row">
              <input type="checkbox" className="ui-check" checked={ticked.has(c.id)} onChange={(e) => toggle(c.id, e.target.checked)} />
              <span className="recovery-name" dir="auto">
                {c.name}
              </span>
              <span className="recovery-age">{recoveryAge(at, c.at)}</span>
            </label>
          </li>
        ))}
      </ul>
      <div className="modal-actions">
        <button type="button" className="ui-btn modal-btn" onClick={close} data-autofocus="">
          {texts.notNow}
        </button>
        <button type="button" className="ui-btn modal-btn" onClick={discard} disabled={busy}>
          {texts.discard}
        </button>
        <button type="button" className="ui-btn modal-btn primary" onClick={() => void restore()} disabled={busy || chosen.length === 0}>
          {texts.bringBack}
        </button>
      </div>
    </ModalCard>
  );
}
