import { describe, expect, it } from "vitest";
import { optionListPlace } from "./optionListPlace";

// Each trigger and window worked out by hand from the rule: room below is
// the window's height less the trigger's bottom less 13, room above the
// trigger's top less 13.
const cases = [
  {
    name: "150 px below and 400 above: upwards, at most 240 high",
    trigger: { left: 40, top: 413, width: 160, height: 30 },
    view: { width: 900, height: 606 },
    place: { above: true, bottom: 198, left: 40, maxHeight: 240, minWidth: 160 },
  },
  {
    name: "room enough below: downwards, 5 px under the trigger",
    trigger: { left: 40, top: 100, width: 160, height: 30 },
    view: { width: 900, height: 800 },
    place: { above: false, top: 135, left: 40, maxHeight: 240, minWidth: 160 },
  },
  {
    name: "170 px below is enough though 500 are above, and the list keeps to it",
    trigger: { left: 40, top: 513, width: 160, height: 30 },
    view: { width: 900, height: 726 },
    place: { above: false, top: 548, left: 40, maxHeight: 170, minWidth: 160 },
  },
  {
    name: "a cramped window: below, never shorter than 120",
    trigger: { left: 40, top: 90, width: 100, height: 20 },
    view: { width: 900, height: 200 },
    place: { above: false, top: 115, left: 40, maxHeight: 120, minWidth: 100 },
  },
  {
    name: "a trigger near the end edge is pulled back 8 px inside",
    trigger: { left: 700, top: 100, width: 200, height: 30 },
    view: { width: 800, height: 800 },
    place: { above: false, top: 135, left: 592, maxHeight: 240, minWidth: 200 },
  },
  {
    name: "a trigger past the start edge starts 8 px in",
    trigger: { left: -20, top: 100, width: 200, height: 30 },
    view: { width: 800, height: 800 },
    place: { above: false, top: 135, left: 8, maxHeight: 240, minWidth: 200 },
  },
  {
    name: "a trigger at the very top of a list that opens above keeps 8 px from the bottom",
    trigger: { left: 40, top: 790, width: 100, height: 20 },
    view: { width: 800, height: 790 },
    place: { above: true, bottom: 8, left: 40, maxHeight: 240, minWidth: 100 },
  },
];

describe("where an option list opens", () => {
  it.each(cases)("$name", ({ trigger, view, place }) => {
    expect(optionListPlace(trigger, view)).toEqual(place);
  });
});
