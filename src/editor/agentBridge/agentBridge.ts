/// The agent bridge: answers the requests an outside agent leaves in the
/// agent mailbox about the documents open here. A "read" hands out the
/// document with its revision mark; a "write" is applied only while the
/// document is still at that mark, as one undo step, after the document as
/// it was is kept as a version.
import { DocumentChangedError } from "../comments/outsideEdit";
import { native as defaultNative, type Native } from "../native/bridge";

/// A request as the outside program wrote it; every member is checked before use.
export interface AgentRequest {
  id?: unknown;
  op?: unknown;
  path?: unknown;
  rev?: unknown;
  doc?: unknown;
  agent?: unknown;
  what?: unknown;
}

/// What is sent back, as JSON.
export type AgentAnswer = { doc: unknown; rev: string } | { ok: true; kept: string | null } | { error: string };

/// What the bridge needs of an open document's editor.
export interface AgentTarget {
  readonly view: { readonly state: { readonly doc: { toJSON(): unknown } } } | null;
  applyAgentEdit(docJson: unknown, agent: string, message?: string): Promise<string | null>;
}

/// The editor of the open tab whose path is exactly `path`, or nothing.
export type FindOpen = (path: string) => AgentTarget | null | undefined;

// The texts an agent reads (the page never shows them).
export const agentErrors = Object.freeze({
  notOpen: "Tessarel no longer has that document open.",
  unknown: "Tessarel does not know that request.",
  changed: "changed",
});

const AGENT_NAME_UNITS = 60;
const WHAT_UNITS = 200;

/// The revision mark of a value: 32-bit FNV-1a over the UTF-16 code units
/// of its JSON text, in lower-case hexadecimal, "-", then the text's length.
/// {"type":"doc"} gives "8c6a3935-14".
export function fingerprint(value: unknown): string {
  return markOf(JSON.stringify(value) ?? "");
}

function markOf(text: string): string {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return `${hash.toString(16)}-${text.length}`;
}

/// The answer to one request (never throws: a failure is an answer).
export async function answerAgent(request: AgentRequest, find: FindOpen): Promise<AgentAnswer> {
  const target = typeof request.path === "string" ? find(request.path) : null;
  const view = target?.view;
  if (!target || !view) return { error: agentErrors.notOpen };
  const doc = view.state.doc.toJSON();
  const rev = fingerprint(doc);
  if (request.op === "read") return { doc, rev };
  if (request.op !== "write") return { error: agentErrors.unknown };
  if (request.rev !== rev) return { error: agentErrors.changed };
  const agent = (typeof request.agent === "string" && request.agent) || "an agent";
  const what = typeof request.what === "string" ? request.what : "";
  try {
    const kept = await target.applyAgentEdit(request.doc, agent.slice(0, AGENT_NAME_UNITS), what.slice(0, WHAT_UNITS));
    return { ok: true, kept };
  } catch (e) {
    if (e instanceof DocumentChangedError) return { error: agentErrors.changed };
    return { error: e instanceof Error ? e.message : String(e) };
  }
}

/// The mailbox's event: the request file's text.
export const AGENT_REQUEST_EVENT = "agent-request";

/// Listens to the mailbox's requests and answers each through `agent_reply`,
/// one after another, so no edit starts before the one before it is done.
/// A payload that is not a JSON object with a text `id` gets no answer (there
/// is nowhere to file one); a failed reply is not reported. Returns the
/// function that stops listening.
export function installAgentBridge(find: FindOpen, native: Pick<Native, "invoke" | "listenNative"> = defaultNative): () => void {
  let queue: Promise<unknown> = Promise.resolve();
  return native.listenNative<unknown>(AGENT_REQUEST_EVENT, (payload) => {
    const request = parseRequest(payload);
    if (!request) return;
    queue = queue.then(async () => {
      const answer = await answerAgent(request, find);
      await native.invoke("agent_reply", { id: request.id, body: JSON.stringify(answer) }).catch(() => {});
    });
  });
}

function parseRequest(payload: unknown): (AgentRequest & { id: string }) | null {
  if (typeof payload !== "string") return null;
  let value: unknown;
  try {
    value = JSON.parse(payload);
  } catch {
    return null;
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const request = value as AgentRequest;
  return typeof request.id === "string" ? (request as AgentRequest & { id: string }) : null;
}
