/// Keys typed between Ctrl+K and the palette's field: printable keys are
/// held back from the page and handed to the field when it opens, Enter
/// after them waits too, and Escape in that time calls the opening off.
const HOLD_MS = 2000;

// The keys of the latest opening. They stay after the field took them, so
// a palette drawn twice for one opening finds the same text each time.
let held: { text: string; stop: () => void } | null = null;

/// Starts holding keys for the palette that is on its way; `cancel` is
/// called when Escape is pressed before it opens.
export function holdPaletteKeys(win: Window, cancel: () => void): void {
  held?.stop();
  const hold = {
    text: "",
    stop: () => {
      clearTimeout(timer);
      win.removeEventListener("keydown", onKey, true);
    },
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing) return;
    const target = e.target instanceof Element ? e.target : null;
    // The field is open already: its own keys are its own.
    if (target?.closest(".palette-panel")) return hold.stop();
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      hold.stop();
      cancel();
      return;
    }
    if (e.key.length === 1 || (e.key === "Enter" && hold.text !== "")) {
      e.preventDefault();
      e.stopPropagation();
      if (e.key !== "Enter") hold.text += e.key;
    }
  };
  const timer = setTimeout(() => hold.stop(), HOLD_MS);
  win.addEventListener("keydown", onKey, true);
  held = hold;
}

/// The keys held for the latest opening, ending the hold.
export function takePaletteKeys(): string {
  held?.stop();
  return held?.text ?? "";
}
