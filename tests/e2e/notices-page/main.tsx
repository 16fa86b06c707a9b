// The notice stack over modal cards, styled by the application's own
// sheets: a question card, and a wide card that is either centred or sits
// at the foot of the window as a sheet; built only by the end-to-end tests,
// as one script that mounts itself into the page it runs in.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/styles/bars.css";
import { useRef, useState, useSyncExternalStore } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { OpeningBoard } from "../../../src/editor/files/progress";
import { dismissToast, onToasts, toast } from "../../../src/editor/notices/notices";
import { AskCard } from "../../../src/editor/ui/AskCard";
import { ask, useAsked } from "../../../src/editor/ui/askStore";
import { usePresence } from "../../../src/editor/ui/presence";
import { useCard } from "../../../src/editor/ui/useCard";
import { NoticeStack } from "../../../src/editor/window/NoticeStack";

type WidePlace = "centre" | "foot";
let wide: WidePlace | null = null;
const listeners = new Set<() => void>();
let version = 0;
const change = (fn: () => void) =>
  flushSync(() => {
    fn();
    version += 1;
    listeners.forEach((l) => l());
  });

function WideCard({ place }: { place: WidePlace }) {
  const [open, setOpen] = useState(true);
  const presence = usePresence(open, 150);
  const ref = useRef<HTMLDivElement>(null);
  useCard(presence === "open", ref, () => setOpen(false));
  if (!presence) return null;
  return (
    <div className={`modal-overlay ${presence}`} style={place === "foot" ? { alignItems: "flex-end" } : undefined}>
      <div ref={ref} id="wide" className={`modal-card ${presence}`} role="dialog" aria-modal="true" style={{ width: 640, maxWidth: "none", minHeight: place === "foot" ? 0 : 360 }}>
        <div className="modal-title">Macros</div>
        <div className="modal-msg">Macros and environments of this document.</div>
        <div className="modal-actions">
          <button type="button" className="ui-btn modal-btn">Remove…</button>
          <button type="button" className="ui-btn modal-btn primary" onClick={() => setOpen(false)}>Done</button>
        </div>
      </div>
    </div>
  );
}

const board = new OpeningBoard();

function Page() {
  useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => version,
  );
  const { asked, dismiss } = useAsked();
  return (
    <>
      {wide ? <WideCard key={`${wide}-${version}`} place={wide} /> : null}
      <AskCard ask={asked} onCancel={dismiss} />
      <NoticeStack openings={board} />
    </>
  );
}

declare global {
  interface Window {
    noticesTest: unknown;
  }
}

window.noticesTest = {
  /// Shows `n` notices that stay, so that none leaves while the test measures.
  notices(n: number) {
    for (let i = 1; i <= n; i += 1) toast(`Notice number ${i} of the stack`, "info", undefined, { stays: true });
  },
  clear() {
    onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
  },
  ask() {
    void ask({ title: "Remove this macro?", message: "Formulas that use it will show its name instead.", confirm: "Remove" });
  },
  wide(place: WidePlace) {
    change(() => (wide = place));
  },
};

const host = document.createElement("div");
document.body.append(host);
createRoot(host).render(<Page />);
