// The side panels' page as its suites open it: in a work folder of the
// suite's own, whose data folder the native side keeps its state in, with
// "/blank" served so that a suite can clear the page's storage between
// loads without the editor running.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "../bridged-page.mjs";

/**
 * Opens the page at `width` × `height`; `route` may serve a request of its
 * own first. Answers { origin, page, bridge, work, close }, where close()
 * ends the page and the bridge and removes the work folder.
 */
export async function openSidePanelsPage(name, { width, height, route = null }) {
  const work = mkdtempSync(join(tmpdir(), `tessarel-${name}-`));
  const data = join(work, "data");
  mkdirSync(data, { mode: 0o700 });
  process.env.XDG_DATA_HOME = data;
  const removeWork = () => rmSync(work, { recursive: true, force: true });
  try {
    const opened = await openBridgedPage("side-panels-page", {
      viewport: { width, height },
      chromiumArgs: [`--window-size=${width},${height}`],
      timeout: 30000,
      route: (req, res, url) => {
        if (url.pathname === "/blank") {
          res.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><title>blank</title>");
          return true;
        }
        return route ? route(req, res, url) : false;
      },
    });
    return {
      ...opened,
      work,
      close: async () => {
        await opened.close();
        removeWork();
      },
    };
  } catch (e) {
    removeWork();
    throw e;
  }
}
