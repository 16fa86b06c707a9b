/// The toolbar's tool groups, the user's choice of parts in each (which are
/// shown and in which order), the user's own buttons, and the order in
/// which whole groups give way to "More tools" in a narrow window. Pure:
/// the storage and the window that hears changes are passed in, or the
/// page's when there is one.
import { textKey } from "../language/uiLanguage";

/// The window event every write of a choice sends; the toolbar and the
/// settings read their choices again on it.
export const TOOLBAR_CHANGE_EVENT = "tessarel-insert-bar";

/// A group whose parts the user chooses.
export type ChoiceGroup = "insert" | "marks" | "lists" | "align" | "view";

/// One group's parts in their default order, those hidden by default, and
/// those that cannot be hidden (there is no other way to them).
export interface GroupParts {
  readonly parts: readonly string[];
  readonly off: readonly string[];
  readonly stays: readonly string[];
}

export const toolbarGroups: Readonly<Record<ChoiceGroup, GroupParts>> = Object.freeze({
  insert: { parts: ["math", "table", "image", "drawing", "more"], off: ["drawing"], stays: ["more"] },
  marks: { parts: ["bold", "italic", "underline"], off: [], stays: [] },
  lists: { parts: ["bullet", "numbered", "numbering"], off: [], stays: [] },
  align: { parts: ["left", "center", "right", "justify"], off: [], stays: [] },
  view: { parts: ["find", "settings", "theme"], off: [], stays: ["settings", "theme"] },
});

/// The order in which groups move into "More tools": the first when space
/// runs out is align, the last marks.
export const shedOrder = Object.freeze(["align", "lists", "specialists", "export", "view", "insert", "size", "marks"] as const);
export type ShedGroup = (typeof shedOrder)[number];

/// Each group's label among the rows of "More tools".
export const shedLabels: Readonly<Record<ShedGroup, string>> = Object.freeze({
  align: textKey("Alignment"),
  lists: textKey("Lists"),
  marks: textKey("Character style"),
  specialists: textKey("Formula tools"),
  export: textKey("Export"),
  view: textKey("View"),
  insert: textKey("Insert"),
  size: textKey("Size and style"),
});

/// The menus that belong to each group, for giving the focus back to a
/// group's menu once the group is in "More tools".
export const groupMenus: Readonly<Partial<Record<ShedGroup, readonly string[]>>> = Object.freeze({
  insert: ["insert", "math", "symbols", "table", "tableNew", "tableCaption", "figure", "more"],
  size: ["fontSize", "format"],
  lists: ["numbering"],
  specialists: ["space", "mathGrid", "mathFont", "delims"],
  export: ["export"],
});

/// One part of a group as the user chose it.
export interface PartChoice {
  readonly id: string;
  readonly shown: boolean;
}

/// Where the choices are kept.
export type ChoiceStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/// The web-storage key of a group's choice.
export function choiceKey(group: ChoiceGroup): string {
  return group === "insert" ? "tessarel.insertBar" : `tessarel.bar.${group}`;
}

/// The web-storage key of the user's own buttons.
export const OWN_BUTTONS_KEY = "tessarel.bar.own";

function pageStorage(): ChoiceStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

function readText(storage: ChoiceStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/// The default choice of a group: every part at its place, those "off" hidden.
export function defaultChoice(group: ChoiceGroup): PartChoice[] {
  const { parts, off } = toolbarGroups[group];
  return parts.map((id) => ({ id, shown: !off.includes(id) }));
}

/// Reads a stored choice: entries that are not parts of the group and
/// repeated ids are dropped; parts missing are put at their default index;
/// a part that stays is always shown; a stored `shown` that is not false
/// counts as shown. Unreadable or non-list content gives the default.
export function parseChoice(group: ChoiceGroup, text: string | null): PartChoice[] {
  if (text === null) return defaultChoice(group);
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return defaultChoice(group);
  }
  if (!Array.isArray(stored)) return defaultChoice(group);
  const { parts, off, stays } = toolbarGroups[group];
  const list: PartChoice[] = [];
  for (const entry of stored) {
    if (typeof entry !== "object" || entry === null) continue;
    const { id, shown } = entry as { id?: unknown; shown?: unknown };
    if (typeof id !== "string" || !parts.includes(id) || list.some((p) => p.id === id)) continue;
    list.push({ id, shown: stays.includes(id) || shown !== false });
  }
  parts.forEach((id, index) => {
    if (list.some((p) => p.id === id)) return;
    list.splice(Math.min(index, list.length), 0, { id, shown: !off.includes(id) });
  });
  return list;
}

/// Reads a group's choice from storage (`readToolbarGroup`).
export function readToolbarGroup(group: ChoiceGroup, storage: ChoiceStorage | null = pageStorage()): PartChoice[] {
  return parseChoice(group, readText(storage, choiceKey(group)));
}

function announce(target: EventTarget | null) {
  target?.dispatchEvent(new CustomEvent(TOOLBAR_CHANGE_EVENT));
}

const pageWindow = (): EventTarget | null => (typeof window === "undefined" ? null : window);

/// Writes a group's choice; an empty or missing list (a reset) removes the
/// key. Every write tells the window (`writeToolbarGroup`). A storage that
/// refuses keeps what it had; the window is told all the same, so what is
/// drawn is read back from what was kept.
export function writeToolbarGroup(
  group: ChoiceGroup,
  list: readonly PartChoice[] | null | undefined,
  { storage = pageStorage(), target = pageWindow() }: { storage?: ChoiceStorage | null; target?: EventTarget | null } = {},
): void {
  try {
    if (!list || list.length === 0) storage?.removeItem(choiceKey(group));
    else storage?.setItem(choiceKey(group), JSON.stringify(list.map(({ id, shown }) => ({ id, shown }))));
  } catch {
    // Kept as it was.
  }
  announce(target);
}

/// Reads the user's own buttons: palette ids, each once; anything else
/// stored gives none (`readOwnButtons`).
export function readOwnButtons(storage: ChoiceStorage | null = pageStorage()): string[] {
  const text = readText(storage, OWN_BUTTONS_KEY);
  if (text === null) return [];
  let stored: unknown;
  try {
    stored = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(stored)) return [];
  const ids: string[] = [];
  for (const id of stored) if (typeof id === "string" && id !== "" && !ids.includes(id)) ids.push(id);
  return ids;
}

/// Writes the user's own buttons; an empty list removes the key
/// (`writeOwnButtons`). Tells the window as a group's write does.
export function writeOwnButtons(
  ids: readonly string[],
  { storage = pageStorage(), target = pageWindow() }: { storage?: ChoiceStorage | null; target?: EventTarget | null } = {},
): void {
  const unique = ids.filter((id, i) => ids.indexOf(id) === i);
  try {
    if (unique.length === 0) storage?.removeItem(OWN_BUTTONS_KEY);
    else storage?.setItem(OWN_BUTTONS_KEY, JSON.stringify(unique));
  } catch {
    // Kept as it was.
  }
  announce(target);
}

/// Calls `listener` on every write of a choice (`onToolbarChange`);
/// answers the function that stops it.
export function onToolbarChange(listener: () => void, target: EventTarget | null = pageWindow()): () => void {
  target?.addEventListener(TOOLBAR_CHANGE_EVENT, listener);
  return () => target?.removeEventListener(TOOLBAR_CHANGE_EVENT, listener);
}

/// How a part is placed in its group (`partProps`): a shown part carries
/// its id and a CSS order of its index less the list's length, so the
/// user's order holds within the group; a hidden part, or one not in the
/// list, is hidden.
export function partProps(list: readonly PartChoice[], id: string): { "data-part"?: string; order?: number; hidden: boolean } {
  const at = list.findIndex((p) => p.id === id);
  if (at < 0 || !list[at].shown) return { hidden: true };
  return { "data-part": id, order: at - list.length, hidden: false };
}

/// Whether a group has any part shown; a group without one is left out
/// of the row and of "More tools".
export function anyShown(list: readonly PartChoice[]): boolean {
  return list.some((p) => p.shown);
}

/// The own buttons that can be drawn: those whose id the registry knows
/// (`labelOf` answers a label), with that label.
export function ownButtonsShown(ids: readonly string[], labelOf: (id: string) => string | null): { id: string; label: string }[] {
  const shown: { id: string; label: string }[] = [];
  for (const id of ids) {
    const label = labelOf(id);
    if (label !== null) shown.push({ id, label });
  }
  return shown;
}

/// A label as a button shows it: a trailing "…" is the menu's and the
/// tooltip's, not the button's.
export function buttonLabel(label: string): string {
  return label.endsWith("…") ? label.slice(0, -1).trimEnd() : label;
}
