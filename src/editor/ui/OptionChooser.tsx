// A compact drop-down list of options: a trigger that keeps the focus and
// a list drawn over the whole page, driven by the trigger's keys. While
// open the trigger handles Escape itself, so a dialog around it stays.
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { t, textKey } from "../language/uiLanguage";
import { CheckIcon, ChevronDownIcon, StarIcon, StopwatchIcon } from "./icons";
import { optionListPlace, type OptionListPlace } from "./optionListPlace";
import { usePresence, useLastValue } from "./presence";

/** A mark beside an option's label. */
export type OptionMark = "recommended" | "untimed";

/** One option of the chooser; `label` is already translated. */
export interface ChooserOption {
  readonly value: string;
  readonly label: string;
  readonly mark?: OptionMark;
}

/** Properties of `OptionChooser`. */
export interface OptionChooserProps {
  /** The chosen value; one no option has is shown as it is. */
  value: string;
  options: readonly ChooserOption[];
  /** Called with the value of the option chosen. */
  onChange(value: string): void;
  /** What is chosen, already translated: the list's name and the start of the trigger's. */
  label: string;
}

const markTexts = Object.freeze({
  recommended: textKey("recommended"),
  untimed: textKey("not measured on this machine"),
});

function MarkIcon({ mark }: { mark: OptionMark }) {
  const text = t(markTexts[mark]);
  return (
    <span className={`picker-mark ${mark}`} title={text} aria-label={text} role="img">
      {mark === "recommended" ? <StarIcon size={12} /> : <StopwatchIcon size={12} />}
    </span>
  );
}

const LEAVE_MS = 130;

/**
 * The option chooser. ArrowDown or ArrowUp open the list with the chosen
 * option highlighted (the first when none is); on an open list they move
 * the highlight, stopping at the ends; Home and End go to the first and
 * last; Enter or Space choose; Tab closes and lets the focus move on;
 * Escape closes and goes no further; a press outside closes. Choosing
 * calls `onChange`, closes the list and puts the focus back on the trigger.
 */
export function OptionChooser({ value, options, onChange, label }: OptionChooserProps) {
  const id = useId();
  const trigger = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState<number | null>(null);
  const [place, setPlace] = useState<OptionListPlace | null>(null);
  const presence = usePresence(open, LEAVE_MS);
  const shownPlace = useLastValue(place, open);

  const chosenIndex = options.findIndex((o) => o.value === value);
  const chosen = chosenIndex >= 0 ? options[chosenIndex] : null;
  const chosenLabel = chosen?.label ?? value;
  const start = Math.max(0, chosenIndex);

  const close = useCallback(() => {
    setOpen(false);
    setHighlight(null);
  }, []);
  const openList = () => {
    if (options.length === 0) return;
    setHighlight(start);
    setOpen(true);
  };
  const choose = (index: number) => {
    const option = options[index];
    close();
    trigger.current?.focus({ preventScroll: true });
    if (option) onChange(option.value);
  };

  // Placed on opening, again on the next frame (the trigger may still be
  // moving into place), and whenever anything scrolls or the window resizes.
  useLayoutEffect(() => {
    if (!open) return;
    const measure = () => {
      const el = trigger.current;
      if (!el) return;
      const r = el.getBoundingClientRect();
      setPlace(optionListPlace({ left: r.left, top: r.top, width: r.width, height: r.height }, { width: window.innerWidth, height: window.innerHeight }));
    };
    measure();
    const frame = requestAnimationFrame(measure);
    window.addEventListener("scroll", measure, true);
    window.addEventListener("resize", measure);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("scroll", measure, true);
      window.removeEventListener("resize", measure);
    };
  }, [open]);

  // A press anywhere but on the trigger and the list closes it.
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      const target = e.target instanceof Node ? e.target : null;
      if (target && (trigger.current?.contains(target) || list.current?.contains(target))) return;
      close();
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open, close]);

  useEffect(() => {
    if (!open || highlight === null) return;
    list.current?.querySelector(`[data-index="${highlight}"]`)?.scrollIntoView({ block: "nearest" });
  }, [open, highlight]);

  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const last = options.length - 1;
    const handled = () => {
      e.preventDefault();
      e.stopPropagation();
    };
    if (!open) {
      if (e.key === "ArrowDown" || e.key === "ArrowUp") {
        handled();
        openList();
      }
      return;
    }
    const at = highlight ?? start;
    switch (e.key) {
      case "ArrowDown":
        handled();
        setHighlight(Math.min(last, at + 1));
        return;
      case "ArrowUp":
        handled();
        setHighlight(Math.max(0, at - 1));
        return;
      case "Home":
        handled();
        setHighlight(0);
        return;
      case "End":
        handled();
        setHighlight(last);
        return;
      case "Enter":
      case " ":
        handled();
        choose(at);
        return;
      case "Tab":
        close();
        return;
      case "Escape":
        handled();
        close();
        return;
    }
  };

  const listId = `${id}-list`;
  const itemId = (i: number) => `${id}-option-${i}`;
  return (
    <>
      <button
        ref={trigger}
        type="button"
        className={`picker-trigger${open ? " open" : ""}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open && highlight !== null ? itemId(highlight) : undefined}
        aria-label={`${label}: ${chosenLabel}`}
        {...(open ? { "data-own-escape": "" } : {})}
        onClick={() => (open ? close() : openList())}
        onKeyDown={onKeyDown}
      >
        <span className="picker-value">{chosenLabel}</span>
        {chosen?.mark && <MarkIcon mark={chosen.mark} />}
        <ChevronDownIcon className="ui-chevron" />
      </button>
      {presence !== null &&
        shownPlace &&
        createPortal(
          <div
            ref={list}
            id={listId}
            className={`picker-menu ${presence}`}
            role="listbox"
            aria-label={label}
            data-own-escape=""
            style={{
              left: shownPlace.left,
              ...(shownPlace.above ? { bottom: shownPlace.bottom } : { top: shownPlace.top }),
              maxHeight: shownPlace.maxHeight,
              minWidth: shownPlace.minWidth,
            }}
          >
            {options.map((o, i) => (
              <button
                key={o.value}
                type="button"
                id={itemId(i)}
                data-index={i}
                role="option"
                tabIndex={-1}
                aria-selected={i === chosenIndex}
                className={`picker-item ui-menu-item${i === chosenIndex ? " on" : ""}${i === highlight ? " active" : ""}`}
                onMouseDown={(e) => e.preventDefault()}
                onClick={() => choose(i)}
              >
                <span className="picker-item-label">{o.label}</span>
                {o.mark && <MarkIcon mark={o.mark} />}
                {i === chosenIndex && <CheckIcon size={14} className="picker-check" />}
              </button>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
