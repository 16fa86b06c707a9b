// For tests: a desktop shell whose event subscriptions complete a tick
// later, as the real one's do after a round trip.
import { vi } from "vitest";
import { type ShellBridge } from "../native/bridge";

export function fakeShell(answers: Record<string, unknown> = {}) {
  const handlers = new Map<string, Set<(p: unknown) => void>>();
  const invoke = vi.fn(async (name: string) => {
    if (name in answers) return answers[name];
    throw `This version of Tessarel has no command named ${name}.`;
  });
  const bridge: ShellBridge = {
    invoke,
    listen: async (event, handler) => {
      await new Promise((r) => setTimeout(r, 0));
      if (!handlers.has(event)) handlers.set(event, new Set());
      handlers.get(event)!.add(handler);
      return async () => void handlers.get(event)!.delete(handler);
    },
  };
  const send = (event: string, payload: unknown) => handlers.get(event)?.forEach((h) => h(payload));
  const listeners = (event: string) => handlers.get(event)?.size ?? 0;
  return { bridge, invoke, send, listeners };
}

/** Lets pending promises and zero timers run. */
export const settle = () => new Promise((r) => setTimeout(r, 5));
