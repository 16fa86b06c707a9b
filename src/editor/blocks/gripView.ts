/// The grip beside a figure, table, table float, displayed formula or
/// program under the pointer: a click selects the block, a drag carries it
/// to another place between blocks (a ghost follows the pointer, a drop
/// line shows where it lands, the pane scrolls near its edges) and drops it
/// there in one change; the blocks that shift glide to their new places.
/// Our own pointer handling: the browser's drag and drop is never used.
import { Plugin, PluginKey, NodeSelection, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { edgeBand, edgeScrollStep } from "../caret/scrollRules";
import { visibleBand } from "../caret/selectionDrag";
import { readSetting } from "../document/settings";
import { t } from "../language/uiLanguage";
import {
  carryThreshold, carryTransaction, dropLineTop, glidingOf, gripBlockAt, gripHideMs, gripPlace, gripSide, landingAt,
  type DrawnBlock,
} from "./carryRules";

/// The carried block and the blocks gliding, drawn by decorations: the
/// editor reads back any class set on its blocks' elements by hand.
interface GripState {
  carried: number | null;
  gliding: readonly number[];
}
type GripMeta = { carried: number | null } | { gliding: readonly number[] };

export const blockGripKey = new PluginKey<GripState>("tessarel-block-grip");

const gripLabel = () => t("Drag to move · click to select");

interface Carry {
  from: number;
  to: number;
  el: HTMLElement;
  grab: { dx: number; dy: number };
  start: { x: number; y: number };
  pointer: { x: number; y: number };
  pointerId: number;
  carrying: boolean;
  landing: number | null;
  ghost: HTMLElement | null;
  line: HTMLElement | null;
  frame: number;
}

function cssTime(el: Element, name: string, fallback: number): number {
  const v = getComputedStyle(el).getPropertyValue(name).trim();
  if (!v) return fallback;
  const n = parseFloat(v);
  if (!Number.isFinite(n)) return fallback;
  return v.endsWith("ms") ? n : v.endsWith("s") ? n * 1000 : n;
}

class GripView {
  private readonly grip: HTMLButtonElement;
  private readonly doc: Document;
  private readonly win: Window;
  private target: { pos: number; el: HTMLElement } | null = null;
  private hideTimer = 0;
  private carry: Carry | null = null;

  constructor(private view: EditorView) {
    this.doc = view.dom.ownerDocument;
    this.win = this.doc.defaultView!;
    const grip = this.doc.createElement("button");
    grip.type = "button";
    grip.className = "block-grip";
    grip.hidden = true;
    grip.tabIndex = -1;
    grip.setAttribute("aria-label", gripLabel());
    grip.title = gripLabel();
    for (let i = 0; i < 6; i++) grip.appendChild(this.doc.createElement("span")).className = "block-grip-dot";
    grip.addEventListener("pointerdown", this.press);
    grip.addEventListener("pointerenter", this.keep);
    grip.addEventListener("pointerleave", this.leave);
    grip.addEventListener("dragstart", (e) => e.preventDefault());
    this.doc.body.appendChild(grip);
    this.grip = grip;
    view.dom.addEventListener("mousemove", this.move);
    view.dom.addEventListener("mouseleave", this.leave);
    this.win.addEventListener("keydown", this.key, true);
  }

  update(view: EditorView, prev: { doc: unknown }): void {
    this.view = view;
    if (view.state.doc !== prev.doc && !this.carry) this.hide();
  }

  destroy(): void {
    this.end(false);
    this.view.dom.removeEventListener("mousemove", this.move);
    this.view.dom.removeEventListener("mouseleave", this.leave);
    this.win.removeEventListener("keydown", this.key, true);
    this.win.clearTimeout(this.hideTimer);
    this.grip.remove();
  }

  private pane(): HTMLElement {
    return (this.view.dom.closest(".editor-wrap") as HTMLElement | null) ?? this.doc.documentElement;
  }

  private readonly keep = () => this.win.clearTimeout(this.hideTimer);

  private readonly leave = () => {
    if (this.carry) return;
    this.win.clearTimeout(this.hideTimer);
    this.hideTimer = this.win.setTimeout(() => this.hide(), gripHideMs);
  };

  private hide(): void {
    this.win.clearTimeout(this.hideTimer);
    this.grip.hidden = true;
    this.target = null;
  }

  private readonly key = (e: KeyboardEvent) => {
    if (this.carry) {
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        this.end(false);
      }
      return;
    }
    this.hide();
  };

  private readonly move = (e: MouseEvent) => {
    if (this.carry || !this.view.editable || e.buttons !== 0) return;
    const found = this.view.posAtCoords({ left: e.clientX, top: e.clientY });
    const pos = found ? gripBlockAt(this.view.state.doc, found.inside) : null;
    const el = pos === null ? null : (this.view.nodeDOM(pos) as HTMLElement | null);
    if (pos === null || !el || !(el instanceof HTMLElement)) {
      if (!this.grip.hidden) this.leave();
      return;
    }
    this.win.clearTimeout(this.hideTimer);
    this.target = { pos, el };
    this.place();
  };

  /// Puts the grip beside the block under the pointer.
  private place(): void {
    if (!this.target) return;
    const { el } = this.target;
    const cs = getComputedStyle(el);
    const float = cs.float === "left" || cs.float === "right" ? cs.float : null;
    const side = gripSide(float, cs.direction === "rtl" ? "rtl" : "ltr");
    const pane = this.pane().getBoundingClientRect();
    const band = visibleBand(this.pane());
    this.grip.hidden = false;
    const size = { width: this.grip.offsetWidth || 18, height: this.grip.offsetHeight || 24 };
    const at = gripPlace({ block: el.getBoundingClientRect(), side, pane, chromeBottom: band.top, size });
    if (!at) {
      this.grip.hidden = true;
      return;
    }
    this.grip.dataset.side = side;
    this.grip.style.left = `${at.left}px`;
    this.grip.style.top = `${at.top}px`;
  }

  private readonly press = (e: PointerEvent) => {
    if (e.button !== 0 || !this.target || !this.view.editable) return;
    e.preventDefault();
    const { pos, el } = this.target;
    const node = this.view.state.doc.nodeAt(pos);
    if (!node) return;
    this.view.dispatch(this.view.state.tr.setSelection(NodeSelection.create(this.view.state.doc, pos)));
    this.view.focus();
    const box = el.getBoundingClientRect();
    this.carry = {
      from: pos, to: pos + node.nodeSize, el,
      grab: { dx: e.clientX - box.left, dy: e.clientY - box.top },
      start: { x: e.clientX, y: e.clientY }, pointer: { x: e.clientX, y: e.clientY }, pointerId: e.pointerId,
      carrying: false, landing: null, ghost: null, line: null, frame: 0,
    };
    try {
      this.grip.setPointerCapture(e.pointerId);
    } catch {
      // A pointer the browser no longer knows: the window listeners still see it.
    }
    this.win.addEventListener("pointermove", this.carryMove, true);
    this.win.addEventListener("pointerup", this.drop, true);
    this.win.addEventListener("pointercancel", this.cancel, true);
    this.win.addEventListener("blur", this.cancel);
    this.grip.addEventListener("lostpointercapture", this.lost);
  };

  private readonly lost = () => {
    // Capture is given up on every pointer up too; only a loss while the
    // button is still held ends the carrying.
    this.win.setTimeout(() => {
      if (this.carry && !this.dropping) this.end(false);
    }, 0);
  };

  private dropping = false;

  private readonly cancel = () => this.end(false);

  private readonly carryMove = (e: PointerEvent) => {
    const c = this.carry;
    if (!c || e.pointerId !== c.pointerId) return;
    c.pointer = { x: e.clientX, y: e.clientY };
    if (!c.carrying && Math.hypot(e.clientX - c.start.x, e.clientY - c.start.y) >= carryThreshold) this.startCarrying(c);
    if (c.carrying) this.follow(c);
  };

  private startCarrying(c: Carry): void {
    c.carrying = true;
    this.mark({ carried: c.from });
    this.grip.classList.add("carrying");
    this.doc.documentElement.classList.add("carrying-block");
    const box = c.el.getBoundingClientRect();
    const ghost = this.doc.createElement("div");
    ghost.className = "block-ghost";
    ghost.setAttribute("aria-hidden", "true");
    ghost.style.width = `${box.width}px`;
    ghost.style.height = `${box.height}px`;
    this.doc.body.appendChild(ghost);
    c.ghost = ghost;
    const line = this.doc.createElement("div");
    line.className = "block-drop-line";
    line.hidden = true;
    this.doc.body.appendChild(line);
    c.line = line;
    const tick = () => {
      if (this.carry !== c) return;
      this.edgeScroll(c);
      c.frame = this.win.requestAnimationFrame(tick);
    };
    c.frame = this.win.requestAnimationFrame(tick);
  }

  private edgeScroll(c: Carry): void {
    const pane = this.pane();
    const band = visibleBand(pane);
    const up = edgeScrollStep(band.top + edgeBand - c.pointer.y);
    const down = edgeScrollStep(c.pointer.y - (band.bottom - edgeBand));
    const step = down > 0 ? down : -up;
    if (step !== 0) {
      const was = pane.scrollTop;
      pane.scrollTop += step;
      if (pane.scrollTop !== was) this.follow(c);
    }
  }

  /// The drawn top-level blocks, less the carried one.
  private drawnBlocks(): DrawnBlock[] {
    const out: DrawnBlock[] = [];
    const doc = this.view.state.doc;
    let pos = 0;
    for (let i = 0; i < doc.childCount; i++) {
      const size = doc.child(i).nodeSize;
      const el = this.view.nodeDOM(pos) as HTMLElement | null;
      if (el && el instanceof HTMLElement) {
        const r = el.getBoundingClientRect();
        if (r.height > 0 || r.width > 0) out.push({ from: pos, to: pos + size, top: r.top, bottom: r.bottom });
      }
      pos += size;
    }
    return out;
  }

  private follow(c: Carry): void {
    if (c.ghost) {
      c.ghost.style.left = `${c.pointer.x - c.grab.dx}px`;
      c.ghost.style.top = `${c.pointer.y - c.grab.dy}px`;
    }
    const blocks = this.drawnBlocks();
    const doc = this.view.state.doc;
    const node = doc.nodeAt(c.from);
    const takes = (pos: number) => {
      if (!node) return false;
      const $pos = doc.resolve(pos);
      return $pos.parent.canReplaceWith($pos.index(), $pos.index(), node.type);
    };
    const others = blocks.filter((b) => b.from !== c.from);
    c.landing = landingAt(blocks, c.pointer.y, c, takes, doc.content.size);
    const line = c.line!;
    const top = c.landing === null ? null : dropLineTop(others, c.landing);
    if (top === null) {
      line.hidden = true;
      return;
    }
    const page = this.view.dom.getBoundingClientRect();
    const cs = getComputedStyle(this.view.dom);
    const zoom = this.view.dom.offsetWidth > 0 ? page.width / this.view.dom.offsetWidth : 1;
    const padLeft = (parseFloat(cs.paddingLeft) || 0) * zoom;
    const padRight = (parseFloat(cs.paddingRight) || 0) * zoom;
    line.hidden = false;
    line.style.left = `${page.left + padLeft}px`;
    line.style.width = `${page.width - padLeft - padRight}px`;
    line.style.top = `${top}px`;
  }

  private readonly drop = (e: PointerEvent) => {
    const c = this.carry;
    if (!c || e.pointerId !== c.pointerId) return;
    this.dropping = true;
    try {
      this.end(c.carrying);
    } finally {
      this.dropping = false;
    }
  };

  /// Ends the press: with `apply`, the block goes to its landing.
  private end(apply: boolean): void {
    const c = this.carry;
    if (!c) return;
    this.carry = null;
    this.win.cancelAnimationFrame(c.frame);
    this.win.removeEventListener("pointermove", this.carryMove, true);
    this.win.removeEventListener("pointerup", this.drop, true);
    this.win.removeEventListener("pointercancel", this.cancel, true);
    this.win.removeEventListener("blur", this.cancel);
    this.grip.removeEventListener("lostpointercapture", this.lost);
    try {
      if (this.grip.hasPointerCapture(c.pointerId)) this.grip.releasePointerCapture(c.pointerId);
    } catch {
      // Already released.
    }
    const ghostBox = c.ghost?.getBoundingClientRect() ?? null;
    c.ghost?.remove();
    c.line?.remove();
    if (c.carrying) this.mark({ carried: null });
    this.grip.classList.remove("carrying");
    this.doc.documentElement.classList.remove("carrying-block");
    if (!apply || c.landing === null) return;
    const state = this.view.state;
    const node = state.doc.nodeAt(c.from);
    if (!node) return;
    const tr = carryTransaction(state.tr, c.from, c.to, c.landing);
    if (!tr) return;
    const at = tr.mapping.map(c.landing, -1);
    const placed = tr.doc.nodeAt(at)?.type === node.type ? at : tr.doc.resolve(tr.mapping.map(c.landing)).pos;
    tr.setSelection(NodeSelection.create(tr.doc, placed));
    const before = this.topLevelTops();
    this.view.dispatch(tr.scrollIntoView());
    this.hide();
    this.glide(before, placed, ghostBox);
  }

  private topLevelTops(): Map<Element, number> {
    const out = new Map<Element, number>();
    for (const el of Array.from(this.view.dom.children)) out.set(el, el.getBoundingClientRect().top);
    return out;
  }

  /// Blocks that moved glide from where they stood; the moved one from the ghost.
  private glide(before: Map<Element, number>, placed: number, ghost: DOMRect | null): void {
    const moved: { el: HTMLElement; dy: number }[] = [];
    const movedEl = this.view.nodeDOM(placed) as HTMLElement | null;
    for (const el of Array.from(this.view.dom.children)) {
      if (!(el instanceof HTMLElement)) continue;
      const now = el.getBoundingClientRect().top;
      if (el === movedEl && ghost) moved.push({ el, dy: now - ghost.top });
      else if (before.has(el)) moved.push({ el, dy: now - before.get(el)! });
    }
    const reduced = this.win.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
    const columns = Number(readSetting(this.view.state.doc.attrs, "columns")) || 1;
    const view = this.view.dom.getBoundingClientRect();
    const visible = moved.filter(({ el }) => {
      const r = el.getBoundingClientRect();
      return r.bottom >= Math.min(view.top, 0) - 1000 && r.top <= this.win.innerHeight + 1000;
    });
    const gliding = glidingOf(visible, { reducedMotion: reduced, columns });
    if (gliding.length === 0) return;
    const duration = cssTime(this.view.dom, "--dur-base", 220);
    const easing = getComputedStyle(this.view.dom).getPropertyValue("--ease-move").trim() || "cubic-bezier(0.2, 0, 0, 1)";
    const at = new Map<Node, number>();
    this.view.state.doc.forEach((_, pos) => {
      const dom = this.view.nodeDOM(pos);
      if (dom) at.set(dom, pos);
    });
    const positions: number[] = [];
    for (const { el, dy } of gliding) {
      const pos = at.get(el);
      if (pos !== undefined) positions.push(pos);
      el.animate?.([{ position: "relative", top: `${-dy}px` }, { position: "relative", top: "0px" }], { duration, easing });
    }
    this.mark({ gliding: positions });
    this.win.setTimeout(() => this.mark({ gliding: [] }), duration + 40);
  }

  /// Sets what the decorations draw, outside the history.
  private mark(meta: GripMeta): void {
    if (!this.view.dom.isConnected) return;
    this.view.dispatch(this.view.state.tr.setMeta(blockGripKey, meta).setMeta("addToHistory", false));
  }
}

const mapPos = (pos: number, tr: Transaction): number | null => {
  const r = tr.mapping.mapResult(pos, 1);
  return r.deleted ? null : r.pos;
};

export function blockGripPlugin(): Plugin<GripState> {
  return new Plugin<GripState>({
    key: blockGripKey,
    state: {
      init: () => ({ carried: null, gliding: [] }),
      apply(tr, old): GripState {
        const meta = tr.getMeta(blockGripKey) as GripMeta | undefined;
        let next = old;
        if (tr.docChanged) {
          next = {
            carried: next.carried === null ? null : mapPos(next.carried, tr),
            gliding: next.gliding.map((p) => mapPos(p, tr)).filter((p): p is number => p !== null),
          };
        }
        if (meta && "carried" in meta) next = { ...next, carried: meta.carried };
        if (meta && "gliding" in meta) next = { ...next, gliding: meta.gliding };
        return next;
      },
    },
    props: {
      decorations(state) {
        const s = blockGripKey.getState(state);
        if (!s || (s.carried === null && s.gliding.length === 0)) return DecorationSet.empty;
        const out: Decoration[] = [];
        const add = (pos: number, cls: string) => {
          const node = state.doc.nodeAt(pos);
          if (node) out.push(Decoration.node(pos, pos + node.nodeSize, { class: cls }));
        };
        if (s.carried !== null) add(s.carried, "being-carried");
        for (const p of s.gliding) add(p, "block-gliding");
        return DecorationSet.create(state.doc, out);
      },
    },
    view: (view) => new GripView(view),
  });
}
