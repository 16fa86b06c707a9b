// The header readers against real files: ImageMagick makes the bitmaps,
// librsvg the SVGs, and ImageMagick's `identify` says what size each
// really is.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { pictureAspect } from "./pictureAspect";

// Debian's own programs, by their full paths.
const convert = existsSync("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
const identify = existsSync("/usr/bin/identify") ? "/usr/bin/identify" : "identify";
const rsvg = "rsvg-convert";

let dir = "";
const file = (name: string) => join(dir, name);
const run = (program: string, args: string[]) => execFileSync(program, args, { cwd: dir, timeout: 30_000 });
const dataUrl = (type: string, bytes: Buffer) => `data:${type};base64,${bytes.toString("base64")}`;

/// The size ImageMagick reads from a file, as height ÷ width.
function identified(name: string): number {
  const [w, h] = run(identify, ["-format", "%w %h\n", file(name)]).toString().split("\n")[0].trim().split(" ").map(Number);
  return h / w;
}

/// The JPEG's markers in file order, up to the start of the scan.
function jpegMarkers(b: Buffer): number[] {
  const out: number[] = [];
  let at = 2;
  while (at + 4 <= b.length && b[at] === 0xff) {
    const m = b[at + 1];
    out.push(m);
    if (m === 0xda) break;
    at += 2 + b.readUInt16BE(at + 2);
  }
  return out;
}

/// The same JPEG with its Huffman tables moved in front of its frame
/// header, as some cameras and encoders write them.
function tablesFirst(b: Buffer): Buffer {
  const segments: { marker: number; bytes: Buffer }[] = [];
  let at = 2;
  while (at + 4 <= b.length && b[at] === 0xff) {
    const m = b[at + 1];
    if (m === 0xda) break;
    const end = at + 2 + b.readUInt16BE(at + 2);
    segments.push({ marker: m, bytes: b.subarray(at, end) });
    at = end;
  }
  const frame = segments.findIndex((s) => s.marker >= 0xc0 && s.marker <= 0xc2);
  const tables = segments.filter((s, i) => s.marker === 0xc4 && i > frame);
  const rest = segments.filter((s) => !tables.includes(s));
  const pos = rest.findIndex((s) => s.marker >= 0xc0 && s.marker <= 0xc2);
  rest.splice(pos, 0, ...tables);
  return Buffer.concat([b.subarray(0, 2), ...rest.map((s) => s.bytes), b.subarray(at)]);
}

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), "picture-aspect-"));
});
afterAll(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

interface Made {
  name: string;
  type: string;
  make: () => void;
  /// What the file must be, to be sure the case covers its form.
  form?: (bytes: Buffer) => void;
  width: number;
  height: number;
}

const picture = [
  "-size", "__", "gradient:red-blue", "-fill", "white", "-draw", "circle 8,8 4,4",
];
const sized = (w: number, h: number) => picture.map((a) => (a === "__" ? `${w}x${h}` : a));

const made: Made[] = [
  { name: "a.png", type: "image/png", width: 120, height: 45, make: () => run(convert, [...sized(120, 45), file("a.png")]) },
  { name: "a.gif", type: "image/gif", width: 30, height: 70, make: () => run(convert, [...sized(30, 70), file("a.gif")]) },
  {
    name: "lossy.webp", type: "image/webp", width: 100, height: 37,
    make: () => run(convert, [...sized(100, 37), "-define", "webp:lossless=false", "-quality", "70", file("lossy.webp")]),
    form: (b) => expect(b.subarray(12, 16).toString("latin1")).toBe("VP8 "),
  },
  {
    name: "lossless.webp", type: "image/webp", width: 41, height: 97,
    make: () => run(convert, [...sized(41, 97), "-define", "webp:lossless=true", file("lossless.webp")]),
    form: (b) => expect(b.subarray(12, 16).toString("latin1")).toBe("VP8L"),
  },
  {
    name: "alpha.webp", type: "image/webp", width: 640, height: 20,
    make: () => run(convert, ["-size", "640x20", "xc:none", "-fill", "red", "-draw", "circle 10,10 5,5", "-define", "webp:lossless=false", file("alpha.webp")]),
    form: (b) => expect(b.subarray(12, 16).toString("latin1")).toBe("VP8X"),
  },
  {
    name: "baseline.jpg", type: "image/jpeg", width: 200, height: 50,
    make: () => run(convert, [...sized(200, 50), "-interlace", "none", file("baseline.jpg")]),
    form: (b) => expect(jpegMarkers(b)).toContain(0xc0),
  },
  {
    name: "progressive.jpg", type: "image/jpeg", width: 77, height: 150,
    make: () => {
      run(convert, [...sized(77, 150), "-interlace", "Plane", file("made.jpg")]);
      writeFileSync(file("progressive.jpg"), tablesFirst(readFileSync(file("made.jpg"))));
    },
    form: (b) => {
      const markers = jpegMarkers(b);
      expect(markers).toContain(0xc2);
      expect(markers.indexOf(0xc4)).toBeLessThan(markers.indexOf(0xc2));
    },
  },
  {
    name: "box.svg", type: "image/svg+xml", width: 90, height: 30,
    make: () => {
      writeFileSync(file("in.svg"), '<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300"><rect width="300" height="300" fill="red"/></svg>');
      run(rsvg, ["-f", "svg", "-w", "90", "-h", "30", "-o", file("box.svg"), file("in.svg")]);
    },
    form: (b) => expect(b.toString("utf8")).toMatch(/viewBox="0 0 90 30"/),
  },
  {
    name: "sized.svg", type: "image/svg+xml", width: 50, height: 120,
    make: () => {
      writeFileSync(file("in2.svg"), '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4"/></svg>');
      run(rsvg, ["-f", "svg", "-w", "50", "-h", "120", "-o", file("full.svg"), file("in2.svg")]);
      writeFileSync(file("sized.svg"), readFileSync(file("full.svg"), "utf8").replace(/\s+viewBox="[^"]*"/, ""));
    },
    form: (b) => {
      expect(b.toString("utf8")).not.toMatch(/viewBox/);
      expect(b.toString("utf8")).toMatch(/width="50"/);
    },
  },
];

describe("a picture's shape from its header", () => {
  it.each(made)("$name", ({ name, type, make, form, width, height }) => {
    make();
    const bytes = readFileSync(file(name));
    form?.(bytes);
    if (!name.endsWith(".svg")) expect(identified(name)).toBeCloseTo(height / width, 9);
    expect(pictureAspect(dataUrl(type, bytes))).toBeCloseTo(height / width, 9);
  });

  it("an SVG written as text reads the same", () => {
    const text = readFileSync(file("box.svg"), "utf8");
    expect(pictureAspect("data:image/svg+xml;charset=utf-8," + encodeURIComponent(text))).toBeCloseTo(30 / 90, 9);
  });

  it.each(made.filter((m) => !m.name.endsWith(".svg")))("$name cut short gives no shape and no error", ({ name, type }) => {
    const bytes = readFileSync(file(name));
    // Every format's size ends past its ninth byte; a JPEG is also cut in
    // the middle of its frame header.
    expect(pictureAspect(dataUrl(type, bytes.subarray(0, 9)))).toBeNull();
    if (type === "image/jpeg") {
      const frame = bytes.findIndex((v, i) => v === 0xff && (bytes[i + 1] === 0xc0 || bytes[i + 1] === 0xc2));
      expect(frame).toBeGreaterThan(0);
      expect(pictureAspect(dataUrl(type, bytes.subarray(0, frame + 6)))).toBeNull();
    }
  });

  it.each([
    ["text that is no picture", "data:image/png;base64," + Buffer.from("hello, this is not a picture at all").toString("base64")],
    ["a broken data URL", "data:image/png;base64"],
    ["an address", "https://example.org/a.png"],
    ["an SVG with no size", "data:image/svg+xml," + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg"><g/></svg>')],
    ["an SVG in percent", "data:image/svg+xml," + encodeURIComponent('<svg width="100%" height="50%"/>')],
  ])("%s gives no shape", (_, src) => {
    expect(pictureAspect(src)).toBeNull();
  });
});
