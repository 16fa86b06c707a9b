/// Which side panel is open, for the whole window: one at a time, or none.
/// Kept outside the documents, so switching tabs keeps the panel.

/// The side panels that exist, in the activity bar's order. The notebook,
/// cloud and proofing panels join when they are built.
export const BUILT_PANELS = ["outline", "recent", "versions", "comments"] as const;
export type PanelId = (typeof BUILT_PANELS)[number];

let open: PanelId | null = null;
const listeners = new Set<() => void>();

/// The open panel, or null.
export function openPanel(): PanelId | null {
  return open;
}

/// Opens `id`, or closes the panels with null.
export function setOpenPanel(id: PanelId | null): void {
  if (id === open) return;
  open = id;
  for (const l of listeners) l();
}

/// Opens `id`, or closes it when it is the open one.
export function togglePanel(id: PanelId): void {
  setOpenPanel(open === id ? null : id);
}

/// Listens to changes of the open panel.
export function onPanelChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
