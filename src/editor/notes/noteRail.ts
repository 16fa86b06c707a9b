/// The rails beside the page where the notes' cards stand, and the plugin
/// (`note-rail`) that draws them: one layout of every card per animation
/// frame, brackets and curves joining each card to what it refers to, the
/// tucked form (markers) when the pane leaves too little room beside the
/// page, the lit note, dragging a card to a side or over the page, and
/// resizing a card over the page. In free writing the cards stand in the text.
import { Plugin, PluginKey, type EditorState, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";
import { namedView } from "../document/nodeViewRegistry";
import { NoteCardView } from "./noteCardView";
import { noteKey, noteRailKey, pagesPassPending, rails, railsChanged, type NoteRailState } from "./noteRailState";
import { differingRange } from "../document/changeTouches";
import { InsetView } from "../insets/insetView";
import {
  cardGap, defaultSide, holdsNotes, noteLabel, notesOf, overWidthLeast, overWidthMost, railRoom, readNoteSide, stackCards, widthOf,
  type NoteAnchor, type PlacedNote,
} from "./noteModel";
import { leaveNote, noteAround, selectNoteBeside, setNoteAttrs } from "./noteCommands";
import { noteIdsIn, renewPastedIds, strayReferences } from "./noteIds";

/// How long a note stays lit after the pointer leaves it, in milliseconds.
const unlightMs = 450;
/// How far the pointer moves before a press on a card's head carries it.
const dragStart = 4;
/// An offset from the anchor under this (pixels at zoom 1) counts as none.
const leastOffset = 6;

interface Placed {
  note: PlacedNote;
  card: NoteCardView;
  key: string;
  side: "left" | "right" | "over";
  top: number; // anchor box, screen px relative to the page's top
  bottom: number;
  x: number; // the anchor's near edge on its side, relative to the page's left
  height: number;
  width: number;
}

/// Draws the rails of one editor view.
class NoteRail {
  private frameId: number | null = null;
  // Waiting for the pass of the view's pages in the coming frame, to lay
  // the cards out after it.
  private afterPass = false;
  // What the layout asked for needs: "all" for anything, "moved" when only
  // a change of the pages could have moved a card (an edit inside one
  // block that holds nothing of a note), which a pass that found that
  // block's height kept rules out.
  private needs: "all" | "moved" | null = null;
  // Asked for, and deciding at the end of the update how to wait.
  private deciding = false;
  private destroyed = false;
  private readonly layer: SVGSVGElement;
  private readonly observer: ResizeObserver | null;
  private unlight: ReturnType<typeof setTimeout> | null = null;
  private drag: { card: NoteCardView; x: number; y: number; moved: boolean; left: number; top: number; pointer: number; resize: boolean; width: number } | null = null;
  private stop: (() => void)[] = [];
  private lastRails = "";
  private drawing = "";

  constructor(private view: EditorView) {
    const doc = view.dom.ownerDocument;
    this.layer = doc.createElementNS("http://www.w3.org/2000/svg", "svg");
    this.layer.classList.add("note-rail-layer");
    this.layer.setAttribute("aria-hidden", "true");
    const win = doc.defaultView;
    this.observer = win && "ResizeObserver" in win ? new win.ResizeObserver(() => this.ask()) : null;
    const on = <K extends keyof WindowEventMap>(el: HTMLElement | Window, type: K | "tessarel-notes-side", fn: (e: WindowEventMap[K]) => void) => {
      el.addEventListener(type, fn as EventListener);
      this.stop.push(() => el.removeEventListener(type, fn as EventListener));
    };
    on(view.dom as HTMLElement, "pointerdown", (e) => this.pointerDown(e));
    on(view.dom as HTMLElement, "pointerover", (e) => this.pointerOver(e));
    if (win) {
      on(win, "pointermove", (e) => this.pointerMove(e as PointerEvent));
      on(win, "pointerup", (e) => this.pointerUp(e as PointerEvent));
      on(win, "keydown", (e) => {
        if ((e as KeyboardEvent).key === "Escape" && this.drag) {
          e.preventDefault();
          e.stopPropagation();
          this.cancelDrag();
        }
      });
      on(win, "storage", () => this.ask());
      on(win, "tessarel-notes-side", () => this.ask());
    }
    this.ask();
  }

  ask(needs: "all" | "moved" = "all"): void {
    this.needs = this.needs === "all" || needs === "all" ? "all" : "moved";
    if (this.frameId !== null || this.afterPass || this.deciding || this.destroyed) return;
    // Whether the pages will pass in the coming frame is known once the
    // whole update is through: their plugin comes after this one.
    this.deciding = true;
    queueMicrotask(() => {
      this.deciding = false;
      const win = this.view.dom.ownerDocument.defaultView;
      if (this.frameId !== null || this.afterPass || this.destroyed || !win) return;
      if (pagesPassPending(this.view)) {
        this.afterPass = true;
        return;
      }
      this.frameId = win.requestAnimationFrame(() => {
        this.frameId = null;
        this.run(false);
      });
    });
  }

  /// Told after the frame of a pass of the pages (see `pagesPassed`).
  passed(kept: boolean): void {
    if (!this.afterPass) return;
    this.afterPass = false;
    this.run(kept);
  }

  private run(kept: boolean): void {
    const needs = this.needs;
    this.needs = null;
    if (needs === "moved" && kept) return;
    this.layout();
  }

  private cards(): Map<Element, NoteCardView> {
    return cardViews.get(this.view) ?? new Map();
  }

  private frame(): HTMLElement | null {
    const f = this.view.dom.parentElement;
    return f?.classList.contains("page-frame") ? f : null;
  }

  /// Lays out every card: all reads first, then all writes.
  layout(): void {
    const view = this.view;
    const page = view.dom as HTMLElement;
    const frame = this.frame();
    const cards = this.cards();
    if (frame && this.layer.parentElement !== frame) {
      frame.append(this.layer);
      this.observer?.observe(frame);
      const wrap = frame.closest(".editor-wrap");
      if (wrap) {
        this.observer?.observe(wrap);
        // Blocks drawn again as they come near the view show their words' true places.
        const onScroll = () => this.ask();
        wrap.addEventListener("scroll", onScroll, { passive: true });
        this.stop.push(() => wrap.removeEventListener("scroll", onScroll));
      }
    }
    const free = page.classList.contains("free-writing") || !frame;
    const notes = notesOf(view.state.doc).filter((n) => n.node.attrs.kind !== "greyed");
    // A document without notes costs no reading of the page, once its rails are gone.
    if (notes.length === 0 && !page.dataset.rails && this.drawing === "") return;
    const placed: Placed[] = [];
    const pageBox = page.getBoundingClientRect();
    const zoom = page.offsetWidth > 0 ? pageBox.width / page.offsetWidth || 1 : 1;
    const rtl = getComputedStyle(page).direction === "rtl";
    const setting = readNoteSide(safeStorage());
    const byDefault = defaultSide(setting, rtl);
    const state = noteRailKey.getState(view.state) ?? { lit: null, floated: null };
    this.spans = new Map();
    for (const el of page.querySelectorAll<HTMLElement>("span[data-noted]")) {
      const id = el.dataset.noted!;
      const list = this.spans.get(id);
      if (list) list.push(el);
      else this.spans.set(id, [el]);
    }
    for (const n of notes) {
      const dom = view.nodeDOM(n.pos);
      const card = dom ? cards.get(dom as Element) : undefined;
      if (!card) continue;
      card.setLabel(noteLabel(n.anchor));
      if (free) continue;
      const own = n.node.attrs.side as string | null;
      const side = own === "left" || own === "right" || own === "over" ? own : byDefault;
      const box = this.anchorBox({ ...n.anchor, id: n.node.attrs.id ?? undefined }, card);
      const ltrSide = side === "left";
      placed.push({
        note: n, card, key: noteKey(n.node, n.pos), side,
        top: box.top - pageBox.top, bottom: box.bottom - pageBox.top,
        x: (ltrSide ? box.left : box.right) - pageBox.left,
        height: card.card.offsetHeight || (n.node.attrs.open ? 80 : 24), width: card.card.offsetWidth,
      });
    }
    const wrap = frame?.closest(".editor-wrap") as HTMLElement | null;
    const wrapBox = wrap?.getBoundingClientRect() ?? null;
    const frameBox = frame?.getBoundingClientRect() ?? null;
    const paneWidth = wrap?.clientWidth ?? 0;
    const pageOffsetW = page.offsetWidth;
    // Writes from here on; each only when it changes something, since a
    // write to the page's own attributes is a change the view and the
    // pages look at.
    if (free) {
      for (const c of cards.values()) {
        if (c.card.hasAttribute("style")) c.card.removeAttribute("style");
        if (c.marker.hasAttribute("style")) c.marker.removeAttribute("style");
      }
      setData(page, "rails", null);
      setData(page, "railsTucked", null);
      this.layer.replaceChildren();
      this.drawing = "";
      if (this.lastRails !== "" && this.lastRails !== "free") railsChanged(this.view);
      this.lastRails = "free";
      return;
    }
    const used = new Set(placed.filter((p) => p.side !== "over").map((p) => p.side));
    const railsName = (used.has("left") ? "l" : "") + (used.has("right") ? "r" : "");
    const pageW = pageOffsetW * zoom;
    const room = railRoom(wrap ? paneWidth : pageW, pageW, used.size);
    const tucked = room === null;
    const roomPx = room ?? 0;
    setData(page, "rails", railsName || null);
    setData(page, "railsTucked", tucked ? "true" : null);
    const sheetX = used.has("left") ? roomPx : 0;
    setStyle(page, "--rail-room", `${roomPx}px`);
    setStyle(page, "--rail-card", `${tucked ? 280 : roomPx - cardGap}px`);
    setStyle(page, "--sheet-w", `${pageW}px`);
    setStyle(page, "--frame-w", `${pageW + roomPx * used.size}px`);
    setStyle(page, "--sheet-x", `${sheetX}px`);
    const railsKey = `${railsName}:${roomPx}`;
    if (railsKey !== this.lastRails) {
      const first = this.lastRails === "";
      this.lastRails = railsKey;
      toggle(frame!, "rails-moving", performance.now() > 1500);
      // A fitted zoom leaves room for the rails in use; it is fitted anew.
      if (!first || railsName) railsChanged(this.view);
    }
    placed.sort((a, b) => a.top - b.top);
    const inRail = placed.filter((p) => p.side !== "over");
    const tops = stackCards(inRail.map((p) => ({
      side: p.side as "left" | "right",
      anchorTop: p.top,
      offset: (Number(p.note.node.attrs.dy) || 0) * zoom,
      height: tucked ? 0 : p.height,
    })));
    const paths: string[] = [];
    const lines: { d: string; active: boolean }[] = [];
    const cardW = tucked ? 280 : roomPx - cardGap;
    // A card held by the pointer (carried or resized) stays where the hand
    // puts it: a layout meanwhile (its actions folding as the pointer leaves
    // it, a scroll) would put it back by its stored place and width, and the
    // drop would then read those.
    const held = this.drag?.card ?? null;
    inRail.forEach((p, i) => {
      const left = p.side === "left" ? -(cardGap + cardW) : pageW + cardGap;
      const top = tops[i];
      const folded = !p.note.node.attrs.open;
      const floated = tucked && state.floated === p.key;
      const bracketX = p.side === "left" ? p.x - 10 : p.x + 10;
      if (tucked) {
        toggle(p.card.dom, "floating", floated);
        toggle(p.card.dom, "tucked", true);
        place(p.card.marker, (bracketX + (p.side === "left" ? -22 : 4)) / zoom, p.top / zoom, zoom);
        if (floated && wrapBox) {
          // Near its bracket, over the page, kept 12 pixels inside the pane.
          const w = Math.min(280, wrapBox.width - 24);
          let x = p.side === "left" ? bracketX + 12 : bracketX - 12 - w;
          x = Math.max(wrapBox.left + 12 - pageBox.left, Math.min(wrapBox.right - 12 - w - pageBox.left, x));
          let y = p.top;
          y = Math.max(wrapBox.top + 12 - pageBox.top, Math.min(wrapBox.bottom - 12 - p.height - pageBox.top, y));
          if (p.card !== held) place(p.card.card, x / zoom, y / zoom, zoom, w);
        }
      } else {
        toggle(p.card.dom, "tucked", false);
        toggle(p.card.dom, "floating", false);
        if (folded) place(p.card.marker, left / zoom + (p.side === "left" ? cardW - 28 : 0) / zoom, top / zoom, zoom);
        else if (p.card !== held) place(p.card.card, left / zoom, top / zoom, zoom, cardW);
      }
      const active = state.lit === p.key;
      lines.push({ d: bracket(p, bracketX), active });
      if (!tucked && !folded) {
        const nearX = p.side === "left" ? left + cardW : left;
        const y1 = p.top + 2;
        const y2 = top + 14;
        const mx = (bracketX + nearX) / 2;
        lines.push({ d: `M${bracketX},${y1} C${mx},${y1} ${mx},${y2} ${nearX},${y2}`, active });
      }
    });
    for (const p of placed.filter((q) => q.side === "over")) {
      const w = widthOf(p.note.node.attrs.w, true) * zoom;
      let x = (Number(p.note.node.attrs.dx) || 0) * zoom;
      let y = p.top - 10 + (Number(p.note.node.attrs.dy) || 0) * zoom;
      x = Math.max(8, Math.min(pageW - 8 - w, x));
      y = Math.max(8, Math.min(pageBox.height - 8 - p.height, y));
      toggle(p.card.dom, "tucked", false);
      toggle(p.card.dom, "floating", false);
      if (p.card !== held) place(p.card.card, x / zoom, y / zoom, zoom, w / zoom * zoom);
      if (!p.note.node.attrs.open) place(p.card.marker, x / zoom, y / zoom, zoom);
    }
    void paths;
    // Brackets and curves, in the frame's own pixels, drawn again only when they moved.
    const dx = pageBox.left - frameBox!.left;
    const dy = pageBox.top - frameBox!.top;
    const drawing = `${frameBox!.width}x${frameBox!.height}@${dx},${dy}|${lines.map((l) => (l.active ? "*" : "") + l.d).join("|")}`;
    if (drawing === this.drawing) return;
    // With nothing drawn the rail is as if it had never drawn.
    this.drawing = lines.length ? drawing : "";
    this.layer.setAttribute("width", String(frameBox!.width));
    this.layer.setAttribute("height", String(frameBox!.height));
    const doc = page.ownerDocument;
    const drawn = lines.map((l) => {
      const path = doc.createElementNS("http://www.w3.org/2000/svg", "path");
      path.setAttribute("d", l.d);
      path.setAttribute("transform", `translate(${dx},${dy})`);
      path.classList.add("note-line");
      if (l.active) path.classList.add("active");
      return path;
    });
    this.layer.replaceChildren(...drawn);
  }

  /// The screen box of what a note refers to.
  /// The spans of the marked words of each note id, gathered once per layout.
  private spans: Map<string, HTMLElement[]> | null = null;

  private anchorBox(anchor: NoteAnchor & { id?: string }, card: NoteCardView): { top: number; bottom: number; left: number; right: number } {
    const view = this.view;
    try {
      // A block whose drawing the browser skips (far from the view) keeps
      // its size: its box stands in for the words and points inside it, so
      // that reading them does not draw it again.
      const at = anchor.kind === "block" ? null : anchor.from;
      if (at !== null) {
        const $at = view.state.doc.resolve(at);
        const top = $at.depth > 0 ? view.nodeDOM($at.before(1)) : null;
        if (top instanceof HTMLElement && top.style.getPropertyValue("content-visibility") !== "") {
          const r = top.getBoundingClientRect();
          return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
        }
      }
      const spans = anchor.kind === "words" && anchor.id ? this.spans?.get(anchor.id) : undefined;
      if (spans) {
        // The marked words' own spans: cheaper to read than positions.
        const first = spans[0].getClientRects()[0];
        const lastRects = spans[spans.length - 1].getClientRects();
        const last = lastRects[lastRects.length - 1];
        const block = spans[0].closest(".doc-p, p, h1, h2, h3, h4, h5, h6, li, dd, dt, td, th");
        const tb = block?.getBoundingClientRect();
        if (first && last) return { top: first.top, bottom: Math.max(first.bottom, last.bottom), left: tb ? tb.left : first.left, right: tb ? tb.right : last.right };
      }
      if (anchor.kind === "words") {
        const a = view.coordsAtPos(anchor.from, 1);
        const b = view.coordsAtPos(anchor.to, -1);
        const text = (view.nodeDOM(anchor.from) as Node | null)?.parentElement?.closest("p,h1,h2,h3,h4,h5,h6,li,div") ?? null;
        const tb = text?.getBoundingClientRect();
        return { top: a.top, bottom: Math.max(a.bottom, b.bottom), left: tb ? tb.left : Math.min(a.left, b.left), right: tb ? tb.right : Math.max(a.right, b.right) };
      }
      if (anchor.kind === "point") {
        const a = view.coordsAtPos(anchor.from, 1);
        return { top: a.top, bottom: a.bottom, left: a.left, right: a.right };
      }
      if (anchor.from !== null) {
        const el = view.nodeDOM(anchor.from);
        if (el instanceof HTMLElement) return el.getBoundingClientRect();
      }
    } catch {
      // A position not drawn yet: the note's own place stands in.
    }
    return card.dom.getBoundingClientRect();
  }

  private cardOf(target: EventTarget | null): NoteCardView | null {
    const el = target instanceof Element ? target.closest(".note-anchor") : null;
    return el ? this.cards().get(el) ?? null : null;
  }

  private pointerOver(e: PointerEvent): void {
    const target = e.target as Element | null;
    const card = this.cardOf(target);
    let key: string | null = null;
    if (card) {
      const pos = card.position();
      if (pos !== undefined) key = noteKey(card.note, pos);
    } else {
      const noted = target?.closest?.("[data-noted]") as HTMLElement | null;
      const point = target?.closest?.(".note-point") as HTMLElement | null;
      key = noted?.dataset.noted ?? point?.dataset.note ?? null;
    }
    if (this.unlight) clearTimeout(this.unlight);
    this.unlight = null;
    const lit = noteRailKey.getState(this.view.state)?.lit ?? null;
    if (key && key !== lit) this.view.dispatch(this.view.state.tr.setMeta(noteRailKey, { lit: key }));
    else if (!key && lit && noteAround(this.view.state) === null) {
      this.unlight = setTimeout(() => {
        this.unlight = null;
        if (noteRailKey.getState(this.view.state)?.lit) this.view.dispatch(this.view.state.tr.setMeta(noteRailKey, { lit: null }));
      }, unlightMs);
    }
  }

  private pointerDown(e: PointerEvent): void {
    if (e.button !== 0) return;
    const target = e.target as Element;
    const card = this.cardOf(target);
    if (!card || target.closest("button")) return;
    const resize = !!target.closest(".note-resize");
    if (!resize && !target.closest(".note-head")) return;
    e.preventDefault();
    this.drag = { card, x: e.clientX, y: e.clientY, moved: false, left: parseFloat(card.card.style.left) || 0, top: parseFloat(card.card.style.top) || 0, pointer: e.pointerId, resize, width: card.card.offsetWidth };
  }

  private pointerMove(e: PointerEvent): void {
    const d = this.drag;
    if (!d || e.pointerId !== d.pointer) return;
    const mx = e.clientX - d.x;
    const my = e.clientY - d.y;
    if (!d.moved && Math.hypot(mx, my) < dragStart) return;
    d.moved = true;
    const page = this.view.dom as HTMLElement;
    const zoom = page.getBoundingClientRect().width / (page.offsetWidth || 1) || 1;
    if (d.resize) {
      const w = Math.max(overWidthLeast, Math.min(overWidthMost, d.width + mx));
      d.card.card.style.width = `${w}px`;
      return;
    }
    d.card.card.classList.add("carried");
    d.card.card.style.left = `${d.left + mx / zoom}px`;
    d.card.card.style.top = `${d.top + my / zoom}px`;
    const box = page.getBoundingClientRect();
    d.card.card.classList.toggle("over-page", e.clientX >= box.left && e.clientX <= box.right);
  }

  private pointerUp(e: PointerEvent): void {
    const d = this.drag;
    if (!d || e.pointerId !== d.pointer) return;
    this.drag = null;
    d.card.card.classList.remove("carried");
    // Laid out again from what the drop stores: layouts left the card alone while it was held.
    this.ask();
    const pos = d.card.position();
    if (!d.moved || pos === undefined) return;
    const view = this.view;
    const page = view.dom as HTMLElement;
    const box = page.getBoundingClientRect();
    const zoom = box.width / (page.offsetWidth || 1) || 1;
    const node = d.card.note;
    if (d.resize) {
      setNoteAttrs(pos, { w: Math.round(d.card.card.offsetWidth) })(view.state, view.dispatch);
      return;
    }
    const cardBox = d.card.card.getBoundingClientRect();
    const anchorTop = this.anchorBox(notesOf(view.state.doc).find((n) => n.pos === pos)?.anchor ?? { kind: "block", from: null, block: null }, d.card).top;
    const offset = Math.round((cardBox.top - (anchorTop - 10)) / zoom);
    if (e.clientX >= box.left && e.clientX <= box.right) {
      setNoteAttrs(pos, { side: "over", dx: Math.round((cardBox.left - box.left) / zoom), dy: offset })(view.state, view.dispatch);
      return;
    }
    const side = e.clientX < box.left ? "left" : "right";
    const byDefault = defaultSide(readNoteSide(safeStorage()), getComputedStyle(page).direction === "rtl");
    const newSide = side === byDefault && !node.attrs.side ? null : side;
    // Beside the page the offset is what the stacking would not give by itself.
    const rest = Math.abs(offset) < leastOffset ? null : offset;
    setNoteAttrs(pos, { side: newSide, dy: rest, dx: null })(view.state, view.dispatch);
  }

  private cancelDrag(): void {
    const d = this.drag;
    this.drag = null;
    if (!d) return;
    d.card.card.classList.remove("carried");
    this.ask();
  }

  destroy(): void {
    const win = this.view.dom.ownerDocument.defaultView;
    if (this.frameId !== null) win?.cancelAnimationFrame(this.frameId);
    this.afterPass = false;
    this.destroyed = true;
    if (this.unlight) clearTimeout(this.unlight);
    this.observer?.disconnect();
    for (const s of this.stop) s();
    this.layer.remove();
  }
}

// The blocks the pages read through to the blocks inside them.
const weighedThrough = new Set(["bullet_list", "ordered_list", "list_item", "blockquote", "description_list", "description_item", "description_body"]);

/// Whether the change from `before` to `after` lies inside one text block
/// that holds nothing of a note before and after it: such a change moves
/// no card unless the block's height changed.
export function onlyMoves(before: EditorState, after: EditorState): boolean {
  if (before.doc === after.doc || before.doc.attrs !== after.doc.attrs) return false;
  const range = differingRange(before.doc, after.doc);
  if (!range) return false;
  // The text block, when the pages weigh it on its own: it stands in the
  // flow, in lists or quotes only. Elsewhere (a table's cell, a note's own
  // text, a caption) the pages weigh what holds it, which can keep its
  // height while the block grows and moves what follows it there (and a
  // card's text drawn anew may change the card's height).
  const inOne = (doc: PMNode, from: number, to: number): PMNode | null => {
    const a = doc.resolve(from);
    if (!a.parent.isTextblock || !a.sameParent(doc.resolve(to))) return null;
    for (let d = a.depth - 1; d > 0; d--) if (!weighedThrough.has(a.node(d).type.name)) return null;
    return a.parent;
  };
  const was = inOne(before.doc, range.from, range.toA);
  const is = inOne(after.doc, range.from, range.toB);
  return !!was && !!is && !holdsNotes(was) && !holdsNotes(is);
}

/// Web storage, or null where the page may not use it.
function safeStorage(): Storage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

/// Sets or clears a class of `el` when it differs.
function toggle(el: HTMLElement, name: string, on: boolean): void {
  if (el.classList.contains(name) !== on) el.classList.toggle(name, on);
}

/// Sets a data attribute of `el` (removes it for null) when it differs.
function setData(el: HTMLElement, name: string, value: string | null): void {
  if ((el.dataset[name] ?? null) === value) return;
  if (value === null) delete el.dataset[name];
  else el.dataset[name] = value;
}

/// Sets a style property of `el` when it differs.
function setStyle(el: HTMLElement, name: string, value: string): void {
  if (el.style.getPropertyValue(name) !== value) el.style.setProperty(name, value);
}

/// Puts `el` at (`left`, `top`) in the page's pixels, drawn at screen size
/// (`width` screen pixels when given) whatever the zoom.
function place(el: HTMLElement, left: number, top: number, zoom: number, width?: number): void {
  const s = el.style;
  const l = `${Math.round(left * 100) / 100}px`;
  const t = `${Math.round(top * 100) / 100}px`;
  if (s.left !== l) s.left = l;
  if (s.top !== t) s.top = t;
  const w = width === undefined ? "" : `${Math.round(width)}px`;
  if (s.width !== w) s.width = w;
  const tr = zoom === 1 ? "" : `scale(${1 / zoom})`;
  if (s.transform !== tr) s.transform = tr;
}

/// The bracket beside a note's anchor: 10 pixels outside its box, from its
/// top + 2 to its bottom − 2, with a 4-pixel lip toward the text.
function bracket(p: Placed, x: number): string {
  const lip = p.side === "left" ? 4 : -4;
  const y1 = p.top + 2;
  const y2 = Math.max(y1 + 4, p.bottom - 2);
  return `M${x + lip},${y1} L${x},${y1} L${x},${y2} L${x + lip},${y2}`;
}

/// The card views of each editor view, by their outer element.
const cardViews = new WeakMap<EditorView, Map<Element, NoteCardView>>();

/// The decorations of the lit note: its words, its point or its block.
function litDecorations(state: EditorState, lit: string | null): DecorationSet {
  if (!lit) return DecorationSet.empty;
  const found = notesOf(state.doc).find((n) => noteKey(n.node, n.pos) === lit);
  if (!found) return DecorationSet.empty;
  const a = found.anchor;
  if (a.kind === "words") return DecorationSet.create(state.doc, [Decoration.inline(a.from, a.to, { class: "note-target-words" })]);
  if (a.kind === "point") return DecorationSet.create(state.doc, [Decoration.node(a.from, a.from + 1, { class: "note-target-point" })]);
  if (a.from !== null && a.block) return DecorationSet.create(state.doc, [Decoration.node(a.from, a.from + a.block.nodeSize, { class: "note-target" })]);
  return DecorationSet.empty;
}

/// The notes' plugin: the cards' node view and rails, the lit note, Escape
/// and Ctrl+Enter leaving a card, Ctrl+I folding it, new ids for pasted
/// notes whose ids exist, and a deleted note's marks and point going with it.
export function noteRailPlugin(): Plugin<NoteRailState> {
  return new Plugin<NoteRailState>({
    key: noteRailKey,
    state: {
      init: () => ({ lit: null, floated: null }),
      apply(tr: Transaction, value: NoteRailState): NoteRailState {
        const meta = tr.getMeta(noteRailKey) as Partial<NoteRailState> | undefined;
        let next = meta ? { ...value, ...meta } : value;
        // A note without an id is keyed by its place, which changes moves.
        if (tr.docChanged) {
          const mapKey = (k: string | null) => (k && k.startsWith("block:") ? `block:${tr.mapping.map(Number(k.slice(6)))}` : k);
          next = { lit: mapKey(next.lit), floated: mapKey(next.floated) };
        }
        return next;
      },
    },
    appendTransaction: (trs, _old, state) => strayReferences(trs, state),
    props: {
      nodeViews: {
        note: namedView("note card", (node, view, getPos, decorations) => {
          // A note printed greyed is an inset in the text, not a card.
          if (node.attrs.kind === "greyed") return new InsetView(node, view, getPos, decorations);
          const card = new NoteCardView(node, view, getPos);
          let map = cardViews.get(view);
          if (!map) cardViews.set(view, (map = new Map()));
          map.set(card.dom, card);
          const destroy = card.destroy.bind(card);
          card.destroy = () => {
            map!.delete(card.dom);
            destroy();
          };
          return card;
        }),
      },
      transformPasted: (slice, view) => renewPastedIds(slice, view.state.doc),
      decorations: (state) => litDecorations(state, noteRailKey.getState(state)?.lit ?? null),
      handleKeyDown(view, e) {
        const plain = !e.ctrlKey && !e.metaKey && !e.altKey && !e.shiftKey;
        if (plain && (e.key === "Backspace" || e.key === "Delete") && selectNoteBeside(e.key === "Backspace" ? -1 : 1)(view.state, view.dispatch)) {
          e.preventDefault();
          return true;
        }
        const inNote = noteAround(view.state);
        if (inNote === null) return false;
        const mod = e.ctrlKey || e.metaKey;
        if (e.key === "Escape" || (e.key === "Enter" && mod)) {
          e.preventDefault();
          view.dispatch(view.state.tr.setMeta(noteRailKey, { floated: null }));
          return leaveNote(view, inNote);
        }
        if (mod && !e.shiftKey && !e.altKey && e.key.toLowerCase() === "i") {
          e.preventDefault();
          const done = setNoteAttrs(inNote, { open: false })(view.state, view.dispatch);
          leaveNote(view, inNote);
          return done;
        }
        return false;
      },
    },
    view(view) {
      const rail = new NoteRail(view);
      rails.set(view, rail);
      return {
        update: (view, prev) => rail.ask(onlyMoves(prev, view.state) ? "moved" : "all"),
        destroy: () => {
          rail.destroy();
          rails.delete(view);
        },
      };
    },
  });
}

/// @internal The ids of the notes a document holds, for tests.
export const idsOf = noteIdsIn;
