/// The context's tracking operations: choose the version changes are shown
/// since, and say what is shown.
import type { EditorCore } from "../editing/editorCore";
import type { VersionEntry } from "../document/tsrlFile";
import { versionDoc } from "./versionOps";
import { runLabel, type LaterVersion } from "./tracking";
import { setTrackBaseline, trackState } from "./trackingPlugin";

/// What is being tracked: the baseline, the number of runs and the count per label.
export interface TrackedNow {
  id: string;
  name: string;
  changes: number;
  authors: { who: string; changes: number }[];
}

export interface TrackingOperations {
  /// Shows the changes since the version `id` (null stops); false for an unknown id.
  trackFromVersion(id: string | null): boolean;
  trackedNow(): TrackedNow | null;
}

export function trackingOperations(core: Pick<EditorCore, "state" | "apply">, versions: () => readonly VersionEntry[]): TrackingOperations {
  return {
    trackFromVersion(id) {
      if (id === null) {
        if (trackState(core.state)?.baseline) core.apply(setTrackBaseline(core.state.tr, null));
        return true;
      }
      const list = versions();
      const v = list.find((x) => x.id === id);
      const doc = v && versionDoc(v);
      if (!v || !doc || typeof doc === "string" || !trackState(core.state)) return false;
      const later: LaterVersion[] = [];
      for (const x of [...list].filter((x) => x.at > v.at).sort((a, b) => a.at - b.at)) {
        const d = versionDoc(x);
        if (typeof d !== "string") later.push({ name: x.name, by: typeof x.by === "string" ? x.by : null, doc: d });
      }
      core.apply(setTrackBaseline(core.state.tr, { id: v.id, name: v.name, doc, later }));
      return true;
    },
    trackedNow() {
      const s = trackState(core.state);
      if (!s?.baseline) return null;
      const authors: { who: string; changes: number }[] = [];
      for (const run of s.runs) {
        const who = runLabel(run.origin);
        const entry = authors.find((a) => a.who === who);
        if (entry) entry.changes++;
        else authors.push({ who, changes: 1 });
      }
      return { id: s.baseline.id, name: s.baseline.name, changes: s.runs.length, authors };
    },
  };
}
