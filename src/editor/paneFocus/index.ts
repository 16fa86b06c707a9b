export {
  cyclePanes, escapeReturns, focusEditor, focusPane, focusPanes, fullscreenSupported, installPaneFocus, isFullscreen, isShown, modalShown,
  paneSelectors, toggleFullscreen,
} from "./paneFocus";
