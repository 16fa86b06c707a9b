// The heartbeat worker's thread: ticks four times a second and answers the
// page's questions about silences. It shares nothing with the page but its
// messages.
import { HeartbeatTicks, TICK_MS, type HeartbeatQuery } from "./heartbeat";

interface WorkerScope {
  onmessage: ((event: { data: HeartbeatQuery }) => void) | null;
  postMessage(message: unknown): void;
}

const scope = self as unknown as WorkerScope;
const ticks = new HeartbeatTicks();
ticks.add(Date.now());
setInterval(() => ticks.add(Date.now()), TICK_MS);
scope.onmessage = (event) => {
  const query = event.data;
  if (!query || typeof query.id !== "number" || typeof query.since !== "number") return;
  scope.postMessage(ticks.answer(query, Date.now()));
};
