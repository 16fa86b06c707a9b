import { afterEach, describe, expect, it, vi } from "vitest";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { openWebAddress } from "./webAddress";


function shownNotices(): Toast[] {
  let list: readonly Toast[] = [];
  onToasts((l) => (list = l))();
  return [...list];
}

afterEach(() => {
  for (const n of shownNotices()) dismissToast(n.id);
});

// A desktop whose `open_in_browser` refuses what the native side refuses:
// every address but http and https.
function desktop() {
  const invoke = vi.fn(async (name: string, args?: Record<string, unknown>) => {
    expect(name).toBe("open_in_browser");
    const url = String(args?.url);
    if (!url.startsWith("http://") && !url.startsWith("https://")) throw new Error("Only a web address can be opened.");
    return null;
  });
  return { native: { isDesktop: true, invoke: invoke as never }, invoke };
}

describe("opening a web address", () => {
  it.each<[string, string, string | null]>([
    ["a script address", "javascript:alert(1)", null],
    ["a script address in capitals", "JavaScript:alert(1)", null],
    ["a data address", "data:text/html,<b>x</b>", null],
    ["blanks", "   ", null],
    ["nothing", "", null],
    ["a mail address in capitals", "MAILTO:a@b.c", "MAILTO:a@b.c"],
    ["a web address with blanks around it", "  https://example.org/a  ", "https://example.org/a"],
    ["a DOI", "doi:10.1000/182", "doi:10.1000/182"],
    ["an address without a scheme", "example.org/page", "example.org/page"],
  ])("in a browser, %s", async (_name, address, opened) => {
    const openTab = vi.fn();
    const invoke = vi.fn();
    await openWebAddress(address, { native: { isDesktop: false, invoke }, openTab });
    expect(invoke).not.toHaveBeenCalled();
    if (opened === null) expect(openTab).not.toHaveBeenCalled();
    else expect(openTab).toHaveBeenCalledWith(opened);
  });

  it("on the desktop a web address goes to the native side and opens quietly", async () => {
    const { native, invoke } = desktop();
    await openWebAddress(" https://example.org/ ", { native });
    expect(invoke).toHaveBeenCalledWith("open_in_browser", { url: "https://example.org/" });
    expect(shownNotices()).toEqual([]);
  });

  it.each([
    ["a mail address", "MAILTO:a@b.c"],
    ["an address without a scheme, which passes the page", "example.org/page"],
  ])("on the desktop %s is refused natively, and the refusal is shown as an error", async (_name, address) => {
    const { native, invoke } = desktop();
    await openWebAddress(address, { native });
    expect(invoke).toHaveBeenCalledWith("open_in_browser", { url: address });
    expect(shownNotices().map((n) => [n.kind, n.text])).toEqual([["error", "Only a web address can be opened."]]);
  });

  it("on the desktop a script address never reaches the native side", async () => {
    const { native, invoke } = desktop();
    await openWebAddress("javascript:alert(1)", { native });
    expect(invoke).not.toHaveBeenCalled();
  });
});
