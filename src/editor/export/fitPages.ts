/// The printed page's own script: the browser that prints the export lays
/// the text out again, in the same faces but not by the same engine. Where
/// the window drops the fraction of a line height (WebKit draws each line a
/// whole number of pixels high, Chromium keeps the fraction) the printed
/// page drops it too, so its lines stand where the window's stood. What
/// still differs could make a page the editor filled overrun the paper and
/// push its last line onto a page of its own: before the print, each page's
/// text is measured at the paper's text width, and a page that is too tall
/// has its lines drawn a little closer, evenly and never by more than 12 %,
/// so the PDF breaks where the editor did.
///
/// `fitPrintedPages` is written into the page as its own source text: it
/// refers to nothing outside itself.

/// Fits each page of `doc`'s export page; marks the document fitted
/// (`data-fitted` = "1") when done, whatever it found.
export async function fitPrintedPages(doc: Document): Promise<void> {
  const win = doc.defaultView;
  const root = doc.documentElement;
  try {
    if (doc.readyState !== "complete" && win) await new Promise((resolve) => win.addEventListener("load", resolve, { once: true }));
    const fonts = (doc as Document & { fonts?: FontFaceSet }).fonts;
    if (fonts) {
      do await fonts.ready;
      while (fonts.status === "loading");
    }
    const page = doc.querySelector<HTMLElement>(".export-frame > .page");
    const room = Number(page?.dataset.pageRoom ?? 0);
    if (page && room > 0 && win) {
      const width = Number(page.dataset.pageWidth ?? 0);
      if (width > 0) page.style.width = `${width}mm`;
      // A window that draws each line a whole number of pixels high (it
      // drops the fraction of a line height) laid the pages out so: the
      // printed page draws its lines the same. Every height is read before
      // any is written, so that no element's new height reaches a child
      // that inherits it before the child's own is read.
      if (page.dataset.wholeLines === "1") {
        const all = [page, ...Array.from(page.querySelectorAll<HTMLElement>("*"))];
        const whole = all.map((el) => {
          const given = win.getComputedStyle(el).lineHeight;
          const px = given.endsWith("px") ? parseFloat(given) : NaN;
          return Number.isFinite(px) && px - Math.floor(px) > 1e-3 ? Math.floor(px) : null;
        });
        all.forEach((el, i) => {
          if (whole[i] !== null) el.style.lineHeight = `${whole[i]}px`;
        });
      }
      // The room less a grace of 3 px: a page that only just fits on screen
      // may not in print.
      const limit = room - 3;
      const textLines = "p, h1, h2, h3, h4, h5, h6, li, figcaption, caption, dt, dd, pre";
      // Draws the lines of the innermost text blocks of `scope` that lie
      // between `top` and `bottom` closer, so that they take `over` less.
      const shrink = (scope: HTMLElement, top: number, bottom: number, over: number) => {
        const blocks: { el: HTMLElement; line: number; lines: number }[] = [];
        for (const el of Array.from(scope.querySelectorAll<HTMLElement>(textLines))) {
          if (el.querySelector(textLines)) continue;
          const box = el.getBoundingClientRect();
          if (box.height <= 0 || box.top < top - 0.5 || box.bottom > bottom + 0.5) continue;
          const style = win.getComputedStyle(el);
          const given = parseFloat(style.lineHeight);
          const line = Number.isFinite(given) && given > 0 ? given : 1.2 * (parseFloat(style.fontSize) || 16);
          blocks.push({ el, line, lines: Math.max(1, Math.round(box.height / line)) });
        }
        const count = blocks.reduce((n, b) => n + b.lines, 0);
        if (count > 0) {
          const share = over / count;
          for (const b of blocks) b.el.style.lineHeight = `${b.line - Math.min(share, 0.12 * b.line)}px`;
        }
      };
      // A multi-column page's sheets are as tall as the room: each column
      // that runs past it is fitted by itself.
      const columns = Array.from(page.querySelectorAll<HTMLElement>(".export-column"));
      for (const column of columns) {
        const top = column.getBoundingClientRect().top;
        const last = column.lastElementChild;
        const bottom = last ? last.getBoundingClientRect().bottom : top;
        if (bottom - top - limit > 0.5) shrink(column, top, bottom, bottom - top - limit);
      }
      const ends = columns.length > 0 ? [] : Array.from(page.querySelectorAll<HTMLElement>(".export-page-end"));
      let top = page.getBoundingClientRect().top;
      for (let i = 0; columns.length === 0 && i <= ends.length; i++) {
        const end = ends[i] ?? null;
        // The page's text ends where its last block ends; the margin below
        // it is dropped at the break.
        const last = end ? end.previousElementSibling : page.lastElementChild;
        const bottom = last ? last.getBoundingClientRect().bottom : end ? end.getBoundingClientRect().top : top;
        const over = bottom - top - limit;
        if (over > 0.5) {
          shrink(page, top, bottom, over);
        }
        if (end) top = end.getBoundingClientRect().top;
      }
    }
  } finally {
    root.setAttribute("data-fitted", "1");
  }
}

/// The script element that runs `fitPrintedPages` in the printed page.
export function fitPagesScript(): string {
  return `<script>(${fitPrintedPages.toString()})(document);</script>`;
}
