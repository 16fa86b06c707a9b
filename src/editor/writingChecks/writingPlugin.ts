/// The proofing plugin: checks the blocks that changed a moment after the
/// last edit, a few at a time, and hands the answers to the plugin state in
/// batches while the user is not typing.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { isDesktop } from "../native/bridge";
import type { TextScript } from "../language/letters";
import { normaliseCodeHead } from "../document/schema";
import { collectBlocks, languageOf, type CheckBlock } from "./blocks";
import { blockIssues, headIssues } from "./blockIssues";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import {
  checker as nativeChecker, complaintsOf, uncheckedReason, UNCHECKED_NOTICE, type Checker, type Checked,
} from "./checkers";
import type { Answer, Issue } from "./issue";
import {
  applyWriting, initialWritingState, LAYOUT_NEUTRAL, placeOf, relocate, writingKey, writingStateOf, type WritingState,
} from "./writingState";

/// The pause after a change before checking, in milliseconds.
export const CHECK_PAUSE_MS = 500;
/// How many checks are in flight at once.
export const CHECKS_IN_FLIGHT = 4;
/// The wait before collected answers are applied, and the longer one while
/// more than BUSY_CHECKS checks are pending.
export const APPLY_WAIT_MS = 250;
export const BUSY_APPLY_WAIT_MS = 1000;
export const BUSY_CHECKS = 20;
/// The least time since the last change before answers are applied.
export const QUIET_MS = 400;

/// What a plugin is made with; the desktop application's checkers and
/// availability when absent.
export interface WritingOptions {
  /// The checker of each language.
  checkerFor?: (language: TextScript) => Checker;
  /// Whether checking is possible here.
  enabled?: boolean;
}

// One queued check; it answers whether it succeeded in full.
interface Job {
  run(): Promise<boolean>;
  /// Forgets what was remembered as sent, so that a later pass sends it again.
  forget(): void;
}

const checkers = new WeakMap<EditorView, WritingChecker>();

// The flagged parts of code blocks' titles and notes, per view: the page has
// one highlight registry, shared by every open document.
const headRanges = new Map<EditorView, Range[]>();

interface HighlightRegistry {
  set(name: string, highlight: unknown): void;
  delete(name: string): void;
}

function highlightApi(): { registry: HighlightRegistry; make: new (...ranges: Range[]) => unknown } | null {
  const g = globalThis as { CSS?: { highlights?: HighlightRegistry }; Highlight?: new (...ranges: Range[]) => unknown };
  return g.CSS?.highlights && g.Highlight ? { registry: g.CSS.highlights, make: g.Highlight } : null;
}

// Titles and notes are drawn by the code block itself, not as document
// text, so their flagged parts are painted as a highlight over their text.
function paintHeads(view: EditorView, byBlock: WritingState["byBlock"]): void {
  const api = highlightApi();
  if (!api || typeof view.nodeDOM !== "function") return;
  const ranges: Range[] = [];
  for (const [pos, issues] of byBlock) {
    for (const issue of issues) {
      if (!issue.head) continue;
      const dom = view.nodeDOM(pos) as HTMLElement | null;
      const field = dom?.querySelector?.(issue.head.field === "title" ? ".doc-code-title" : ".doc-code-note");
      const text = field?.firstChild;
      if (!text || text.nodeType !== 3 || text.textContent !== issue.text) continue;
      const range = text.ownerDocument!.createRange();
      range.setStart(text, issue.head.at);
      range.setEnd(text, issue.head.at + issue.head.length);
      ranges.push(range);
    }
  }
  // Nothing painted before nor now: a key in a document without flagged
  // heads leaves the engine's highlights alone.
  if (!ranges.length && !headRanges.has(view)) return;
  if (ranges.length) headRanges.set(view, ranges);
  else headRanges.delete(view);
  const all = [...headRanges.values()].flat();
  if (all.length) api.registry.set("writing-head", new api.make(...all));
  else api.registry.delete("writing-head");
}

class WritingChecker {
  private passTimer: ReturnType<typeof setTimeout> | null = null;
  private applyTimer: ReturnType<typeof setTimeout> | null = null;
  private sent = new WeakMap<PMNode, string>();
  private heads = new WeakMap<PMNode, string>();
  private queue: Job[] = [];
  private inFlight = 0;
  private collected: Answer[] = [];
  private destroyed = false;
  private painted: WritingState["byBlock"] | null = null;
  // The documents already told that their Hebrew spelling went unchecked.
  private toldUnchecked = new WeakSet<object>();

  constructor(
    private readonly view: EditorView,
    private readonly checkerFor: (language: TextScript) => Checker,
  ) {
    checkers.set(view, this);
    this.schedulePass();
  }

  update(prev: EditorState): void {
    if (this.view.state.doc !== prev.doc) this.schedulePass();
    const { byBlock } = writingStateOf(this.view.state);
    if (byBlock !== this.painted) {
      this.painted = byBlock;
      paintHeads(this.view, byBlock);
    }
  }

  destroy(): void {
    this.destroyed = true;
    if (this.passTimer !== null) clearTimeout(this.passTimer);
    if (this.applyTimer !== null) clearTimeout(this.applyTimer);
    this.queue = [];
    this.collected = [];
    if (checkers.get(this.view) === this) {
      checkers.delete(this.view);
      paintHeads(this.view, new Map());
    }
  }

  /// Checks every block and code-block head again, changed or not, within
  /// the same bound on checks in flight.
  recheckAll(): void {
    if (this.destroyed) return;
    this.dropQueued();
    this.heads = new WeakMap();
    const doc = this.view.state.doc;
    this.queueHeads(doc);
    for (const b of collectBlocks(doc)) this.queueBlock(b);
    this.pump();
  }

  private schedulePass(): void {
    if (this.passTimer !== null) clearTimeout(this.passTimer);
    this.passTimer = setTimeout(() => {
      this.passTimer = null;
      this.pass();
    }, CHECK_PAUSE_MS);
  }

  private pass(): void {
    if (this.destroyed || !writingStateOf(this.view.state).enabled) return;
    // Checks queued by an earlier pass and not yet started are for an
    // older document: this pass queues afresh whatever still needs it.
    this.dropQueued();
    const doc = this.view.state.doc;
    this.queueHeads(doc);
    for (const b of collectBlocks(doc)) {
      if (this.sent.get(b.node) !== b.lead + b.text) this.queueBlock(b);
    }
    this.pump();
  }

  private dropQueued(): void {
    for (const job of this.queue) job.forget();
    this.queue = [];
  }

  private queueBlock(b: CheckBlock): void {
    const sent = b.lead + b.text;
    this.sent.set(b.node, sent);
    this.queue.push({
      run: () => this.checkBlock(b),
      forget: () => {
        if (this.sent.get(b.node) === sent) this.sent.delete(b.node);
      },
    });
  }

  private queueHeads(doc: PMNode): void {
    doc.descendants((node, pos) => {
      if (node.type.name !== "code_block") return !node.isTextblock;
      const head = normaliseCodeHead(node.attrs.head);
      const key = JSON.stringify([head?.title ?? "", head?.note ?? ""]);
      if (this.heads.get(node) === key) return false;
      this.heads.set(node, key);
      const forget = () => {
        if (this.heads.get(node) === key) this.heads.delete(node);
      };
      this.queue.push({ run: () => this.checkHead(pos, node), forget });
      return false;
    });
  }

  private pump(): void {
    while (!this.destroyed && this.inFlight < CHECKS_IN_FLIGHT && this.queue.length > 0) {
      const job = this.queue.shift()!;
      this.inFlight++;
      job.run().then(
        (ok) => this.settle(job, ok),
        () => this.settle(job, false),
      );
    }
  }

  private settle(job: Job, ok: boolean): void {
    this.inFlight--;
    if (!ok) job.forget();
    this.pump();
  }

  private async checkBlock(b: CheckBlock): Promise<boolean> {
    let answer: Checked;
    try {
      answer = await this.checkerFor(languageOf(b.text))(b.lead + b.text);
    } catch {
      return false;
    }
    const complaints = complaintsOf(answer);
    // A node is immutable: while it is still in the document, its text is
    // the one sent, wherever the edits since have moved it.
    if (this.destroyed || !complaints || placeOf(this.view.state.doc, { pos: b.pos, node: b.node, issues: [] }) === null) return false;
    this.handOver({ pos: b.pos, node: b.node, issues: blockIssues(b.pos, b.node.nodeSize, b.text, b.lead, complaints) });
    // With its spelling unchecked, what the answer does show stands, and the
    // block counts as not sent: the next edit's pass asks for it again.
    return !this.spellingUnchecked(answer);
  }

  /// Whether the answer's spelling went unchecked; the first such answer
  /// in this document tells the user why.
  private spellingUnchecked(answer: Checked): boolean {
    const reason = uncheckedReason(answer);
    if (reason === null) return false;
    const { opened } = writingStateOf(this.view.state);
    if (!this.toldUnchecked.has(opened)) {
      this.toldUnchecked.add(opened);
      toast(t(UNCHECKED_NOTICE, { reason: t(reason) }), "error");
    }
    return true;
  }

  private async checkHead(pos: number, node: PMNode): Promise<boolean> {
    const head = normaliseCodeHead(node.attrs.head);
    const issues: Issue[] = [];
    let unchecked = false;
    try {
      for (const field of ["title", "note"] as const) {
        const text = head?.[field] ?? "";
        if (text.trim().length <= 1) continue;
        const answer = await this.checkerFor(languageOf(text))(text);
        const complaints = complaintsOf(answer);
        if (!complaints) return false;
        issues.push(...headIssues(pos, node.nodeSize, field, text, complaints));
        if (!this.destroyed && this.spellingUnchecked(answer)) unchecked = true;
      }
    } catch {
      return false;
    }
    if (this.destroyed) return false;
    this.handOver({ pos, node, issues });
    // Asked again with the next edit, as a block is.
    return !unchecked;
  }

  private pending(): number {
    return this.queue.length + this.inFlight;
  }

  private handOver(answer: Answer): void {
    if (answer.issues.length === 0) {
      // An empty answer only clears an entry; with none there, it is moot.
      const placed = relocate(this.view.state.doc, answer);
      if (!placed || !writingStateOf(this.view.state).byBlock.has(placed.pos)) return;
    }
    this.collected.push(answer);
    if (this.applyTimer === null) {
      this.applyTimer = setTimeout(() => this.flush(), this.pending() > BUSY_CHECKS ? BUSY_APPLY_WAIT_MS : APPLY_WAIT_MS);
    }
  }

  private flush(): void {
    this.applyTimer = null;
    if (this.destroyed) return;
    const since = Date.now() - writingStateOf(this.view.state).changedAt;
    if (since < QUIET_MS) {
      this.applyTimer = setTimeout(() => this.flush(), QUIET_MS - since);
      return;
    }
    const answers = this.collected;
    this.collected = [];
    if (answers.length === 0) return;
    try {
      this.view.dispatch(this.view.state.tr.setMeta(writingKey, answers).setMeta(LAYOUT_NEUTRAL, true));
    } catch {
      // A view that no longer takes transactions has no use for the answers.
    }
  }
}

/// The proofing plugin, installed with the editor's other plugins.
export function writingPlugin(options: WritingOptions = {}): Plugin<WritingState> {
  const checkerFor = options.checkerFor ?? ((language: TextScript) => nativeChecker(language));
  const enabled = options.enabled ?? isDesktop;
  return new Plugin<WritingState>({
    key: writingKey,
    state: {
      init: (_config, state) => initialWritingState(state.doc, enabled),
      apply: (tr, old) => applyWriting(tr, old),
    },
    props: {
      decorations: (state) => writingKey.getState(state)?.decorations,
    },
    view: (view) => {
      const c = new WritingChecker(view, checkerFor);
      return { update: (_view, prev) => c.update(prev), destroy: () => c.destroy() };
    },
  });
}

/// Checks every block of the view's document again, changed or not, and
/// every code block's title and note; at most CHECKS_IN_FLIGHT at a time,
/// like the checks made while writing, so a long document never holds more
/// native threads than typing does.
export function recheckAll(view: EditorView): void {
  checkers.get(view)?.recheckAll();
}
