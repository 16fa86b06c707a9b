/// Pattern searches off the page: a user's pattern can backtrack for longer
/// than anyone would wait, and a regular expression cannot be interrupted
/// once it runs, so the page hands pattern searches to a worker and ends
/// the worker when a search outlives its time. Plain searches never come here.
import { patternRuns, type TextRun } from "./matching";

/// How long one pattern search may take before it is given up, in ms.
export const PATTERN_TIME_LIMIT_MS = 1000;

/// What a pattern search answers: the runs found in each text, or that it
/// was given up because it took too long, that the worker failed, or that
/// a newer search took its place.
export type PatternAnswer =
  | { readonly runs: readonly (readonly TextRun[])[] }
  | { readonly slow: true }
  | { readonly failed: true }
  | { readonly superseded: true };

/// Runs pattern searches one at a time; a new search ends the one before it.
export interface PatternSearcher {
  search(source: string, flags: string, texts: readonly string[]): Promise<PatternAnswer>;
  /// Ends the running search, if any, and lets the worker go.
  stop(): void;
}

/// The request the worker reads, and its answer.
export interface PatternRequest {
  readonly id: number;
  readonly source: string;
  readonly flags: string;
  readonly texts: readonly string[];
}
export type PatternReply = { readonly id: number; readonly runs: TextRun[][] } | { readonly id: number; readonly error: string };

/// The worker's whole work on one request.
export function answerPatternRequest(request: PatternRequest): PatternReply {
  try {
    return { id: request.id, runs: request.texts.map((t) => patternRuns(t, request.source, request.flags)) };
  } catch (e) {
    return { id: request.id, error: e instanceof Error ? e.message : String(e) };
  }
}

/// The part of a worker the searcher uses.
export interface PatternWorker {
  postMessage(request: PatternRequest): void;
  terminate(): void;
  onmessage: ((event: { data: PatternReply }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

/// The real worker; null where the page cannot make one.
export function startPatternWorker(): PatternWorker | null {
  try {
    if (typeof Worker === "undefined") return null;
    return new Worker(new URL("./pattern.worker.ts", import.meta.url), { type: "module", name: "find-pattern" }) as unknown as PatternWorker;
  } catch {
    return null;
  }
}

/// A searcher over workers made by `start`, each search given `limitMs`; a
/// worker that ran out of time is ended and the next search gets a new
/// one. Where no worker can be made at all (a page without workers), the
/// search runs on the page.
export function patternSearcher(start: () => PatternWorker | null = startPatternWorker, limitMs = PATTERN_TIME_LIMIT_MS): PatternSearcher {
  let worker: PatternWorker | null = null;
  let nextId = 1;
  let running: { id: number; settle: (a: PatternAnswer) => void; timer: ReturnType<typeof setTimeout> } | null = null;

  const end = () => {
    worker?.terminate();
    worker = null;
  };
  const settle = (answer: PatternAnswer) => {
    const r = running;
    if (!r) return;
    running = null;
    clearTimeout(r.timer);
    r.settle(answer);
  };

  return {
    search(source, flags, texts) {
      // The worker is busy with the search before: only ending it stops it.
      if (running) {
        end();
        settle({ superseded: true });
      }
      worker ??= start();
      if (!worker) return Promise.resolve(onPage(source, flags, texts));
      const id = nextId++;
      const w = worker;
      return new Promise<PatternAnswer>((resolve) => {
        const timer = setTimeout(() => {
          if (running?.id !== id) return;
          end();
          settle({ slow: true });
        }, limitMs);
        running = { id, settle: resolve, timer };
        w.onmessage = (event) => {
          const reply = event.data;
          if (!reply || reply.id !== id || running?.id !== id) return;
          settle("runs" in reply ? { runs: reply.runs } : { failed: true });
        };
        // A worker that fails is never replaced by a search on the page,
        // which is what the worker is there to avoid.
        w.onerror = () => {
          if (running?.id !== id) return;
          end();
          settle({ failed: true });
        };
        w.postMessage({ id, source, flags, texts: [...texts] });
      });
    },
    stop() {
      if (running) settle({ superseded: true });
      end();
    },
  };
}

function onPage(source: string, flags: string, texts: readonly string[]): PatternAnswer {
  const reply = answerPatternRequest({ id: 0, source, flags, texts });
  return "runs" in reply ? { runs: reply.runs } : { failed: true };
}
