/// The pane the pages lie in keeps no scroll anchor (the zoom keeps the
/// reading place itself, and the engine's anchoring would move it again
/// after each step): a change above the view moves what is shown, in every
/// engine. ProseMirror, where the engine has no anchoring at all (WebKit),
/// makes up its own instead, after every change that does not scroll to the
/// selection: it hit-tests the view every 5 pixels from the window's top
/// down until it finds an element starting there, and moves every scroller
/// by how far that element moved. In a long document each hit test costs
/// WebKit milliseconds, and it makes dozens for each change the pages draw
/// (in LyX's Math manual, most of an Enter's 0.7 s in the window). The
/// view's style answers that the engine anchors, as an engine with the
/// property does, so that the pane behaves as it does there: no anchor.

/// Keeps ProseMirror from making up a scroll anchor for `dom`, an editable view's element.
export function keepScrollAnchoringOff(dom: HTMLElement): void {
  const style = dom.style as CSSStyleDeclaration & { overflowAnchor?: string };
  // An engine with the property: the pane's own rule already turns it off.
  if (style.overflowAnchor != null) return;
  Object.defineProperty(style, "overflowAnchor", { configurable: true, enumerable: false, writable: true, value: "none" });
}
