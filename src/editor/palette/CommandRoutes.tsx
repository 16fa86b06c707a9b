/// The ways to reach a command, one at a time: the next comes every few
/// seconds while motion is allowed, and "‹" / "›" and the dots choose one.
import { useEffect, useState } from "react";
import { t } from "../language/uiLanguage";
import { motionAllowed } from "../ui/motion";
import type { CommandRoute } from "./routes";
import { routeTexts } from "./routes";

/// How long each way is shown before the next, in milliseconds.
export const ROUTE_INTERVAL = 3600;

export function CommandRoutes({ routes }: { routes: readonly CommandRoute[] }) {
  const [at, setAt] = useState(0);
  const count = routes.length;
  // A new list starts from its first way.
  useEffect(() => setAt(0), [routes]);
  useEffect(() => {
    if (count < 2 || !motionAllowed()) return;
    const timer = window.setInterval(() => setAt((n) => (n + 1) % count), ROUTE_INTERVAL);
    return () => window.clearInterval(timer);
  }, [count, at]);
  if (count === 0) return null;
  const shown = routes[Math.min(at, count - 1)];
  const step = (by: number) => setAt((n) => (n + by + count) % count);
  return (
    <div className="command-routes">
      <div className="command-route">
        <span className="command-route-how">{shown.how}</span> <span className="command-route-what">{shown.what}</span>
      </div>
      {count > 1 && (
        <div className="command-route-choice">
          <button type="button" className="command-route-previous" aria-label={t(routeTexts.previous)} onClick={() => step(-1)}>‹</button>
          {routes.map((_, n) => (
            <button key={n} type="button" className="command-route-dot" aria-label={t(routeTexts.way, { n: n + 1 })} aria-current={n === at ? "true" : undefined} onClick={() => setAt(n)} />
          ))}
          <button type="button" className="command-route-next" aria-label={t(routeTexts.next)} onClick={() => step(1)}>›</button>
        </div>
      )}
    </div>
  );
}
