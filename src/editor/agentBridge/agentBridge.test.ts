import { undo } from "prosemirror-history";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { applyOutsideEdit } from "../comments/outsideEdit";
import { doc, p } from "../document/testDocuments";
import type { VersionEntry } from "../document/tsrlFile";
import { EditorCore } from "../editing/editorCore";
import { versionOperations, type VersionLists } from "../versions/versionOps";
import { answerAgent, fingerprint, installAgentBridge, type AgentTarget, type FindOpen } from "./agentBridge";

// One open document at "/papers/a.tsrl", edited through the real outside-edit path.
function openDocument(start: PMNode) {
  const core = new EditorCore({ doc: start });
  const files: VersionLists & { kept: VersionEntry[] } = {
    kept: [],
    get versions() {
      return this.kept;
    },
    deletedVersions: [],
    filePath: null,
    setVersions(kept) {
      this.kept = kept;
    },
    save: async () => false,
  };
  const versions = versionOperations({ core, files, notify: () => {}, writer: () => null, now: () => 1000 });
  const notices: string[] = [];
  let hasView = true;
  const target: AgentTarget = {
    get view() {
      return hasView ? { state: core.state } : null;
    },
    applyAgentEdit: (docJson, agent, message) =>
      applyOutsideEdit(
        {
          view: { get state() { return core.state; }, dispatch: (tr) => core.apply(tr) },
          versionNames: () => files.kept.map((v) => v.name),
          keepVersion: (name, why) => versions.keepVersion(name, why),
          notify: (text) => notices.push(text),
        },
        docJson,
        agent,
        message,
      ),
  };
  const find: FindOpen = (path) => (path === "/papers/a.tsrl" ? target : null);
  return { core, files, notices, find, dropView: () => (hasView = false) };
}

const text = (d: PMNode) => d.textContent;

describe("fingerprint", () => {
  it.each([
    ["the worked example", { type: "doc" }, "8c6a3935-14"],
    // Counted in UTF-16 units: the mathematical x is two of them.
    ["Hebrew and a letter beyond the first plane", { type: "text", text: "שלום 𝑥" }, "36dfc370-32"],
  ])("%s", (_, value, mark) => expect(fingerprint(value)).toBe(mark));
});

describe("answerAgent", () => {
  it("reads the open document with its mark", async () => {
    const d = openDocument(doc(p("one")));
    const answer = await answerAgent({ op: "read", path: "/papers/a.tsrl" }, d.find);
    expect(answer).toEqual({ doc: d.core.state.doc.toJSON(), rev: fingerprint(d.core.state.doc.toJSON()) });
  });

  it.each([
    ["a path not open", { op: "read", path: "/papers/b.tsrl" }, "Tessarel no longer has that document open."],
    ["a path that is no text", { op: "read", path: 7 }, "Tessarel no longer has that document open."],
    ["an unknown request", { op: "delete", path: "/papers/a.tsrl" }, "Tessarel does not know that request."],
    ["a write with a stale mark", { op: "write", path: "/papers/a.tsrl", rev: "0-1", doc: doc(p("x")).toJSON() }, "changed"],
  ])("answers %s with an error and changes nothing", async (_, request, error) => {
    const d = openDocument(doc(p("one")));
    const before = d.core.state.doc;
    expect(await answerAgent(request, d.find)).toEqual({ error });
    expect(d.core.state.doc).toBe(before);
    expect(d.files.kept).toEqual([]);
  });

  it("answers a document whose editor has no view as not open", async () => {
    const d = openDocument(doc(p("one")));
    d.dropView();
    expect(await answerAgent({ op: "read", path: "/papers/a.tsrl" }, d.find)).toEqual({ error: "Tessarel no longer has that document open." });
  });

  it("applies a write at the current mark as one undo step, keeping the version before", async () => {
    const d = openDocument(doc(p("one")));
    const start = d.core.state.doc;
    const { rev } = (await answerAgent({ op: "read", path: "/papers/a.tsrl" }, d.find)) as { rev: string };
    const answer = await answerAgent({ op: "write", path: "/papers/a.tsrl", rev, doc: doc(p("two")).toJSON(), agent: "Claude", what: "tidy" }, d.find);
    expect(answer).toEqual({ ok: true, kept: "Before an edit by Claude" });
    expect(text(d.core.state.doc)).toBe("two");
    expect(d.files.kept).toMatchObject([{ name: "Before an edit by Claude", message: "tidy" }]);
    undo(d.core.state, (tr) => d.core.apply(tr));
    expect(d.core.state.doc.eq(start)).toBe(true);
  });

  it("cuts the agent's name to 60 units and what it did to 200, and names a nameless agent", async () => {
    const d = openDocument(doc(p("one")));
    const long = "A".repeat(80);
    const rev = fingerprint(d.core.state.doc.toJSON());
    await answerAgent({ op: "write", path: "/papers/a.tsrl", rev, doc: doc(p("two")).toJSON(), agent: long, what: "w".repeat(300) }, d.find);
    const rev2 = fingerprint(d.core.state.doc.toJSON());
    await answerAgent({ op: "write", path: "/papers/a.tsrl", rev: rev2, doc: doc(p("three")).toJSON(), agent: "" }, d.find);
    expect(d.files.kept.map((v) => v.name)).toEqual(["Before an edit by an agent", `Before an edit by ${"A".repeat(60)}`]);
    expect(d.files.kept[1].message).toBe("w".repeat(200));
    expect(d.notices[0]).toBe(`${"A".repeat(60)} edited this document. What it was before is kept as “Before an edit by ${"A".repeat(60)}”.`);
  });

  it("answers an invalid document with the schema's error and keeps no version", async () => {
    const d = openDocument(doc(p("one")));
    const before = d.core.state.doc;
    const invalid = { type: "doc", content: [{ type: "paragraph", content: [{ type: "paragraph" }] }] };
    const answer = await answerAgent({ op: "write", path: "/papers/a.tsrl", rev: fingerprint(before.toJSON()), doc: invalid }, d.find);
    expect((answer as { error: string }).error).toMatch(/does not fit this editor's structure: .*paragraph/);
    expect(d.core.state.doc).toBe(before);
    expect(d.files.kept).toEqual([]);
  });
});

describe("installAgentBridge", () => {
  function bridge(find: FindOpen) {
    let handler: ((payload: unknown) => void) | null = null;
    const replies: { id: unknown; body: unknown }[] = [];
    let stopped = false;
    const stop = installAgentBridge(find, {
      listenNative: <T>(event: string, h: (payload: T) => void) => {
        expect(event).toBe("agent-request");
        handler = h as (payload: unknown) => void;
        return () => (stopped = true);
      },
      invoke: async <T>(name: string, args?: Record<string, unknown>) => {
        expect(name).toBe("agent_reply");
        replies.push({ id: args?.id, body: JSON.parse(String(args?.body)) });
        return null as T;
      },
    });
    return { send: (payload: unknown) => handler!(payload), replies, stop, stopped: () => stopped };
  }
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

  it("answers each request under its id and drops what cannot be answered", async () => {
    const d = openDocument(doc(p("one")));
    const b = bridge(d.find);
    for (const payload of ["not json", "[1]", '{"op":"read"}', 42, '{"id":"a1","op":"read","path":"/papers/a.tsrl"}']) b.send(payload);
    await settle();
    expect(b.replies).toEqual([{ id: "a1", body: { doc: d.core.state.doc.toJSON(), rev: fingerprint(d.core.state.doc.toJSON()) } }]);
    b.stop();
    expect(b.stopped()).toBe(true);
  });

  it("answers two writes of one read one after the other: the second finds the document changed", async () => {
    const d = openDocument(doc(p("one")));
    const b = bridge(d.find);
    const rev = fingerprint(d.core.state.doc.toJSON());
    const write = (id: string, words: string) =>
      JSON.stringify({ id, op: "write", path: "/papers/a.tsrl", rev, doc: doc(p(words)).toJSON(), agent: "Ada" });
    b.send(write("b1", "two"));
    b.send(write("b2", "three"));
    for (let i = 0; i < 20 && b.replies.length < 2; i++) await settle();
    expect(b.replies).toEqual([
      { id: "b1", body: { ok: true, kept: "Before an edit by Ada" } },
      { id: "b2", body: { error: "changed" } },
    ]);
    expect(text(d.core.state.doc)).toBe("two");
  });
});
