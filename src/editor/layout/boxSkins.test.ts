import { describe, expect, it } from "vitest";
import { piecesOf, rowPieces } from "./boxSkins";

// Sheets 1000 px apart: a box's content extents, in document order, into the pieces it is torn into.
describe("pieces of a torn box", () => {
  const line = (top: number, move = 0) => ({ move, top, bottom: top + 18 });
  const cases: [string, ReturnType<typeof line>[], { move: number; sheet: number; top: number; bottom: number }[]][] = [
    ["lines on one sheet, and two words of one line, stay one piece", [line(100), line(120), { move: 0, top: 121, bottom: 137 }, line(140)], [{ move: 0, sheet: 0, top: 100, bottom: 158 }]],
    ["a page gap between two lines parts them by sheet", [line(900), line(920), line(1100)], [{ move: 0, sheet: 0, top: 900, bottom: 938 }, { move: 0, sheet: 1, top: 1100, bottom: 1118 }]],
    ["the rest moved into the next column parts by its move", [line(900), line(100, 300), line(120, 300)], [{ move: 0, sheet: 0, top: 900, bottom: 918 }, { move: 300, sheet: 0, top: 100, bottom: 138 }]],
    ["content that goes back up with the same move starts a piece", [line(500), line(100), line(120)], [{ move: 0, sheet: 0, top: 500, bottom: 518 }, { move: 0, sheet: 0, top: 100, bottom: 138 }]],
  ];
  for (const [name, extents, want] of cases) it(name, () => expect(piecesOf(extents, 1000)).toEqual(want));
});

describe("pieces of a torn table row", () => {
  it("the cells' pieces on one sheet make one piece as tall as the tallest, in the order of the sheets", () => {
    const long = [{ move: 0, sheet: 0, top: 500, bottom: 900 }, { move: 0, sheet: 1, top: 1100, bottom: 1400 }];
    const short = [{ move: 0, sheet: 0, top: 500, bottom: 700 }, { move: 0, sheet: 1, top: 1100, bottom: 1150 }];
    const pushedOnly = [{ move: 0, sheet: 1, top: 1100, bottom: 1200 }];
    expect(rowPieces([short, long, pushedOnly])).toEqual([{ move: 0, sheet: 0, top: 500, bottom: 900 }, { move: 0, sheet: 1, top: 1100, bottom: 1400 }]);
  });
});
