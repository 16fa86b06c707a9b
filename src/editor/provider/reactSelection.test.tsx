// @vitest-environment jsdom
import { act, useState } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeAll, describe, expect, it } from "vitest";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom has no `contentEditable` property: it is given the browsers' one,
// which reflects the attribute, before the module reads it.
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "contentEditable", {
    configurable: true,
    get(this: HTMLElement) {
      const v = this.getAttribute("contenteditable");
      return v === null ? "inherit" : v === "" ? "true" : v;
    },
    set(this: HTMLElement, v: string) {
      this.setAttribute("contenteditable", v);
    },
  });
});
afterEach(() => {
  document.body.replaceChildren();
});

// An editable holding `paragraphs` paragraphs of text, focused, and a
// count of how often anything reads the first child of a node inside it.
function focusedEditable(paragraphs: number) {
  const editable = document.createElement("div");
  editable.setAttribute("contenteditable", "true");
  editable.tabIndex = 0;
  for (let i = 0; i < paragraphs; i++) {
    const p = document.createElement("p");
    p.textContent = `paragraph ${i}`;
    editable.append(p);
  }
  document.body.append(editable);
  editable.focus();
  const reads = { inside: 0 };
  const first = Object.getOwnPropertyDescriptor(Node.prototype, "firstChild")!;
  Object.defineProperty(Node.prototype, "firstChild", {
    configurable: true,
    get(this: Node) {
      if (editable.contains(this)) reads.inside++;
      return first.get!.call(this);
    },
  });
  return { editable, reads, stop: () => Object.defineProperty(Node.prototype, "firstChild", first) };
}

// A panel elsewhere in the window, drawn again by `bump`.
function panel() {
  const host = document.createElement("div");
  document.body.append(host);
  let bump = () => {};
  function Counter() {
    const [n, setN] = useState(0);
    bump = () => setN((k) => k + 1);
    return <span>{n}</span>;
  }
  const root = createRoot(host);
  act(() => root.render(<Counter />));
  return { host, bump: () => act(() => bump()), end: () => act(() => root.unmount()) };
}

describe("keepReactSelectionOff", () => {
  it("keeps a panel's redraw from walking the focused view's text", async () => {
    const { keepReactSelectionOff } = await import("./reactSelection");
    for (const kept of [false, true]) {
      const { editable, reads, stop } = focusedEditable(200);
      if (kept) keepReactSelectionOff(editable);
      const p = panel();
      try {
        expect(document.activeElement).toBe(editable);
        reads.inside = 0;
        p.bump();
        expect(p.host.textContent).toBe("1");
        // Without it React walks every paragraph before the commit.
        if (kept) expect(reads.inside).toBe(0);
        else expect(reads.inside).toBeGreaterThan(200);
      } finally {
        stop();
        p.end();
        document.body.replaceChildren();
      }
    }
  });

  it("leaves the attribute and the editing state as they were", async () => {
    const { keepReactSelectionOff } = await import("./reactSelection");
    const el = document.createElement("div");
    el.setAttribute("contenteditable", "true");
    keepReactSelectionOff(el);
    expect(el.getAttribute("contenteditable")).toBe("true");
    expect(el.contentEditable).toBe("inherit");
    // A view made read-only says so, and editable again is written through.
    el.contentEditable = "false";
    expect(el.getAttribute("contenteditable")).toBe("false");
    expect(el.contentEditable).toBe("false");
    el.contentEditable = "true";
    expect(el.getAttribute("contenteditable")).toBe("true");
  });
});
