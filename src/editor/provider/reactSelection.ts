/// Before every commit React notes where the selection stands in the
/// focused element, so that it can put it back should the commit move the
/// focus; for an element whose `contentEditable` property reads "true" it
/// works that out by walking every node under it. The focused element is
/// nearly always the document's view, so every panel redrawn on a key (the
/// status bar, the toolbar, the link bar) paid for a walk over the whole
/// document's drawing, some milliseconds a commit in a long document. The
/// editor keeps its own selection and draws it again itself, and text
/// offsets put back by React would only fight it: the view's property
/// answers "inherit" where the attribute says "true", so React notes
/// nothing there. The attribute, which the browser and the editor read, is
/// left as it is, and so is `isContentEditable`.

const property = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "contentEditable");

/// Keeps React from reading the selection of `dom`, an editable view's element.
export function keepReactSelectionOff(dom: HTMLElement): void {
  // An engine (or a test's document) without the property has React read nothing either.
  if (!property?.get || !property.set) return;
  const { get, set } = property;
  Object.defineProperty(dom, "contentEditable", {
    configurable: true,
    get() {
      const value = get.call(this) as string;
      return value === "true" ? "inherit" : value;
    },
    set(value: string) {
      set.call(this, value);
    },
  });
}
