// The real window opens a shared document that names pictures on a web
// server, and nothing reaches that server: not the document's figure, not
// an outside picture inside its own SVG, not pasted markup, not a script
// that tries to load or send on its own (as an injection bug would). The
// server is a listener of ours on 127.0.0.1 that counts every connection.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { inPage, startApp, waitFor } from "./window-harness.mjs";
import { pause } from "./processes.mjs";

// Every connection the listener takes, with the first line it was sent.
function listener() {
  const heard = [];
  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    const entry = { line: "" };
    heard.push(entry);
    socket.on("data", (d) => (entry.line ||= String(d).split("\r\n")[0]));
    socket.on("close", () => sockets.delete(socket));
    socket.end("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () =>
      resolve({
        port: server.address().port,
        heard,
        close: () =>
          new Promise((done) => {
            for (const s of sockets) s.destroy();
            server.close(() => done());
          }),
      }),
    );
  });
}

const svgNaming = (address) =>
  "data:image/svg+xml;base64," +
  Buffer.from(
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">` +
      `<image href="${address}/svg-href.png" width="20" height="20"/>` +
      `<image xlink:href="${address}/svg-xlink.png" x="20" width="20" height="20"/>` +
      `<rect width="40" height="20" fill="url(${address}/svg-fill.svg#p)"/></svg>`,
  ).toString("base64");

const figure = (src, caption) => ({
  type: "figure",
  attrs: { src, alt: caption },
  content: [{ type: "caption", content: [{ type: "text", text: caption }] }],
});

describe("a document that names outside pictures", { timeout: 120000 }, () => {
  let dir;
  let app;
  let server;
  let address;
  before(async () => {
    server = await listener();
    address = `http://127.0.0.1:${server.port}`;
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-network-")));
    const doc = {
      tessarel: 1,
      doc: {
        type: "doc",
        content: [
          { type: "paragraph", content: [{ type: "text", text: "A shared paper" }] },
          figure(`${address}/figure.png`, "From the web"),
          figure(svgNaming(address), "An SVG naming outside pictures"),
        ],
      },
      versions: [],
      blobs: {},
    };
    writeFileSync(path.join(dir, "Shared.tsrl"), JSON.stringify(doc, null, 2));
    app = await startApp({ args: [path.join(dir, "Shared.tsrl")] });
  });
  after(async () => {
    await app?.close();
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  it("fetches nothing, and draws a frame that says where the picture would come from", async () => {
    const { driver } = app;
    const frame = await waitFor("the outside figure's frame", async () =>
      driver.executeScript(`
        const f = document.querySelector(".document:not([hidden]) .doc-figure-outside");
        return f && { text: f.textContent, drawn: f.getBoundingClientRect().height > 0 };`),
    );
    assert.ok(frame.text.includes(`${address}/figure.png`), frame.text);
    assert.ok(frame.drawn, "the frame takes room on the page");
    // The SVG of the document's own data is drawn as a picture.
    const own = await waitFor("the SVG figure drawn", async () =>
      driver.executeScript(`
        const img = document.querySelector(".document:not([hidden]) .doc-figure img");
        return img && img.complete && img.src.startsWith("data:image/svg+xml") && img.naturalWidth > 0 && img.naturalWidth / img.naturalHeight;`),
    );
    // Drawn at the figure's width, WebKit gives an SVG's natural size at
    // that width: its shape, 40 by 20, is what stays its own.
    assert.ok(Math.abs(own - 2) < 0.02, `drawn ${own} times as wide as high`);

    // Pasted markup that names outside pictures, as a web page's copy would.
    const pasted = await inPage(
      driver,
      `const view = document.querySelector(".document:not([hidden]) .ProseMirror");
       view.focus();
       const data = new DataTransfer();
       data.setData("text/html", '<p style="background-image: url(${address}/style.png)">Pasted</p>' +
         '<img src="${address}/pasted.png" alt="pasted">' +
         '<figure class="doc-figure"><img src="${address}/pasted-figure.png"><figcaption>Pasted figure</figcaption></figure>');
       data.setData("text/plain", "Pasted");
       view.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
       await new Promise((r) => setTimeout(r, 200));
       return view.textContent.includes("Pasted");`,
    );
    assert.deepEqual(pasted, { ok: true });

    // A script in the page that tries on its own: the policy stops each.
    const tried = await inPage(
      driver,
      `const out = [];
       const img = new Image();
       await new Promise((r) => { img.onerror = img.onload = r; img.src = "${address}/script.png"; setTimeout(r, 1000); });
       out.push(img.naturalWidth);
       try { await fetch("${address}/fetch"); out.push("fetched"); } catch { out.push("refused"); }
       const style = document.createElement("div");
       style.style.backgroundImage = "url(${address}/css.png)";
       document.body.append(style);
       getComputedStyle(style).backgroundImage;
       const font = new FontFace("Outside", "url(${address}/font.woff2)");
       try { await font.load(); out.push("font"); } catch { out.push("no font"); }
       try { await fetch("/index.html"); out.push("asset fetched"); } catch { out.push("asset refused"); }
       style.remove();
       return out;`,
    );
    assert.deepEqual(tried, { ok: [0, "refused", "no font", "asset refused"] });

    // Whatever was going to be sent has had its time.
    await pause(1500);
    assert.deepEqual(server.heard, [], `the listener was reached: ${server.heard.map((h) => h.line).join(", ")}`);
    // The page's own features went on working through the bridge.
    assert.deepEqual(await inPage(driver, `return bridge.invoke("launch_files", {});`), { ok: [] });
  });
});
