/// The rows a drawn table shows. A table that the pages break between rows
/// holds a cell-less row of the pages' own there (`tr.page-gap`, the room
/// between two sheets); counted as a row, it would shift every row index
/// below it by one and offer its edges as row borders.
export function drawnRows(table: HTMLTableElement): HTMLElement[] {
  return Array.from(table.querySelectorAll<HTMLElement>(":scope > tbody > tr:not(.page-gap)"));
}
