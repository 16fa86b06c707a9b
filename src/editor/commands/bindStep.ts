/// Handing a translated action or call to the interface: the window event
/// `tessarel-bind-step`, whose listeners serve the step at once.
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";

/// The window event carrying a step the interface serves.
export const BIND_STEP_EVENT = "tessarel-bind-step";

/// The detail of a `tessarel-bind-step` event. A listener that serves the
/// step sets `done`; one that cannot sets `why` to a sentence (an English
/// text of the interface language). Listeners that do not know the step
/// leave both alone.
export interface BindStepDetail {
  /// A palette id (dotted) for an action, else the name of a call or function.
  readonly name: string;
  readonly args: readonly string[];
  done: boolean;
  why: string;
}

/// Dispatches the step to the listeners, which run during the dispatch in
/// the order they were installed. When none served it and one said why, the
/// reason is shown as an information notice. Answers whether the step was
/// handled: served, or told why not. Without a window nothing serves it.
export function requestBindStep(name: string, { args = [] }: { args?: readonly string[] } = {}): boolean {
  const detail: BindStepDetail = { name, args: [...args], done: false, why: "" };
  if (typeof window === "undefined") return false;
  window.dispatchEvent(new CustomEvent<BindStepDetail>(BIND_STEP_EVENT, { detail }));
  if (detail.done) return true;
  if (detail.why === "") return false;
  toast(t(detail.why), "info");
  return true;
}

/// Listens to the steps; `serve` answers for each step it knows: true when
/// it served it, a sentence when it cannot, or nothing to leave it to the
/// next listener. A step already served or refused is passed by. Answers the
/// function that stops listening.
export function serveBindSteps(serve: (name: string, args: readonly string[]) => true | string | undefined): () => void {
  const onStep = (e: Event) => {
    const detail = (e as CustomEvent<BindStepDetail>).detail;
    if (!detail || detail.done || detail.why !== "") return;
    const answer = serve(detail.name, detail.args);
    if (answer === true) detail.done = true;
    else if (typeof answer === "string" && answer !== "") detail.why = answer;
  };
  window.addEventListener(BIND_STEP_EVENT, onStep);
  return () => window.removeEventListener(BIND_STEP_EVENT, onStep);
}
