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
});
