/// The editor plugin that draws tracked changes over the document. While
/// the writer types, the runs drawn are mapped through each change; once
/// typing rests they are found again against the baseline. Its
/// transactions carry only metas: the document is never written.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { writerHue } from "../writer/writer";
import { goneText, runLabel, trackRuns, trackTexts, type LaterVersion, type TrackRun } from "./tracking";

/// The version changes are shown since, with the versions kept after it (oldest first).
export interface TrackBaseline {
  id: string;
  name: string;
  doc: PMNode;
  later: LaterVersion[];
}

export interface TrackState {
  baseline: TrackBaseline | null;
  runs: TrackRun[];
  /// The runs are mapped, not found again, since the last change.
  stale: boolean;
  decorations: DecorationSet;
}

export const trackedKey = new PluginKey<TrackState>("tessarel-tracked");

/// How long typing rests before the runs are found again.
export const TRACK_REST_MS = 300;

type Meta = { baseline: TrackBaseline | null } | { runs: TrackRun[]; doc: PMNode };

function titleOf(run: TrackRun): string {
  return run.was ? `${runLabel(run.origin)} · ${t(trackTexts.was)}: ${run.was}` : runLabel(run.origin);
}

function goneWidget(run: TrackRun): Decoration {
  return Decoration.widget(
    run.from,
    () => {
      const span = document.createElement("span");
      span.className = `tracked-gone${run.block ? " tracked-gone-block" : ""}${run.origin?.by ? " tracked-by" : ""}`;
      if (run.origin?.by) span.style.setProperty("--by-hue", String(writerHue(run.origin.by)));
      span.contentEditable = "false";
      span.title = `${t(trackTexts.removed)} · ${runLabel(run.origin)}\n\n${run.was}`;
      // Old text from another person's file: set as text, never as markup.
      span.textContent = goneText(run.was, run.block);
      return span;
    },
    { side: -1, ignoreSelection: true, key: `gone:${run.row}:${run.run}:${run.block}:${run.was}:${run.origin?.by ?? ""}` },
  );
}

/// The decorations of the runs over `doc`.
export function runDecorations(doc: PMNode, runs: readonly TrackRun[]): DecorationSet {
  const out: Decoration[] = [];
  for (const run of runs) {
    if (run.kind === "removed" || run.from >= run.to) {
      out.push(goneWidget(run));
      continue;
    }
    const attrs: Record<string, string> = {
      class: `tracked-run tracked-${run.kind}${run.origin?.by ? " tracked-by" : ""}`,
      title: titleOf(run),
    };
    if (run.origin?.by) attrs.style = `--by-hue: ${writerHue(run.origin.by)}`;
    const node = doc.nodeAt(run.from);
    if (node && !node.isInline && run.from + node.nodeSize === run.to) out.push(Decoration.node(run.from, run.to, attrs));
    else out.push(Decoration.inline(run.from, run.to, attrs));
    if (run.kind === "changed" && run.was) out.push(goneWidget({ ...run, to: run.from }));
  }
  return DecorationSet.create(doc, out);
}

function found(doc: PMNode, baseline: TrackBaseline | null): Pick<TrackState, "runs" | "decorations"> {
  if (!baseline) return { runs: [], decorations: DecorationSet.empty };
  const runs = trackRuns(baseline.doc, doc, baseline.later);
  return { runs, decorations: runDecorations(doc, runs) };
}

function mapRuns(runs: readonly TrackRun[], tr: Transaction): TrackRun[] {
  return runs.map((run) => {
    const from = tr.mapping.map(run.from, run.from === run.to ? -1 : 1);
    const to = Math.max(from, tr.mapping.map(run.to, -1));
    return { ...run, from, to };
  });
}

/// Sets or clears the baseline (null stops tracking).
export function setTrackBaseline(tr: Transaction, baseline: TrackBaseline | null): Transaction {
  return tr.setMeta(trackedKey, { baseline } satisfies Meta).setMeta("addToHistory", false);
}

/// The tracking state of an editor state; null when the plugin is absent.
export function trackState(state: EditorState): TrackState | null {
  return trackedKey.getState(state) ?? null;
}

/// The plugin; `rest` is how long typing must rest before the runs are found again.
export function trackedPlugin(rest = TRACK_REST_MS): Plugin<TrackState> {
  return new Plugin<TrackState>({
    key: trackedKey,
    state: {
      init: () => ({ baseline: null, runs: [], stale: false, decorations: DecorationSet.empty }),
      apply(tr, value, _old, state) {
        const meta = tr.getMeta(trackedKey) as Meta | undefined;
        if (meta && "baseline" in meta) return { baseline: meta.baseline, stale: false, ...found(state.doc, meta.baseline) };
        if (meta && "runs" in meta && value.baseline && meta.doc === state.doc) {
          return { ...value, runs: meta.runs, stale: false, decorations: runDecorations(state.doc, meta.runs) };
        }
        if (!tr.docChanged || !value.baseline) return value;
        return { ...value, runs: mapRuns(value.runs, tr), stale: true, decorations: value.decorations.map(tr.mapping, tr.doc) };
      },
    },
    props: {
      decorations: (state) => trackedKey.getState(state)?.decorations,
    },
    view(view: EditorView) {
      let timer: ReturnType<typeof setTimeout> | null = null;
      const schedule = () => {
        if (timer) clearTimeout(timer);
        timer = setTimeout(() => {
          timer = null;
          const value = trackedKey.getState(view.state);
          if (!value?.baseline || !value.stale) return;
          const doc = view.state.doc;
          const runs = trackRuns(value.baseline.doc, doc, value.baseline.later);
          view.dispatch(view.state.tr.setMeta(trackedKey, { runs, doc } satisfies Meta).setMeta("addToHistory", false));
        }, rest);
      };
      return {
        update(v, prev) {
          const value = trackedKey.getState(v.state);
          if (value?.stale && v.state.doc !== prev.doc) schedule();
        },
        destroy() {
          if (timer) clearTimeout(timer);
        },
      };
    },
  });
}
