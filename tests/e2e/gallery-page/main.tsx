// The style gallery: every primitive and control class drawn with the real
// sheets, in the face and direction the address asks for (?face=dark,
// ?dir=rtl); built only by the end-to-end tests. Later sheets add their
// surfaces here. With ?window the page is the window's frame instead, and
// with ?sheets=GROUP one group of the surfaces over and beside it.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "../../../src/editor/styles/window.css";
import "../../../src/editor/styles/panels.css";
import "../../../src/editor/styles/bars.css";
import { useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { Deck } from "../../../src/editor/ui/Deck";
import { setReveal, startReveal } from "../../../src/editor/ui/reveal";
import { MenuChoice, Segmented } from "../../../src/editor/ui/Segmented";
import { SheetsGallery } from "./sheets";
import { WindowGallery } from "./window";

const params = new URLSearchParams(location.search);
document.body.dataset.theme = params.get("face") === "dark" ? "dark" : "light";
document.documentElement.dir = params.get("dir") === "rtl" ? "rtl" : "ltr";

const log = { picks: [] as string[], peeks: 0, own: 0 };

function Gallery() {
  const [size, setSize] = useState("m");
  const [rtlChoice, setRtlChoice] = useState("b");
  const [menuOpen, setMenuOpen] = useState(true);
  const [align, setAlign] = useState("start");
  const [open5, setOpen5] = useState(false);
  useEffect(() => {
    // A dropdown menu closes on Escape, as the toolbar's do.
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && setMenuOpen(false);
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);
  (window as unknown as { galleryTest: unknown }).galleryTest = {
    log,
    setReveal,
    reopenMenu: () => flushSync(() => setMenuOpen(true)),
    closeDeck: () => flushSync(() => setOpen5(false)),
  };
  const seg = (ids: string[], value: string, set: (v: string) => void) =>
    ids.map((id) => (
      <button key={id} type="button" id={`seg-${id}`} className={id === value ? "seg-btn on" : "seg-btn"} onClick={() => set(id)}>
        {id.toUpperCase()}
      </button>
    ));
  return (
    <div style={{ padding: 16, display: "grid", gap: 16, justifyItems: "start" }}>
      <div className="toolbar" id="toolbar" style={{ display: "flex", gap: 8, padding: 8 }}>
        <button type="button" className="ui-btn">Plain</button>
        <button type="button" className="ui-btn primary" id="primary-off" disabled>
          Disabled primary
        </button>
        <button type="button" className="ui-btn primary">Primary</button>
        <button type="button" className="ui-btn danger">Danger</button>
        <button type="button" className="ui-menu-button" aria-expanded="false">Insert</button>
        <button type="button" className="ui-dropdown" aria-expanded="false">Body text</button>
        <Segmented label="Size">{seg(["s", "m", "l"], size, setSize)}</Segmented>
      </div>
      <div dir="rtl" id="rtl-host">
        <Segmented className="rtl-seg" label="Choice">{seg(["a", "b", "c", "d"], rtlChoice, setRtlChoice)}</Segmented>
      </div>
      <div className="ProseMirror" id="doc" contentEditable suppressContentEditableWarning style={{ width: 300, minHeight: 40, background: "var(--paper)" }}>
        Text
      </div>
      {menuOpen ? (
        <div className="tb-dropdown-menu" id="menu" style={{ position: "static" }}>
          <button type="button" className="tb-dropdown-item">First row</button>
          <MenuChoice
            label="Align"
            value={align}
            options={[
              { id: "start", title: "Start", short: "S" },
              { id: "centre", title: "Centre", short: "C" },
              { id: "end", title: "End", short: "E" },
            ]}
            onPick={(id) => {
              log.picks.push(id);
              setAlign(id);
            }}
          />
          <button type="button" className="tb-dropdown-item" disabled>Disabled row</button>
        </div>
      ) : null}
      <div style={{ display: "flex", gap: 8, alignItems: "center" }}>
        <input className="ui-field" placeholder="A field" />
        <input type="checkbox" className="ui-check" defaultChecked />
        <input type="checkbox" className="ui-switch" defaultChecked />
        <select className="ui-select" defaultValue="a"><option value="a">One</option><option value="b">Two</option></select>
        <button type="button" className="ui-chip" style={{ width: 28, height: 28 }}>12</button>
        <button type="button" className="settings-action">Install</button>
        <button type="button" className="settings-link">change</button>
      </div>
      <div className="ui-card" style={{ width: 260 }}>A card holding one thing</div>
      <div className="side-panel" style={{ width: 300 }}>
        <div id="deck5">
          <Deck open={open5} onPeek={() => { log.peeks += 1; setOpen5(true); }}>
            {[1, 2, 3, 4, 5].map((i) => (
              <div key={i} className="ui-card" style={{ height: 40 + i * 4, background: "var(--surface)" }}>
                Card {i}
                {i === 1 ? (
                  <button type="button" className="ui-btn" data-deck-own="" id="deck-own" onClick={() => (log.own += 1)}>
                    Ignore all
                  </button>
                ) : null}
              </div>
            ))}
          </Deck>
        </div>
        <div id="deck1" style={{ marginTop: 16 }}>
          <Deck open={false} onPeek={() => {}}>
            <div className="ui-card" style={{ height: 52 }}>Alone</div>
          </Deck>
        </div>
      </div>
    </div>
  );
}

startReveal();
const mount = document.createElement("div");
document.body.append(mount);
if (params.has("window") || params.has("sheets")) {
  // The frame fills the window, as the application's root does.
  mount.style.height = "100%";
}
createRoot(mount).render(
  params.has("sheets") ? <SheetsGallery group={params.get("sheets") ?? ""} /> : params.has("window") ? <WindowGallery /> : <Gallery />,
);
