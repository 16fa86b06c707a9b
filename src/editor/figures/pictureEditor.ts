/// The picture editor: a dialog over the window that crops, turns and
/// mirrors a figure's picture without changing the stored picture. It
/// works on a copy of the figure's edit (or the whole picture) and writes
/// the normalised edit, with the picture's own ratio, on "Apply" or Enter.
import type { EditorView } from "prosemirror-view";
import {
  flipEdit, mirrorEdit, movedCrop, normaliseFigureEdit, nudgedCrop, resizedCrop, rotateLeft, rotateRight, shapedCrop,
  turnedAspect, wholeCrop, type CropGrip, type FigureEdit,
} from "../document/figureEdit";
import { t, textKey } from "../language/uiLanguage";
import { setFigureAttr } from "./figureCommands";

/// The picture editor's texts, as keys of the interface language.
export const editorTexts = Object.freeze({
  title: textKey("Edit picture"),
  rotateLeft: textKey("Rotate left"),
  rotateRight: textKey("Rotate right"),
  mirror: textKey("Mirror"),
  flip: textKey("Flip"),
  shape: textKey("Shape"),
  any: textKey("Any"),
  original: textKey("Original"),
  square: textKey("Square"),
  kept: textKey("The part kept"),
  reset: textKey("Reset"),
  cancel: textKey("Cancel"),
  apply: textKey("Apply"),
});

/// The shapes offered, by name: a drawn width ÷ height, or the picture's
/// own ("original"), or none ("any").
export type ShapeName = "any" | "original" | "square" | "4:3" | "16:9";
const shapes: readonly { name: ShapeName; label: () => string }[] = [
  { name: "any", label: () => t(editorTexts.any) },
  { name: "original", label: () => t(editorTexts.original) },
  { name: "square", label: () => t(editorTexts.square) },
  { name: "4:3", label: () => "4:3" },
  { name: "16:9", label: () => "16:9" },
];

/// The drawn width ÷ height a shape asks for; null for "Any".
export function shapeAspect(shape: ShapeName, ratio: number): number | null {
  switch (shape) {
    case "original": return ratio;
    case "square": return 1;
    case "4:3": return 4 / 3;
    case "16:9": return 16 / 9;
    default: return null;
  }
}

/// The stage's size in pixels for a turned aspect and a window width.
export function stageSize(turned: number, windowWidth: number): { width: number; height: number } {
  const width = Math.round(Math.min(520, windowWidth - 120, 360 * turned));
  return { width, height: width / turned };
}

const grips: readonly CropGrip[] = ["nw", "n", "ne", "e", "se", "s", "sw", "w"];
const corners: ReadonlySet<CropGrip> = new Set(["nw", "ne", "se", "sw"]);

let open: HTMLElement | null = null;

/// Opens the picture editor for the figure at `pos`; one at a time.
export function openPictureEditor(view: EditorView, pos: number): void {
  const node = view.state.doc.nodeAt(pos);
  if (!node || node.type.name !== "figure" || open) return;
  const doc = view.dom.ownerDocument;
  const win = doc.defaultView!;
  const start = normaliseFigureEdit(node.attrs.edit);
  let edit: FigureEdit = start ? { ...start, crop: { ...start.crop } } : { turn: 0, mirror: false, ratio: 1, crop: { ...wholeCrop } };
  let shape: ShapeName = "any";

  const el = (tag: string, cls: string, text?: string) => {
    const e = doc.createElement(tag);
    e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  const backdrop = el("div", "picture-editor-backdrop");
  const card = el("div", "picture-editor");
  card.setAttribute("role", "dialog");
  card.setAttribute("aria-label", t(editorTexts.title));
  card.tabIndex = -1;
  const tools = el("div", "picture-editor-tools");
  const button = (label: string | (() => string), cls: string, run: () => void) => {
    const b = el("button", `ui-btn ${cls}`, typeof label === "string" ? t(label) : label()) as HTMLButtonElement;
    b.type = "button";
    b.addEventListener("click", run);
    return b;
  };
  const stage = el("div", "picture-editor-stage");
  const turned = el("div", "picture-editor-picture");
  const img = doc.createElement("img");
  img.src = String(node.attrs.src);
  img.draggable = false;
  turned.append(img);
  const crop = el("div", "picture-editor-crop");
  crop.setAttribute("aria-label", t(editorTexts.kept));
  crop.title = t(editorTexts.kept);
  const gripEls = new Map<CropGrip, HTMLElement>();
  for (const g of grips) {
    const e = el("div", `picture-editor-grip ${g}`);
    e.dataset.grip = g;
    gripEls.set(g, e);
    crop.append(e);
  }
  stage.append(turned, crop);
  const shapeRow = el("div", "picture-editor-shapes");
  shapeRow.append(el("span", "picture-editor-shape-label", t(editorTexts.shape)));
  const shapeButtons = new Map<ShapeName, HTMLButtonElement>();
  for (const s of shapes) {
    const b = button(s.label, "picture-editor-shape", () => {
      shape = s.name;
      applyShape();
      draw();
    });
    b.dataset.shape = s.name;
    shapeButtons.set(s.name, b);
    shapeRow.append(b);
  }
  const turn = (f: (e: FigureEdit) => FigureEdit) => () => {
    edit = f(edit);
    applyShape();
    draw();
  };
  tools.append(
    button(editorTexts.rotateLeft, "rotate-left", turn(rotateLeft)),
    button(editorTexts.rotateRight, "rotate-right", turn(rotateRight)),
    button(editorTexts.mirror, "mirror", turn(mirrorEdit)),
    button(editorTexts.flip, "flip", turn(flipEdit)),
  );
  const actions = el("div", "picture-editor-actions");
  const reset = button(editorTexts.reset, "reset", () => {
    edit = { turn: 0, mirror: false, ratio: edit.ratio, crop: { ...wholeCrop } };
    shape = "any";
    draw();
  });
  const close = () => {
    backdrop.remove();
    win.removeEventListener("resize", draw);
    open = null;
    view.focus();
  };
  const apply = () => {
    const normal = normaliseFigureEdit(edit);
    close();
    setFigureAttr("edit", normal)(view.state, view.dispatch);
  };
  actions.append(reset, button(editorTexts.cancel, "cancel", close), button(editorTexts.apply, "apply primary", apply));
  card.append(tools, stage, shapeRow, actions);
  backdrop.append(card);

  function applyShape(): void {
    const aspect = shapeAspect(shape, edit.ratio);
    if (aspect !== null) edit = { ...edit, crop: shapedCrop(edit.crop, aspect, turnedAspect(edit)) };
  }

  // The shape as a crop's width ÷ height in fractions of the picture.
  const fractionShape = () => {
    const aspect = shapeAspect(shape, edit.ratio);
    return aspect === null ? undefined : aspect / turnedAspect(edit);
  };

  function draw(): void {
    const a = turnedAspect(edit);
    const { width, height } = stageSize(a, win.innerWidth);
    stage.style.width = `${width}px`;
    stage.style.height = `${height}px`;
    const odd = edit.turn % 2 === 1;
    img.style.width = odd ? `${height}px` : `${width}px`;
    img.style.height = odd ? `${width}px` : `${height}px`;
    img.style.transform = `translate(-50%, -50%) rotate(${edit.turn * 90}deg)${edit.mirror ? " scaleX(-1)" : ""}`;
    const c = edit.crop;
    Object.assign(crop.style, { left: `${c.x * 100}%`, top: `${c.y * 100}%`, width: `${c.w * 100}%`, height: `${c.h * 100}%` });
    for (const [g, e] of gripEls) e.hidden = shape !== "any" && !corners.has(g);
    for (const [name, b] of shapeButtons) b.setAttribute("aria-pressed", String(name === shape));
    (reset as HTMLButtonElement).disabled = normaliseFigureEdit(edit) === null;
    card.dataset.turn = String(edit.turn);
    card.dataset.mirror = String(edit.mirror);
    card.dataset.crop = JSON.stringify(c);
  }

  img.addEventListener("load", () => {
    if (img.naturalHeight > 0) edit = { ...edit, ratio: img.naturalWidth / img.naturalHeight };
    // Until now the stage had the stored shape: it takes the picture's own here.
    card.dataset.loaded = "true";
    applyShape();
    draw();
  });

  // Dragging inside the crop moves it; dragging a grip resizes it.
  crop.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    const grip = (e.target as HTMLElement).dataset.grip as CropGrip | undefined;
    const from = { ...edit.crop };
    const box = stage.getBoundingClientRect();
    const x0 = e.clientX;
    const y0 = e.clientY;
    crop.setPointerCapture?.(e.pointerId);
    const move = (ev: PointerEvent) => {
      const dx = (ev.clientX - x0) / box.width;
      const dy = (ev.clientY - y0) / box.height;
      edit = { ...edit, crop: grip ? resizedCrop(from, grip, dx, dy, fractionShape()) : movedCrop(from, dx, dy) };
      draw();
    };
    const up = () => {
      crop.removeEventListener("pointermove", move);
      crop.removeEventListener("pointerup", up);
      crop.removeEventListener("pointercancel", up);
    };
    crop.addEventListener("pointermove", move);
    crop.addEventListener("pointerup", up);
    crop.addEventListener("pointercancel", up);
  });

  card.addEventListener("keydown", (e) => {
    const moved = nudgedCrop(edit.crop, e.key, e.shiftKey);
    if (moved) {
      e.preventDefault();
      edit = { ...edit, crop: moved };
      draw();
    } else if (e.key === "Enter" && !(e.target instanceof HTMLButtonElement)) {
      e.preventDefault();
      apply();
    } else if (e.key === "Escape") {
      e.preventDefault();
      close();
    }
    e.stopPropagation();
  });
  backdrop.addEventListener("pointerdown", (e) => {
    if (e.target === backdrop) close();
  });
  win.addEventListener("resize", draw);
  open = backdrop;
  doc.body.append(backdrop);
  draw();
  card.focus();
}
