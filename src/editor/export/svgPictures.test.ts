// SVG pictures drawn for LaTeX: the size they are drawn at, read from the
// picture's own text, and which of them the export can read at all.
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { pictureExtension, unreadablePicture } from "./figures";
import { rasterSize, svgProportion, svgText } from "./svgPictures";

const svg = (attrs: string) => `<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" ${attrs}><rect width="1" height="1"/></svg>`;

describe("the size an SVG is drawn at", () => {
  it.each([
    ["its viewBox", svg(`viewBox="0 0 200 50"`), 0.25],
    ["its viewBox with commas, over its width and height", svg(`width="10" height="10" viewBox="0,0,300,600"`), 2],
    ["its width and height in pixels", svg(`width="400px" height="100px"`), 0.25],
    ["nothing from lengths in other units", svg(`width="10cm" height="5cm"`), null],
    ["nothing from a broken viewBox", svg(`viewBox="0 0 0 10"`), null],
    ["nothing from text that is no SVG", "<html></html>", null],
  ])("its proportion comes from %s", (_, text, proportion) => expect(svgProportion(text)).toBe(proportion));

  it.each([
    ["a natural size as it is, scaled by four", { width: 300, height: 150 }, 0.9, { width: 300, height: 150, scale: 4 }],
    ["no natural height: the width times its proportion", { width: 2000, height: 0 }, 0.5, { width: 2000, height: 1000, scale: 2 }],
    ["no natural size and no proportion: 1000 by 750", { width: 0, height: 0 }, null, { width: 1000, height: 750, scale: 4 }],
  ])("%s", (_, natural, proportion, size) => expect(rasterSize(natural, proportion)).toEqual(size));

  it("reads the picture's text from base64 and from percent-encoded data URLs", () => {
    const text = svg(`viewBox="0 0 4 2"`) + "<!-- ש -->";
    const base64 = "data:image/svg+xml;base64," + Buffer.from(text, "utf8").toString("base64");
    expect(svgText(base64)).toBe(text);
    expect(svgText("data:image/svg+xml;charset=utf-8," + encodeURIComponent(text))).toBe(text);
    expect(svgText("data:image/svg+xml,%E0%A4%A")).toBeNull();
  });
});

describe("which SVG pictures the export ships", () => {
  const figure = (src: string) => schema.nodes.figure.create({ src, name: "d.svg" }, schema.nodes.caption.create());
  it.each([
    ["base64", "data:image/svg+xml;base64," + Buffer.from(svg("")).toString("base64"), false],
    ["percent-encoded", "data:image/svg+xml," + encodeURIComponent(svg("")), false],
    ["percent-encoded but broken", "data:image/svg+xml,%E0%A4%A", true],
    ["text that is no SVG", "data:image/svg+xml,hello", true],
  ])("%s", (_, src, unreadable) => {
    expect(unreadablePicture(figure(src))).toBe(unreadable);
    expect(pictureExtension(figure(src))).toBe("png");
  });
});
