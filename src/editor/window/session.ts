/// The desktop's session: the files that were open, which one was shown and
/// which two were side by side, kept in web storage so the next start opens
/// them again. Only non-empty texts count as paths; a pair counts only when
/// it names two different places in the list.

import type { OnStartChoice } from "../settings/settingsKeys";

/// The web storage key of the session.
export const SESSION_KEY = "tessarel.session";

/// A stored session: the paths in tab order, the index of the shown one,
/// and the indexes of the pair when there is one.
export interface Session {
  paths: string[];
  active: number;
  pair?: [number, number];
}

/// What the program shows at start (`onStartChoice` of the settings reads it).
export type OnStart = OnStartChoice;

const whole = (n: unknown, below: number): n is number =>
  typeof n === "number" && Number.isInteger(n) && n >= 0 && n < below;

/// The session stored as `text`, or null when there is none: unreadable
/// text, or no path in it. The shown index defaults to 0.
export function readSession(text: string | null): Session | null {
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const record = value as { paths?: unknown; active?: unknown; pair?: unknown };
  const paths = Array.isArray(record.paths) ? record.paths.filter((p): p is string => typeof p === "string" && p !== "") : [];
  if (paths.length === 0) return null;
  const session: Session = { paths, active: whole(record.active, paths.length) ? record.active : 0 };
  const pair = record.pair;
  if (Array.isArray(pair) && pair.length === 2 && whole(pair[0], paths.length) && whole(pair[1], paths.length) && pair[0] !== pair[1]) {
    session.pair = [pair[0], pair[1]];
  }
  return session;
}

/// The session of the open documents: each one's path in tab order (those
/// without one left out), the shown one's index among them (0 when it has
/// none), and the pair when both of it have paths. Null when no document
/// has a path.
export function sessionOf(open: {
  paths: ReadonlyArray<{ id: string; path: string }>;
  activeId: string;
  pair: readonly [string, string] | null;
}): Session | null {
  if (open.paths.length === 0) return null;
  const at = (id: string) => open.paths.findIndex((p) => p.id === id);
  const session: Session = { paths: open.paths.map((p) => p.path), active: Math.max(0, at(open.activeId)) };
  if (open.pair) {
    const [l, r] = [at(open.pair[0]), at(open.pair[1])];
    if (l >= 0 && r >= 0) session.pair = [l, r];
  }
  return session;
}

/// What the first tab of a start is: the start panel ("none"), the sample
/// document (the tour), or an empty document that a stored session's files
/// are about to open into.
export type FirstTab = "start" | "sample" | "blank";

/// The first tab of a start: the start panel when the setting is "none";
/// otherwise the sample, unless the desktop is about to reopen a stored
/// session (the setting is not "blank" and the session holds a path). A
/// plain browser never reopens this session, so it always starts on the sample.
export function firstTab(start: { setting: OnStart; desktop: boolean; session: Session | null }): FirstTab {
  if (start.setting === "none") return "start";
  const reopens = start.desktop && start.setting !== "blank" && start.session !== null && start.session.paths.length > 0;
  return reopens ? "blank" : "sample";
}
