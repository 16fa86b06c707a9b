// The "Vertical spacing" dialog: the space around every block of a kind, in
// lines of the text. Opened by the window event `tessarel-block-space`;
// only the active document's dialog answers it. Ctrl+Z and Ctrl+Y inside
// it take back and redo only the choices made since it opened.
import { useEffect, useRef, useState } from "react";
import { useEditor } from "../provider/EditorProvider";
import { blockSpaceKinds, countedBlockSpace } from "../document/derived";
import { readSettings, type BlockSpaceKind } from "../document/settings";
import { setBlockSpace } from "../document/settingCommands";
import { t, textKey } from "../language/uiLanguage";
import { ModalCard } from "../ui/ModalCard";
import { Segmented } from "../ui/Segmented";
import { useCard } from "../ui/useCard";

export const blockSpaceEvent = "tessarel-block-space";

const texts = {
  title: textKey("Vertical spacing"),
  note: textKey("In lines of the text. Every block of that kind in the document changes at once, in the PDF and the LaTeX too."),
  own: textKey("Default"),
  ownTitle: textKey("The app's own spacing"),
  done: textKey("Done"),
};
const kindNames: Record<BlockSpaceKind, string> = {
  paragraph: textKey("Between paragraphs"),
  heading: textKey("Around headings"),
  formula: textKey("Around displayed formulas"),
  figure: textKey("Around pictures and tables"),
};
const choices: readonly [number, string][] = [[0, "0"], [0.25, "¼"], [0.5, "½"], [0.75, "¾"], [1, "1"], [1.5, "1½"]];

interface Change {
  kind: BlockSpaceKind;
  before: number | null;
  after: number | null;
}

/// The dialog of one open document.
export function BlockSpaceDialog({ active }: { active: boolean }) {
  const ops = useEditor();
  const [open, setOpen] = useState(false);
  const [, redraw] = useState(0);
  const cardRef = useRef<HTMLDivElement>(null);
  const live = useRef(ops);
  live.current = ops;
  // What was chosen since the dialog opened, and what was taken back.
  const done = useRef<Change[]>([]);
  const undone = useRef<Change[]>([]);

  useEffect(() => {
    if (!active) return;
    const show = () => {
      done.current = [];
      undone.current = [];
      setOpen(true);
    };
    window.addEventListener(blockSpaceEvent, show);
    return () => window.removeEventListener(blockSpaceEvent, show);
  }, [active]);

  const close = () => setOpen(false);
  useCard(open, cardRef, close);

  const space = () => countedBlockSpace(readSettings(live.current.core.state.doc.attrs).blockSpace);
  const write = (kind: BlockSpaceKind, value: number | null) => {
    live.current.run(setBlockSpace(kind, value));
    redraw((n) => n + 1);
  };
  const choose = (kind: BlockSpaceKind, value: number | null) => {
    const before = space()[kind] ?? null;
    if (before === value) return;
    done.current.push({ kind, before, after: value });
    undone.current = [];
    write(kind, value);
  };

  useEffect(() => {
    const card = cardRef.current;
    if (!open || !card) return;
    const keys = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const key = e.key.toLowerCase();
      const redo = key === "y" || (key === "z" && e.shiftKey);
      if (key !== "z" && key !== "y") return;
      // The document's own undo stays out of the dialog: it would take back
      // what was there before it opened.
      e.preventDefault();
      e.stopPropagation();
      const from = redo ? undone.current : done.current;
      const change = from.pop();
      if (!change) return;
      (redo ? done.current : undone.current).push(change);
      write(change.kind, redo ? change.after : change.before);
    };
    card.addEventListener("keydown", keys);
    return () => card.removeEventListener("keydown", keys);
  });

  if (!open) return null;
  const now = space();
  return (
    <ModalCard cardRef={cardRef} presence="open" className="block-space-card" onDismiss={close} title={t(texts.title)} message={t(texts.note)}>
      {blockSpaceKinds.map((kind) => (
        <div key={kind} className="block-space-row" role="group" aria-label={t(kindNames[kind])}>
          <span className="block-space-name">{t(kindNames[kind])}</span>
          <Segmented className="block-space-choices" label={t(kindNames[kind])}>
            <button type="button" className={now[kind] === undefined ? "seg-btn on" : "seg-btn"} title={t(texts.ownTitle)} onClick={() => choose(kind, null)}>
              {t(texts.own)}
            </button>
            {choices.map(([value, label]) => (
              <button key={label} type="button" className={now[kind] === value ? "seg-btn on" : "seg-btn"} data-lines={value} onClick={() => choose(kind, value)}>
                {label}
              </button>
            ))}
          </Segmented>
        </div>
      ))}
      <div className="modal-actions">
        <button type="button" className="ui-btn modal-btn primary" onClick={close} data-autofocus="">
          {t(texts.done)}
        </button>
      </div>
    </ModalCard>
  );
}
