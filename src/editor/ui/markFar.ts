// Long lists tell the pointer light which items are far from view, so a
// pointer move restyles none of them.

/** How far beyond the visible part (px, above and below) an item still counts as near. */
export const FAR_MARGIN_PX = 300;

/** Marks the items of `list` matching `selector` with data-far while far from view; answers the stop. */
export function markFar(list: HTMLElement, selector: string): () => void {
  if (typeof IntersectionObserver !== "function") return () => {};
  const observer = new IntersectionObserver(
    (entries) => {
      for (const e of entries) e.target.toggleAttribute("data-far", !e.isIntersecting);
    },
    { root: list, rootMargin: `${FAR_MARGIN_PX}px 0px ${FAR_MARGIN_PX}px 0px` },
  );
  list.querySelectorAll(selector).forEach((el) => observer.observe(el));
  return () => {
    observer.disconnect();
    list.querySelectorAll("[data-far]").forEach((el) => el.removeAttribute("data-far"));
  };
}
