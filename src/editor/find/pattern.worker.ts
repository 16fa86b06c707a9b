// The pattern worker's thread: answers one pattern search at a time. The
// page ends the whole worker when a search takes too long, since nothing
// else can stop a regular expression that is running.
import { answerPatternRequest, type PatternRequest } from "./patternSearch";

interface WorkerScope {
  onmessage: ((event: { data: PatternRequest }) => void) | null;
  postMessage(message: unknown): void;
}

const scope = self as unknown as WorkerScope;
scope.onmessage = (event) => {
  const request = event.data;
  if (!request || typeof request.id !== "number" || typeof request.source !== "string" || !Array.isArray(request.texts)) return;
  scope.postMessage(answerPatternRequest(request));
};
