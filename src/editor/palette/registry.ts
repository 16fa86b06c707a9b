/// The palette registry: every named action of the interface as an item,
/// built afresh from the editor context each time it is asked, so that the
/// rows that depend on the document are current.
import { commandParts } from "../commands/commandText";
import { readUserBinds } from "../commands/userBinds";
import { displayLyxKeys, displayShortcut } from "../commands/pageKeys";
import { inArabic, inHebrew, t, type TextValues } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { contextRows } from "./contextRows";
import { families, symbolFamily, type FamilyRow } from "./families";
import { fixedItems, freeBookmark, type FixedItem } from "./fixedItems";
import type { PaletteItem, RegistryHost, RunContext } from "./item";
import { missingFeatureSynonyms } from "./otherProgramNames";

/// The vowel marks and the tatweel an Arabic name is also found without.
const ARABIC_MARKS = /[\u064B-\u0652\u0670\u0640]/g;

/// Fills `{name}` places of a text from `values`.
function fill(text: string, values: TextValues | undefined): string {
  return values ? text.replace(/\{([A-Za-z0-9]+)\}/g, (all, name: string) => (Object.hasOwn(values, name) ? String(values[name]) : all)) : text;
}

/// Keys of the standard notation in the platform's, a trailing arrow (the
/// next key of a sequence, as "Alt+P →") kept as it is.
function shownKeys(keys: string): string {
  const arrow = / [←→]$/.exec(keys);
  return arrow ? displayShortcut(keys.slice(0, arrow.index)) + arrow[0] : displayShortcut(keys);
}

/// An item's label as the interface shows it now.
export function shownLabel(item: Pick<PaletteItem, "label" | "labelValues">): string {
  return t(item.label, item.labelValues);
}

/// The keys the user bound to `tessarel-action` with an id, shown, by id
/// (the last binding of an id wins, as it is the one the user made last).
export function userKeysById(): Map<string, string> {
  const keys = new Map<string, string>();
  for (const b of readUserBinds().binds) {
    const { name, args } = commandParts(b.command);
    if (name === "tessarel-action" && args[0] !== undefined) keys.set(args[0], displayLyxKeys(b.key));
  }
  return keys;
}

/// How an item is made: the Hebrew and Arabic translations of its label
/// added to its names (the Arabic also without its vowel marks and
/// tatweel), the user's keys put on it, the names of other programs'
/// features it stands in for, and its run told to say its `needs` sentence
/// when it finds nothing to act on, or its `waits` sentence.
export function addItem(row: FixedItem | FamilyRow, c: RunContext, userKeys: ReadonlyMap<string, string>): PaletteItem {
  const readOnly = c.assume?.readOnly ?? c.ops?.readOnly ?? false;
  const label = "readOnlyLabel" in row && row.readOnlyLabel && readOnly ? row.readOnlyLabel : row.label;
  const values = "labelValues" in row ? row.labelValues : undefined;
  const english = fill(label, values);
  const names: string[] = [...("names" in row && row.names ? row.names : [])];
  const add = (name: string | undefined) => {
    if (name !== undefined && name !== english && !names.includes(name)) names.push(name);
  };
  const he = inHebrew(label);
  add(he === undefined ? undefined : fill(he, values));
  const ar = inArabic(label);
  if (ar !== undefined) {
    add(fill(ar, values));
    add(fill(ar, values).replace(ARABIC_MARKS, ""));
  }
  for (const entry of missingFeatureSynonyms) {
    if (entry.instead.label.toLowerCase() !== english.toLowerCase()) continue;
    for (const n of entry.names) add(n);
    add(entry.what);
  }
  const keys = userKeys.get(row.id) ?? ("shownKeys" in row && row.shownKeys ? row.shownKeys : row.keys ? shownKeys(row.keys) : undefined);
  const { run, waits, needs } = row;
  let ran: (() => boolean) | undefined;
  if (waits) {
    ran = () => {
      toast(t(waits), "info");
      return true;
    };
  } else if (run) {
    ran = () => {
      const done = run(c);
      if (!done && needs) toast(t(needs), "info");
      return done;
    };
  }
  const { when: _when, readOnlyLabel: _r, run: _run, shownKeys: _s, ...rest } = row as FixedItem & FamilyRow;
  return {
    ...rest,
    kind: row.kind ?? "command",
    label,
    ...(names.length > 0 ? { names } : {}),
    ...(keys ? { keys } : {}),
    ...(ran ? { run: ran } : {}),
  } as PaletteItem;
}

/// Builds the registry for the context: the fixed items and the families
/// in registry order, then the context rows and the symbols. Items marked
/// as waiting are left out unless `withWaiting`.
export function buildRegistry(host: RegistryHost, { withWaiting = false, assume }: { withWaiting?: boolean; assume?: RunContext["assume"] } = {}): PaletteItem[] {
  const c: RunContext = { host, ops: assume ? null : host.editor, ...(assume ? { assume } : {}) };
  const userKeys = userKeysById();
  const items: PaletteItem[] = [];
  const seen = new Set<string>();
  const put = (row: FixedItem | FamilyRow) => {
    if (row.waits && !withWaiting) return;
    if ("when" in row && row.when && !row.when(c)) return;
    if (seen.has(row.id)) return;
    seen.add(row.id);
    items.push(addItem(bookmarkKeys(row, c), c, userKeys));
  };
  for (const row of fixedItems) put(row);
  for (const family of families) for (const row of family.rows(c)) put(row);
  if (!assume) for (const row of contextRows(c)) put(row);
  for (const row of symbolFamily.rows(c)) put(row);
  return items;
}

/// "Put a bookmark here" carries the keys of the slot it would take.
function bookmarkKeys(row: FixedItem | FamilyRow, c: RunContext): FixedItem | FamilyRow {
  if (row.id !== "nav.bookmark.set") return row;
  let slot = 1;
  if (c.assume) {
    const used = new Set(c.assume.bookmarks);
    slot = [1, 2, 3, 4, 5, 6, 7, 8, 9].find((n) => !used.has(n)) ?? 1;
  } else if (c.ops) slot = freeBookmark(c.ops);
  return { ...row, keys: `Ctrl+Shift+${slot}` };
}

/// Runs the registry item with `id` in the context. Answers "missing" when
/// the registry has no such item (nor a waiting one) or it has no run,
/// "told" when it ran, or could not and said why, and "nothing" when it
/// found nothing to act on and has no sentence for that.
export function runPaletteItem(host: RegistryHost, id: string): "missing" | "told" | "nothing" {
  const item = buildRegistry(host, { withWaiting: true }).find((i) => i.id === id);
  if (!item?.run) return "missing";
  return item.run() || item.needs ? "told" : "nothing";
}

/// The row of the fixed items or the generated families with `id`, as the
/// tables hold it (its run not yet bound to a context), or null.
export function rowOfId(id: string, c: RunContext): FixedItem | FamilyRow | null {
  const fixed = fixedItems.find((r) => r.id === id);
  if (fixed) return fixed;
  for (const family of families) {
    const row = family.rows(c).find((r) => r.id === id);
    if (row) return row;
  }
  return null;
}
