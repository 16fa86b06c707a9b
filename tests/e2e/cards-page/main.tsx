// A page of modal cards, folds and swaps beside a stand-in document, for
// driving them with real keys; built only by the end-to-end tests, as one
// script that mounts itself into whatever page it runs in (the test's own
// page in Chromium, or the real window in WebKitGTK).
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { AskCard } from "../../../src/editor/ui/AskCard";
import { ask, useAsked } from "../../../src/editor/ui/askStore";
import { holdKeysForCard } from "../../../src/editor/ui/cardStack";
import { Fold } from "../../../src/editor/ui/Fold";
import { morphClose, morphOpen } from "../../../src/editor/ui/morph";
import { usePresence } from "../../../src/editor/ui/presence";
import { Swap } from "../../../src/editor/ui/Swap";
import { useCard } from "../../../src/editor/ui/useCard";

interface CardSpec {
  id: string;
  title: string;
  trap: boolean;
  /** Frames before the card's element is drawn (0: at once). */
  lateFrames: number;
}

// The page's state, changed from the tests through `window.cardsTest`.
const state = {
  cards: [] as CardSpec[],
  fold: { open: false, driven: false },
  swap: "Send",
  version: 0,
};
const listeners = new Set<() => void>();
const change = (fn: () => void) => {
  flushSync(() => {
    fn();
    state.version += 1;
    listeners.forEach((l) => l());
  });
};
const log = {
  opened: 0,
  closed: 0,
  answers: [] as (string | null)[],
  keys: [] as string[],
  cardEvents: 0,
};
window.addEventListener("tessarel-card", () => (log.cardEvents += 1));

function Card({ spec }: { spec: CardSpec }) {
  const [open, setOpen] = useState(true);
  const presence = usePresence(open, 150);
  const ref = useRef<HTMLDivElement>(null);
  const [drawn, setDrawn] = useState(spec.lateFrames === 0);
  useCard(presence === "open", ref, () => setOpen(false), { trap: spec.trap });
  useEffect(() => {
    if (drawn) return;
    let frames = 0;
    let id = requestAnimationFrame(function count() {
      frames += 1;
      if (frames >= spec.lateFrames) flushSync(() => setDrawn(true));
      else id = requestAnimationFrame(count);
    });
    return () => cancelAnimationFrame(id);
  }, [drawn, spec.lateFrames]);
  useEffect(() => {
    if (presence === null) change(() => (state.cards = state.cards.filter((c) => c !== spec)));
  }, [presence, spec]);
  if (!presence || !drawn) return null;
  return (
    <div className={`modal-overlay ${presence}`} onClick={() => setOpen(false)}>
      <div
        ref={ref}
        id={spec.id}
        className={`modal-card ${presence}`}
        // Wider than a question, as the macros card is, so a question over it leaves it in sight.
        style={{ width: "min(640px, calc(100vw - 32px))", minHeight: 360 }}
        role="dialog"
        aria-modal="true"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-title">{spec.title}</div>
        <div className="modal-msg">Macros and environments of this document.</div>
        <input className="ui-field modal-field" name="macro" defaultValue="\newcommand{\R}{\mathbb{R}}" />
        <div className="modal-actions">
          <button type="button" className="ui-btn modal-btn" name="ask" onClick={() => void askOver()}>
            Remove…
          </button>
          <button type="button" className="ui-btn modal-btn primary" name="done" onClick={() => setOpen(false)}>
            Done
          </button>
        </div>
      </div>
    </div>
  );
}

async function askOver() {
  const answer = await ask({
    title: "Remove this macro?",
    message: "Formulas that use it will show its name instead.",
    field: { value: "\\R", placeholder: "Name" },
    confirm: "Remove",
  });
  log.answers.push(answer);
}

function Page() {
  useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => state.version,
  );
  const { asked, dismiss } = useAsked();
  return (
    <div id="cards-test" style={{ position: "fixed", insetInlineStart: 16, top: 16, zIndex: 50, display: "grid", gap: 8, width: 360 }}>
      <button type="button" id="open-lower" className="ui-btn" onClick={() => openCard({ id: "lower", title: "Macros" })}>
        Macros…
      </button>
      <textarea id="outside" className="ui-field" rows={2} />
      <div role="listbox" aria-label="Filter">
        <div id="in-list" contentEditable suppressContentEditableWarning className="ui-field" />
      </div>
      <div id="fold-column" style={{ display: "flex", flexDirection: "column", gap: 8 }}>
        <div>Above the fold</div>
        <Fold open={state.fold.open} driven={state.fold.driven} onOpened={() => (log.opened += 1)} onClosed={() => (log.closed += 1)}>
          <div id="fold-body" style={{ height: 80 }}>
            Folded content
          </div>
        </Fold>
      </div>
      <div id="swap-host">
        <Swap>{state.swap}</Swap>
      </div>
      {state.cards.map((c) => (
        <Card key={c.id} spec={c} />
      ))}
      <AskCard ask={asked} onCancel={dismiss} />
    </div>
  );
}

function openCard({ id, title, trap = true, lateFrames = 0 }: { id: string; title: string; trap?: boolean; lateFrames?: number }) {
  change(() => (state.cards = [...state.cards, { id, title, trap, lateFrames }]));
}

declare global {
  interface Window {
    cardsTest: {
      log: typeof log;
      openCard: typeof openCard;
      hold(): void;
      fold(open: boolean, driven?: boolean): void;
      swap(text: string): void;
      morphOpen: typeof morphOpen;
      morphClose: typeof morphClose;
    };
  }
}

window.cardsTest = {
  log,
  openCard,
  hold: holdKeysForCard,
  fold: (open, driven = false) => change(() => (state.fold = { open, driven })),
  swap: (text) => change(() => (state.swap = text)),
  morphOpen,
  morphClose,
};
document.addEventListener(
  "keydown",
  (e) => {
    if (["Control", "Shift", "Alt", "Meta"].includes(e.key)) return;
    if (e.target instanceof Element && e.target.id === "outside") log.keys.push([e.ctrlKey ? "Ctrl+" : "", e.key].join(""));
  },
  false,
);

const host = document.createElement("div");
host.id = "cards-test-root";
document.body.append(host);
createRoot(host).render(<Page />);
