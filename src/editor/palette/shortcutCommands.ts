/// The list of every command that can have a shortcut: the registry built
/// for a document with nothing of its own, once as it usually is and once
/// with a bookmark and read-only, so that items shown only in one of these
/// states are listed too. It gives the translated label of an id to the
/// command table, the shortcut editor and the toolbar.
import { usePaletteLabels } from "../commands/describe";
import { language, onLanguageChange } from "../language/uiLanguage";
import type { PaletteItem, RegistryHost } from "./item";
import { buildRegistry, shownLabel } from "./registry";

/// A host with no document, no recent files and no window to act on.
const emptyHost: RegistryHost = {
  editor: null,
  newDoc: () => {},
  openPath: () => {},
  recent: [],
  openRecent: () => {},
  keyAction: () => false,
  zoom: () => {},
};

let cached: { language: string; items: PaletteItem[] } | null = null;

/// The commands that can have a shortcut, each once, in registry order.
export function shortcutCommands(): readonly PaletteItem[] {
  if (cached && cached.language === language()) return cached.items;
  const byId = new Map<string, PaletteItem>();
  for (const assume of [{ bookmarks: [], readOnly: false }, { bookmarks: [1], readOnly: true }]) {
    for (const item of buildRegistry(emptyHost, { withWaiting: true, assume })) if (!byId.has(item.id)) byId.set(item.id, item);
  }
  cached = { language: language(), items: [...byId.values()] };
  return cached.items;
}

/// The translated label of the command with `id`, or null when there is none.
export function labelOfId(id: string): string | null {
  const item = shortcutCommands().find((i) => i.id === id);
  return item ? shownLabel(item) : null;
}

/// Gives the command table the registry's labels, rebuilding the list when
/// the interface language changes; answers the function taking them away.
export function serveShortcutLabels(): () => void {
  const stopLabels = usePaletteLabels(labelOfId);
  const stopLanguage = onLanguageChange(() => {
    cached = null;
  });
  return () => {
    stopLanguage();
    stopLabels();
  };
}
