import { describe, expect, it } from "vitest";
import { pictureFileName } from "./figures";

describe("the names pictures are shipped under", () => {
  // The hashes worked out apart from this code: h = h·31 + each UTF-16
  // code unit of the data URL, kept to 32 bits, written in base 36.
  it.each([
    ["My Photo (1).JPG", "data:image/jpeg;base64,/9j/", "jpg", "My-Photo-1-1tnooal.jpg"],
    ["a".repeat(60) + ".png", "data:image/png;base64,iVBORw0KGgo=", "png", "a".repeat(40) + "-1kugpcf.png"],
    ["../../x", "data:image/png;base64,iVBORw0KGgo=", "png", "x-1kugpcf.png"],
    ["", "data:image/png;base64,iVBORw0KGgo=", "png", "image-1kugpcf.png"],
    ["שלום.png", "data:image/png;base64,iVBORw0KGgo=", "png", "image-1kugpcf.png"],
  ])("%s", (name, url, ext, expected) => expect(pictureFileName(name, url, ext)).toBe(expected));
});
