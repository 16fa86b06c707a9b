/// The command palette ("Search anything"): one field over every item of
/// the registry and the document's own text, its rows grouped by kind, the
/// model's guess on top when the assistant may be asked, and a pane with
/// the highlighted row's preview and the ways to reach it.
import { palettePreview, setPalettePreview } from "../settings/settingsKeys";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { textKey, t } from "../language/uiLanguage";
import { topCard } from "../ui/cardStack";
import { focusableIn } from "../ui/focusable";
import { kindBadges, modeOf, paletteModes, noModePlaceholder, opensSomething, orderRows, paletteMatches, guessRows, type DocumentFinds, type PaletteGuess } from "./contents";
import { createGuesser, guessCommand as askModel, isGuessingOn as guessingOnNow, type GuessCommand } from "./guess";
import type { PaletteItem, RegistryHost } from "./item";
import { buildRegistry, shownLabel } from "./registry";
import { commandPreview } from "./previews";
import { PreviewPlayer, PREVIEW_SCALE } from "./PreviewPlayer";
import { commandRoutes } from "./routes";
import { CommandRoutes } from "./CommandRoutes";
import { takePaletteKeys } from "./typeAhead";
import { showContextMenu } from "../pageInput/contextMenu";
import { toast } from "../notices/notices";

export const paletteTexts = Object.freeze({
  search: textKey("Search anything"),
  one: textKey("1 result"),
  many: textKey("{n} results"),
  working: textKey("Working out what you meant…"),
  nothing: textKey("Nothing matches"),
  tryPrefix: textKey("Try {symbol} for a symbol or {heading} for a heading."),
  offUsable: textKey("A model on this machine could name the action you meant — turn on Guess what you meant in Settings › Assistant."),
  offNone: textKey("A model on this machine could name the action you meant, from a phrase like “make this a theorem”. Settings › Assistant."),
  heldByCard: textKey("Close the card first: this opens something the card would hide."),
  preview: textKey("Preview"),
});

export interface PaletteProps {
  onClose(): void;
  /// The window's registry host as it is now.
  hostNow(): RegistryHost | null;
  /// Text put in the field on opening.
  text?: string;
  /// The model's guess and whether it may be asked; the assistant's when absent.
  guessCommand?: GuessCommand;
  isGuessingOn?: () => boolean;
  /// Whether an assistant provider could be used, for the sentence shown with guessing off.
  providerUsable?: boolean;
}

/// The finds of the active document, revealed there.
function documentFinds(host: RegistryHost | null): DocumentFinds | null {
  const ops = host?.editor;
  if (!ops) return null;
  return {
    doc: ops.core.state.doc,
    find: (query, limit) => ops.findInDocument(query, limit),
    reveal: (from, to) => ops.revealRange(from, to),
    openFind: (query) => {
      if (!ops.findOpen) ops.openFind();
      ops.search(query);
    },
  };
}

/// A label with its matched characters marked.
function Marked({ text, spans }: { text: string; spans: readonly number[] }) {
  if (spans.length === 0) return <>{text}</>;
  const set = new Set(spans);
  const parts: ReactNode[] = [];
  let run = "";
  let marked = false;
  const flush = (i: number) => {
    if (run) parts.push(marked ? <mark key={i}>{run}</mark> : run);
    run = "";
  };
  [...text].forEach((ch, i) => {
    if (set.has(i) !== marked) {
      flush(i);
      marked = set.has(i);
    }
    run += ch;
  });
  flush(text.length);
  return <>{parts}</>;
}

export function Palette({ onClose, hostNow, text = "", guessCommand = askModel, isGuessingOn = guessingOnNow, providerUsable = false }: PaletteProps) {
  const [field, setField] = useState(() => text + takePaletteKeys());
  const [chosen, setChosen] = useState(0);
  const [guess, setGuess] = useState<PaletteGuess | null>(null);
  const [preview, setPreview] = useState(palettePreview);
  const [held, setHeld] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  // The card open under the palette, and where its focus was.
  const [under] = useState(() => {
    const card = topCard()?.current ?? null;
    return card ? { card, focus: document.activeElement instanceof HTMLElement && card.contains(document.activeElement) ? document.activeElement : null } : null;
  });

  const host = hostNow();
  const items = useMemo(() => (host ? buildRegistry(host) : []), [host]);
  const { mode, asked } = modeOf(field);
  const matches = useMemo(() => (host ? paletteMatches(field, items, mode ? null : documentFinds(host)) : []), [field, items, host, mode]);
  const rows = useMemo(() => orderRows(matches, asked, guess, items), [matches, asked, guess, items]);

  const guesser = useMemo(() => createGuesser(guessCommand, isGuessingOn, setGuess), [guessCommand, isGuessingOn]);
  useEffect(() => () => guesser.stop(), [guesser]);
  useEffect(() => {
    guesser.change(asked, mode === null, () => guessRows(matches, items));
  }, [guesser, asked, mode, matches, items]);

  // The field has the focus from the start, retried while the page draws.
  useLayoutEffect(() => {
    let tries = 0;
    let frame = 0;
    const focus = () => {
      input.current?.focus({ preventScroll: true });
      const end = input.current?.value.length ?? 0;
      input.current?.setSelectionRange(end, end);
      if (document.activeElement !== input.current && ++tries < 20) frame = requestAnimationFrame(focus);
    };
    focus();
    return () => cancelAnimationFrame(frame);
  }, []);

  // Away from the field, Escape still closes and typing still goes into it.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (document.activeElement === input.current) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        onClose();
      } else if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey && !e.isComposing) {
        e.preventDefault();
        e.stopPropagation();
        setField((f) => f + e.key);
        input.current?.focus({ preventScroll: true });
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [onClose]);

  const change = (next: string) => {
    setField(next);
    setChosen(0);
    setHeld(null);
  };

  const runRow = (item: PaletteItem) => {
    if (!item.run) return;
    // Only a modal card hides what a row opens; Settings leaves the window live.
    if (under && under.card.getAttribute("aria-modal") === "true" && opensSomething(item)) {
      setHeld(t(paletteTexts.heldByCard));
      return;
    }
    const run = item.run;
    onClose();
    setTimeout(() => {
      run();
      if (under) {
        setTimeout(() => {
          const target = under.focus?.isConnected ? under.focus : focusableIn(under.card)[0];
          target?.focus({ preventScroll: true });
        }, 60);
      }
    }, 0);
  };

  // A row's own menu, the page's one menu: run it, or copy its name.
  const rowMenu = (e: React.MouseEvent, item: PaletteItem, i: number) => {
    e.preventDefault();
    setChosen(i);
    const name = shownLabel(item);
    showContextMenu({
      x: e.clientX,
      y: e.clientY,
      about: "palette-row",
      groups: [[
        { label: t("Run"), disabled: !item.run, run: () => runRow(item) },
        {
          label: t("Copy its name"),
          run: () => {
            const clipboard = navigator.clipboard;
            if (!clipboard?.writeText) return void toast(t("The clipboard refused it."), "error");
            clipboard.writeText(name).then(
              () => {},
              () => toast(t("The clipboard refused it."), "error"),
            );
          },
        },
      ]],
    });
  };

  const onKeyDown = (e: React.KeyboardEvent) => {
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      onClose();
    } else if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      setChosen((c) => Math.max(0, Math.min(rows.length - 1, c + (e.key === "ArrowDown" ? 1 : -1))));
    } else if (e.key === "Enter") {
      e.preventDefault();
      const row = rows[chosen];
      if (row) runRow(row.match.item);
    }
  };

  const current = rows[chosen]?.match.item ?? null;
  const count = rows.length === 1 ? t(paletteTexts.one) : t(paletteTexts.many, { n: rows.length });
  const placeholder = t(mode ? mode.placeholder : noModePlaceholder);
  return (
    <div className="palette-stage" role="presentation">
      <div className="palette-wash" onMouseDown={onClose} />
      <div ref={panel} className="palette-panel" role="dialog" aria-modal="true" aria-label={t(paletteTexts.search)} onKeyDown={onKeyDown}>
        <div className="palette-head">
          {mode && <span className="palette-mode">{t(mode.label)}</span>}
          <input
            ref={input}
            className="palette-field"
            value={field}
            placeholder={placeholder}
            aria-label={t(paletteTexts.search)}
            aria-controls="palette-rows"
            aria-activedescendant={current ? `palette-row-${chosen}` : undefined}
            onChange={(e) => change(e.target.value)}
            spellCheck={false}
          />
          {asked !== "" && <span className="palette-count">{count}</span>}
        </div>
        {guess?.asking && guess.for === asked && <div className="thinking-text">{t(paletteTexts.working)}</div>}
        {held && (
          <div className="palette-held" role="status">
            {held}
          </div>
        )}
        <div className="palette-body">
          <div className="palette-rows" id="palette-rows" role="listbox">
            {rows.map(({ match, group }, i) => (
              <div key={`${match.item.kind}:${match.item.id}`}>
                {group && <div className="palette-group">{t(group)}</div>}
                <div
                  id={`palette-row-${i}`}
                  className={`palette-row${i === chosen ? " chosen" : ""}${match.item.kind === "guess" ? " guessed" : ""}${match.item.run ? "" : " muted"}`}
                  role="option"
                  aria-selected={i === chosen}
                  data-id={match.item.id}
                  onMouseMove={() => setChosen(i)}
                  onClick={() => runRow(match.item)}
                  onContextMenu={(e) => rowMenu(e, match.item, i)}
                >
                  <span className="palette-label">
                    {match.matched === shownLabel(match.item) ? <Marked text={match.matched} spans={match.spans} /> : shownLabel(match.item)}
                  </span>
                  {match.item.where && <span className="palette-where">{t(match.item.where)}</span>}
                  {match.item.keys && <kbd className="palette-keys">{match.item.keys}</kbd>}
                  {!preview && <span className="palette-badge">{t(kindBadges[match.item.kind])}</span>}
                </div>
              </div>
            ))}
            {rows.length === 0 && asked !== "" && (
              <div className="palette-nothing">
                <p>
                  {t(paletteTexts.nothing)} <em>{asked}</em>.
                </p>
                <p>{t(paletteTexts.tryPrefix, { symbol: "\\", heading: "#" })}</p>
                {!isGuessingOn() && <p>{t(providerUsable ? paletteTexts.offUsable : paletteTexts.offNone)}</p>}
              </div>
            )}
          </div>
          <div className={`palette-preview${preview ? "" : " shut"}`} aria-hidden={!preview}>
            {preview && current && <PreviewPane item={current} />}
          </div>
        </div>
        <div className="palette-foot">
          <span className="palette-foot-mode">{paletteModes.map((m) => `${m.prefix} ${t(m.label)}`).join("   ")}</span>
          <label className="ui-check">
            <input
              type="checkbox"
              checked={preview}
              onChange={(e) => {
                setPreview(e.target.checked);
                setPalettePreview(e.target.checked);
                input.current?.focus({ preventScroll: true });
              }}
            />
            {t(paletteTexts.preview)}
          </label>
        </div>
      </div>
    </div>
  );
}

/// The highlighted row at large: its name, kind, place and keys, what it
/// does, its scene played, and the ways to it.
function PreviewPane({ item }: { item: PaletteItem }) {
  const routes = useMemo(() => commandRoutes(item, { root: document }), [item]);
  return (
    <div className="palette-preview-content" key={item.id}>
      <div className="palette-preview-title">{shownLabel(item)}</div>
      <div className="palette-badge">{t(kindBadges[item.kind])}</div>
      {item.body && <p>{t(item.body)}</p>}
      {item.note && <p>{t(item.note)}</p>}
      {item.kind !== "find" && commandPreview(item.id) && <PreviewPlayer id={item.id} scale={PREVIEW_SCALE} />}
      {item.kind !== "find" && <CommandRoutes routes={routes} />}
    </div>
  );
}
