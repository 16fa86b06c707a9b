// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { nativeFrom } from "../native/bridge";
import { schema } from "../document/schema";
import { doc, heading, p } from "../document/testDocuments";
import { publishPageState } from "../layout/pageState";
import { speedHeader, speedLine, typingPlace, typingValue } from "./selfBench";

const long = "A paragraph of more than twenty letters";

describe("the speed report's header", () => {
  let view: EditorView | null = null;
  afterEach(() => {
    view?.destroy();
    view = null;
    document.body.replaceChildren();
  });

  it("names the version the native side answers, and the document's size", async () => {
    const invoke = vi.fn(async (name: string) => (name === "plugin:app|version" ? "9.9.9" : null));
    const native = nativeFrom({ invoke, listen: async () => async () => {} });
    const place = document.body.appendChild(document.createElement("div"));
    view = new EditorView(place, { state: EditorState.create({ doc: doc(p(long), p("two"), p("three")) }) });
    publishPageState({ page: 1, pages: 4 });
    const lines = await speedHeader(view, native);
    expect(invoke).toHaveBeenCalledWith("plugin:app|version", {});
    expect(lines[0]).toBe(`Tessarel 9.9.9 · ${navigator.userAgent}`);
    expect(lines[1]).toBe(`document: 3 blocks, 4 pages, ${document.getElementsByTagName("*").length} elements`);
    expect(lines.slice(3)).toEqual(["", "(ms; openings are first frame / on screen)"]);
  });

  it("says so when the version cannot be had", async () => {
    const native = nativeFrom({ invoke: async () => Promise.reject("no such command"), listen: async () => async () => {} });
    view = new EditorView(document.body.appendChild(document.createElement("div")), { state: EditorState.create({ doc: doc(p("one")) }) });
    expect((await speedHeader(view, native))[0]).toMatch(/^Tessarel \(version unknown\) · /);
  });
});

describe("the speed report's lines", () => {
  it.each([
    { name: "an odd count", times: [30.4, 10, 20.6, 50, 40], busy: 12.5, value: "key to frame 30 (p90 50) · busy after 13" },
    { name: "nine keys, as typed", times: [9, 8, 7, 6, 5, 4, 3, 2, 1], busy: 0, value: "key to frame 5 (p90 9) · busy after 0" },
    { name: "ten keys: the 90th percentile is the tenth", times: [1, 2, 3, 4, 5, 6, 7, 8, 9, 100], busy: 3, value: "key to frame 6 (p90 100) · busy after 3" },
    { name: "an even count takes the upper middle", times: [4, 1, 3, 2], busy: 0, value: "key to frame 3 (p90 4) · busy after 0" },
  ])("typing: $name", ({ times, busy, value }) => {
    expect(typingValue(times, busy)).toBe(value);
  });

  it("pads each label to 26 characters", () => {
    expect(speedLine("idle, 3s", "busy 4 (longest 4)")).toBe("idle, 3s                   busy 4 (longest 4)");
    expect(speedLine("a label longer than twenty-six", "x")).toBe("a label longer than twenty-six x");
  });
});

describe("where the typing goes", () => {
  const list = (text: string) =>
    schema.nodes.bullet_list.create(null, schema.nodes.list_item.create(null, p(text)));
  // Each row: the document, the fraction, and the text before the place.
  it.each([
    { name: "the end of the first long paragraph", blocks: [p("short"), p(long), p(long + "!")], fraction: 0, before: long },
    { name: "from the block at the fraction on", blocks: [p(long), p("short"), p("tiny"), p(long + "!")], fraction: 0.5, before: long + "!" },
    { name: "a paragraph inside a list", blocks: [heading(1, long), list(long + "?")], fraction: 0, before: long + "?" },
    { name: "none long enough: the document's start", blocks: [p("short"), p("tiny")], fraction: 0.05, before: "" },
  ])("$name", ({ blocks, fraction, before }) => {
    const d = doc(...blocks);
    const at = typingPlace(d, fraction);
    const $at = d.resolve(at);
    expect($at.parent.isTextblock).toBe(true);
    expect($at.parent.textBetween(0, $at.parentOffset)).toBe(before);
    if (before) expect($at.parentOffset).toBe($at.parent.content.size);
  });
});
