/// The drawing service as figures need it: a TikZ text compiled by the
/// native `render_tikz` with the document's preamble, into an SVG data URL
/// and its width in points. Drawings compile one at a time; a text that
/// failed once is not tried again in this run, and a missing TeX program
/// stops compiling on arrival for the rest of the run (its notice is told
/// once), since every later try would fail the same way.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { native, type Native } from "../native/bridge";
import { CodedError } from "../native/errors";
import { readSetting } from "../document/settings";
import { documentMacroText, drawingMacros } from "../export/drawingMacros";

/// A compiled drawing.
export interface Drawn {
  /// The SVG as a data URL, the figure's `src`.
  svg: string;
  /// The drawing's width in TeX points (0 when the SVG does not say).
  widthPt: number;
}

interface RenderedPicture {
  svg: string;
  width_pt: number;
  height_pt: number;
}

/// The preamble a drawing compiles with: the document's `preamble`
/// setting, then the document's maths macros that `code` uses (directly or
/// through other macros), so the drawing can use the document's commands.
export function preambleFor(view: Pick<EditorView, "state">, code = ""): string {
  const own = String(readSetting(view.state.doc.attrs, "preamble") ?? "");
  const macros = code ? drawingMacros(documentMacroText(view.state.doc), code) : "";
  return macros ? (own ? `${own}\n${macros}` : macros) : own;
}

/// The drawing service of one page.
export interface DrawingService {
  /// Whether drawings can be compiled here.
  canDraw(): boolean;
  /// Compiles `code` with `preamble`; fails with the compiler's message.
  draw(code: string, preamble: string): Promise<Drawn>;
  /// Whether `code` failed to compile earlier in this run.
  failedBefore(code: string): boolean;
  /// The compiler's message for `code` when it failed in this run.
  failure(code: string): string | undefined;
  /// How many compiles were asked of the native side in this run.
  readonly asked: number;
}

/// The service over `host`: compiles through `render_tikz`, one at a time.
export function drawingService(host: Pick<Native, "isDesktop" | "invoke"> = native): DrawingService {
  const failed = new Map<string, string>();
  let missing = false;
  let queue: Promise<unknown> = Promise.resolve();
  let asked = 0;
  return {
    canDraw: () => host.isDesktop && !missing,
    failedBefore: (code) => failed.has(code),
    failure: (code) => failed.get(code),
    get asked() {
      return asked;
    },
    draw(code, preamble) {
      const run = async (): Promise<Drawn> => {
        asked++;
        try {
          const got = await host.invoke<RenderedPicture>("render_tikz", { code, preamble: preamble || null });
          return { svg: got.svg, widthPt: Number(got.width_pt) || 0 };
        } catch (e) {
          failed.set(code, e instanceof Error ? e.message : String(e));
          if (e instanceof CodedError && e.code === "program_missing") missing = true;
          throw e;
        }
      };
      const next = queue.then(run, run);
      queue = next.catch(() => {});
      return next;
    },
  };
}

/// The page's own drawing service.
export const pageDrawings = drawingService();

/// The TikZ text a drawing figure compiles: its `tikz`, trimmed.
export function drawingCode(node: PMNode): string {
  return String(node.attrs.tikz ?? "").trim();
}
