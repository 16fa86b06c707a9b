import { describe, expect, it } from "vitest";
import { noticePlace, type Box } from "./noticePlace";

// A window 1000 px high; the stack rests at its foot, 120 px high.
const H = 1000;
const stack: Box = { left: 560, top: 864, width: 420, height: 120 };
const box = (left: number, top: number, width: number, height: number): Box => ({ left, top, width, height });

describe("where the notices go while a card is open", () => {
  it.each([
    ["a card clear of the stack leaves it at rest", box(100, 100, 400, 300), box(300, 350, 180, 32), { at: "rest" }],
    ["room above the card: it ends 8 px above it", box(300, 600, 400, 300), box(500, 850, 180, 32), { at: "above", bottom: H - 600 + 8 }],
    ["exactly its height and 24 px above", box(300, 144, 400, 820), box(500, 900, 180, 32), { at: "above", bottom: H - 144 + 8 }],
    [
      "no room either way: docked beside the buttons in the wider stretch",
      box(100, 50, 800, 920), box(640, 920, 240, 32),
      { at: "beside", left: 122, width: 640 - 12 - 122, bottom: H - 952 },
    ],
    [
      "the stretch after the buttons when it is the wider",
      box(100, 50, 800, 920), box(130, 920, 200, 32),
      { at: "beside", left: 342, width: 878 - 342, bottom: H - 952 },
    ],
    [
      "neither stretch 220 px wide: just above the button row",
      box(300, 50, 400, 920), box(480, 920, 200, 32),
      { at: "over", left: 322, width: 356, bottom: H - 920 + 8 },
    ],
  ])("%s", (_name, card, buttons, place) => {
    expect(noticePlace(stack, card, buttons, H)).toEqual(place);
  });

  it("a stack resting at the top, with no room above the card but room below: 8 px below it", () => {
    expect(noticePlace(box(560, 16, 420, 120), box(300, 100, 400, 600), box(500, 650, 180, 32), H)).toEqual({ at: "below", top: 708 });
  });

  it("an empty stack stays at rest", () => {
    expect(noticePlace({ ...stack, height: 0 }, box(0, 0, 1000, 1000), null, H)).toEqual({ at: "rest" });
  });
});
