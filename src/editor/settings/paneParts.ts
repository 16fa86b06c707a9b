// Parts of the panes that come from folders drawn above Settings (the
// toolbar's own blocks): the root hands them in, and a pane without them
// leaves their place empty.
import { createContext, useContext, type ComponentType } from "react";

/** What the root gives the panes. */
export interface PaneParts {
  /// The toolbar's blocks: one per group, the user's own buttons, the view group.
  readonly toolbar?: ComponentType;
}

/** @internal */
export const PanePartsContext = createContext<PaneParts>({});

/** The parts the root handed in. */
export function usePaneParts(): PaneParts {
  return useContext(PanePartsContext);
}
