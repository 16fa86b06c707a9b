// The shipped font files in the real window (WebKitGTK): the digits face
// the tokens sheet declares, and a catalogue family's file, load from the
// application's own origin; a file that is not there does not.
import assert from "node:assert/strict";
import { afterEach, describe, it } from "./limits.mjs";
import { inPage, startApp, waitFor } from "./window-harness.mjs";

const documentShown = (driver) =>
  waitFor("the page to draw its document", () => driver.executeScript("return !!document.querySelector('#tessarel-app .document:not([hidden]) .ProseMirror')"));

describe("the shipped fonts in the window", { timeout: 120000 }, () => {
  let app;
  afterEach(async () => {
    await app?.close();
    app = null;
  });

  it("loads Tessarel Digits and a catalogue file from the application's origin", async () => {
    app = await startApp();
    await documentShown(app.driver);
    const seen = await inPage(
      app.driver,
      `
      const unquoted = (family) => family.replace(/^["']|["']$/g, "");
      const styles = ["400 normal", "700 normal", "400 italic", "700 italic"];
      for (const s of styles) {
        const [weight, style] = s.split(" ");
        await document.fonts.load(style + " " + weight + " 16px 'Tessarel Digits'", "0123456789");
      }
      const digits = [...document.fonts]
        .filter((f) => unquoted(f.family) === "Tessarel Digits")
        .map((f) => f.weight + " " + f.style + " " + f.status)
        .sort();
      const load = async (family, path, descriptors) => {
        const face = new FontFace(family, "url(" + new URL(path, location.origin + "/").href + ")", descriptors);
        document.fonts.add(face);
        try {
          await face.load();
        } catch {}
        return face.status;
      };
      return {
        digits,
        origin: location.origin,
        lora: await load("Lora Shipped", "/fonts/lora/700i.ttf", { weight: "700", style: "italic" }),
        pagella: await load("Pagella Shipped", "/fonts/tex-gyre-pagella/texgyrepagella-regular.otf", {}),
        loraDrawn: document.fonts.check("italic 700 16px 'Lora Shipped'"),
        absent: await load("Absent", "/fonts/no-such-family/400.ttf", {}),
      };`,
    );
    assert.ok(seen.ok, seen.err);
    const { digits, lora, pagella, loraDrawn, absent } = seen.ok;
    assert.deepEqual(digits, ["400 italic loaded", "400 normal loaded", "700 italic loaded", "700 normal loaded"]);
    assert.deepEqual({ lora, pagella, loraDrawn, absent }, { lora: "loaded", pagella: "loaded", loraDrawn: true, absent: "error" });
  });

  // The stacks name other platforms' faces too; the window is given them
  // again with only this computer's families, which must draw every script
  // exactly as the whole stack does.
  it("draws each type stack with its trimmed families exactly as with the whole", async () => {
    app = await startApp();
    await documentShown(app.driver);
    const seen = await inPage(
      app.driver,
      `
      const tokens = ["--font-ui", "--font-mono", "--font-body-en", "--font-body-he", "--font-body-ar"];
      const written = {};
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (rule.selectorText !== ":root") continue;
          for (const t of tokens) if (rule.style.getPropertyValue(t)) written[t] = rule.style.getPropertyValue(t).trim();
        }
      }
      const samples = ["Settings, Open file 0123", "שָׁלוֹם עוֹלָם", "مرحبا بالعالم", "Ünïcödé Ωμέγα"];
      const box = document.createElement("div");
      box.style.cssText = "position: absolute; inset-block-start: 0; visibility: hidden";
      document.body.append(box);
      const width = (family, font, text) => {
        const d = document.createElement("div");
        d.style.cssText = "width: max-content; white-space: pre; font: " + font + " 19px serif";
        d.style.fontFamily = family;
        d.textContent = text;
        box.append(d);
        return d.getBoundingClientRect().width;
      };
      const differ = [];
      for (const t of tokens) {
        for (const font of ["normal 400", "normal 700", "italic 400"]) {
          for (const text of samples) {
            const whole = width(written[t], font, text);
            const trimmed = width("var(" + t + ")", font, text);
            if (Math.abs(whole - trimmed) > 0.01) differ.push(t + " " + font + " " + text + ": " + whole + " / " + trimmed);
          }
        }
      }
      box.remove();
      return { written, given: Object.fromEntries(tokens.map((t) => [t, document.documentElement.style.getPropertyValue(t)])), differ };`,
    );
    assert.ok(seen.ok, seen.err);
    const { written, given, differ } = seen.ok;
    assert.equal(Object.keys(written).length, 5, JSON.stringify(written));
    assert.deepEqual(differ, []);
    // Trimmed at all: the interface's stack leaves out what this computer lacks.
    const count = (stack) => stack.split(",").length;
    assert.ok(given["--font-ui"] && count(given["--font-ui"]) < count(written["--font-ui"]), JSON.stringify(given));
    assert.doesNotMatch(given["--font-ui"], /Segoe UI"|BlinkMacSystemFont/);
  });

  // The text face and the formulas' faces every page draws first are loaded
  // by the boot, from the files the page's head asks for ahead: each names
  // a face the window declares and can read.
  it("loads the first faces from the files the page's head asks for", async () => {
    app = await startApp();
    await documentShown(app.driver);
    const seen = await inPage(
      app.driver,
      `
      const mark = performance.getEntriesByName("tessarel:faces")[0];
      const preloaded = [...document.querySelectorAll('link[rel="preload"][as="font"]')].map((l) => new URL(l.href).pathname);
      const faces = [...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family.replace(/^["']|["']$/g, "") + " " + f.weight + " " + f.style);
      return { detail: mark?.detail ?? null, preloaded, faces };`,
    );
    assert.ok(seen.ok, seen.err);
    const { detail, preloaded, faces } = seen.ok;
    assert.deepEqual(detail, { loaded: 5, of: 5 });
    assert.equal(preloaded.length, 5);
    for (const face of ["Gelasio 400 normal", "Gelasio 400 italic", "Gelasio 700 normal", "KaTeX_Main 400 normal", "KaTeX_Math 400 italic"]) {
      assert.ok(faces.includes(face), `${face} in ${faces.join(", ")}`);
    }
  });
});
