// The surfaces over, beside and under the document, drawn with the real
// sheets and the classes their components wear, one group at a time
// (?sheets=cards, settings, palette, news, setup, proofing, find, status,
// stack, lists), over a document field that shows whether presses reach it.
import { useState } from "react";
import { flushSync } from "react-dom";
import { Deck } from "../../../src/editor/ui/Deck";

const glyph = <svg viewBox="0 0 16 16" aria-hidden="true"><path d="M4 6l4 4 4-4" fill="none" stroke="currentColor" /></svg>;
const words = "A sentence of the change list that runs on for a while. ";

const log = { pressed: 0, typed: "" };

function Document() {
  return (
    <div className="app" id="win">
      <textarea
        id="doc"
        style={{ position: "absolute", left: 8, top: 8, width: 160, height: 60 }}
        onMouseDown={() => (log.pressed += 1)}
        onInput={(e) => (log.typed = e.currentTarget.value)}
      />
      <footer className="status-bar" id="status-bar">
        <div className="status-half">
          <button type="button" className="page-control" id="page-control" aria-expanded="true">Page 2 of 5</button>
          <span id="words">120 words</span>
        </div>
      </footer>
    </div>
  );
}

function Card({ id, tall }: { id: string; tall?: boolean }) {
  return (
    <div className="modal-overlay" id={`${id}-overlay`}>
      <div className="modal-card" role="dialog" id={id}>
        <div className="modal-title">Replace the picture?</div>
        <div className="modal-msg">
          {tall ? Array.from({ length: 60 }, (_, i) => <p key={i}>{words}</p>) : "The picture in the document is replaced by the new one."}
        </div>
        <label className="modal-remember"><input type="checkbox" className="ui-check" /> Do not ask again</label>
        <div className="modal-actions">
          <button type="button" className="ui-btn modal-btn">Cancel</button>
          <button type="button" className="ui-btn modal-btn primary" id={`${id}-confirm`}>Replace</button>
        </div>
      </div>
    </div>
  );
}

function Settings() {
  return (
    <div className="settings-stage" id="settings-stage">
      <div className="settings-panel" id="settings-panel" role="dialog">
        <div className="settings-head">
          <h2 className="settings-title">Settings</h2>
          <button type="button" className="ui-btn settings-close" aria-label="Close">×</button>
        </div>
        <nav className="settings-rail">
          <button type="button" className="settings-rail-row" aria-current="true">Appearance</button>
          <button type="button" className="settings-rail-row">Editor <span className="settings-rail-dot" /></button>
        </nav>
        <div className="settings-pane">
          <section className="settings-section">
            <h3 className="settings-section-label">Look</h3>
            <div className="settings-row" id="settings-row"><span>Pointer light</span><input type="checkbox" className="ui-check" /></div>
            <div className="settings-row"><span>Theme</span><button type="button" className="settings-btn">Choose</button></div>
          </section>
        </div>
      </div>
    </div>
  );
}

function ContextMenu() {
  return (
    <div className="ui-menu context-menu" id="context-menu" role="menu" style={{ left: 340, top: 350 }}>
      <button type="button" className="ui-menu-item" role="menuitem">Copy <kbd className="ui-menu-keys">Ctrl+C</kbd></button>
      <div className="context-menu-rule" />
      <button type="button" className="ui-menu-item" role="menuitem">Paste</button>
    </div>
  );
}

function Palette() {
  return (
    <div className="palette-stage" id="palette-stage">
      <div className="palette-wash" />
      <div className="palette-panel" id="palette" role="dialog">
        <div className="palette-head">
          <input className="palette-field" placeholder="Type a command" />
          <span className="palette-mode">Commands</span>
          <span className="palette-count">12</span>
        </div>
        <div className="thinking-text">Reading what you asked…</div>
        <div className="palette-rows">
          <div className="palette-group">Insert</div>
          <div className="palette-row chosen"><mark>Fr</mark>action</div>
          <div className="palette-row">Footnote</div>
        </div>
        <div className="palette-foot"><span>↑↓ to move</span><span className="palette-foot-mode">Commands and help</span></div>
      </div>
    </div>
  );
}

function WhatsNew() {
  const [opened, setOpened] = useState(false);
  (window as unknown as { sheetsTest: object }).sheetsTest = { log, openChange: (on: boolean) => flushSync(() => setOpened(on)) };
  return (
    <>
      <div className="news-wash" id="news-wash" />
      <div className="news-stage">
        <div className="news-panel whats-new" id="whats-new" role="dialog">
          <div className="news-head" id="news-head"><h2 className="news-title">What's new</h2></div>
          <div className="news-body">
            {opened ? (
              <article>{Array.from({ length: 80 }, (_, i) => <p key={i} className="news-note" lang="en">{words}</p>)}</article>
            ) : (
              <ul>
                <li><span className="news-kind new">New</span> Tables of contents</li>
                <li><span className="news-kind fixed">Fixed</span> Saving to a shared folder</li>
              </ul>
            )}
          </div>
        </div>
      </div>
    </>
  );
}

function Setup() {
  return (
    <>
      <div className="setup-wash" id="setup-wash" />
      <div className="setup-stage" id="setup-stage">
        <div className="setup-card" id="setup-card" role="dialog">
          <div className="setup-row"><div><div className="setup-name">TeX</div><div className="setup-gives">Compiles PDF files.</div></div><button type="button" className="settings-action">Install</button></div>
          <div className="setup-row"><div><div className="setup-name">Python</div><div className="setup-failed">E: Unable to locate package</div></div></div>
        </div>
      </div>
    </>
  );
}

function Proofing() {
  return (
    <aside className="side-panel" style={{ width: 232, position: "relative" }}>
      <h2 className="panel-heading">Proofing</h2>
      <div className="proofing-deck" id="proofing-deck" style={{ padding: 8 }}>
        <Deck open={false} onPeek={() => {}}>
          {[1, 2, 3, 4, 5].map((i) => (
            <div key={i} className="proofing-card" data-kind="spelling">
              <div className="proofing-phrase">teh</div>
              <p className="proofing-message">A possible spelling mistake {i}.</p>
            </div>
          ))}
        </Deck>
      </div>
    </aside>
  );
}

function Find() {
  return (
    <div className="find-dock">
      <div className="find-bar" id="find-bar">
        <div className="find-row">
          <button type="button" className="ui-btn find-disclose" aria-label="Replace">{glyph}</button>
          <div className="find-box" id="find-box">
            {glyph}
            <input className="find-field" id="find-field" defaultValue="groupoid" />
            <span className="find-count none" id="find-count">No results</span>
            <button type="button" className="find-option" aria-pressed="true">Aa</button>
            <button type="button" className="find-option" disabled>.*</button>
          </div>
          <button type="button" className="ui-btn find-step previous" aria-label="Previous">{glyph}</button>
          <button type="button" className="ui-btn find-step" aria-label="Next">{glyph}</button>
          <button type="button" className="ui-btn find-close" aria-label="Close">×</button>
        </div>
      </div>
    </div>
  );
}

// The status bar's menus, placed as their components place them: on the
// trigger, their bottom 4 px above the bar's top.
function StatusMenus() {
  return (
    <>
      <div className="ui-menu status-menu word-count-menu" id="word-count-menu" style={{ bottom: 32, left: 120 }}>
        {["Words", "Characters", "Formulas"].map((k, i) => (
          <div key={k} className="word-count-row status-menu-row"><span>{k}</span><span className="word-count-number">{(i + 1) * 120}</span></div>
        ))}
      </div>
      <div className="ui-menu status-menu page-menu" id="page-menu" style={{ bottom: 32, left: 12 }}>
        <label className="page-menu-row"><span className="page-menu-label">Go to page</span><input className="ui-field page-menu-field" defaultValue="2" /></label>
      </div>
    </>
  );
}

function Lists() {
  return (
    <aside className="side-panel" style={{ width: 232, position: "relative" }}>
      <h2 className="panel-heading" id="panel-heading">Outline</h2>
      <ul className="panel-list">
        <li className="outline-row current" id="outline-current"><span className="outline-number">1</span>Groups</li>
        <li className="outline-row" data-level="3" id="outline-deep"><span className="outline-number">1.1.1</span>Cosets</li>
      </ul>
    </aside>
  );
}

const groups: Record<string, () => JSX.Element> = {
  cards: () => <><Card id="card" /></>,
  tall: () => <><Card id="tall-card" tall /></>,
  settings: () => <Settings />,
  stack: () => <><Settings /><Card id="card" /><ContextMenu /></>,
  palette: () => <Palette />,
  news: () => <WhatsNew />,
  setup: () => <Setup />,
  proofing: () => <Proofing />,
  find: () => <Find />,
  status: () => <StatusMenus />,
  lists: () => <Lists />,
};

export function SheetsGallery({ group }: { group: string }) {
  (window as unknown as { sheetsTest: object }).sheetsTest ??= { log };
  const Group = groups[group] ?? (() => <p>No such group</p>);
  return (
    <>
      <Document />
      <Group />
    </>
  );
}
