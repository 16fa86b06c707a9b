// The window's frame drawn with the real sheets and the classes the bars
// will wear: the toolbar's two rows, the rail and the side panel, the tab
// strip, the find dock, the hint strip, the load line and the status bar's
// drop levels, over a document whose text runs under them.
import type { CSSProperties } from "react";

const glyph = <svg viewBox="0 0 16 16" aria-hidden="true"><rect x="3" y="3" width="10" height="10" rx="2" fill="currentColor" /></svg>;
const chevron = <svg className="ui-chevron" viewBox="0 0 12 12" aria-hidden="true"><path d="M3 4.5l3 3 3-3" fill="none" stroke="currentColor" /></svg>;
const icon = "data:image/svg+xml," + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><rect width="64" height="64" rx="16" fill="#2b4a6f"/></svg>');

// Text large and dark enough to show through any glass laid over it.
const line = "Lorem ipsum dolor sit amet ∑ ∫ Ω ".repeat(6);

export function WindowGallery() {
  return (
    <div className="app" id="win">
      <header className="toolbar" id="tb">
        <div className="toolbar-row menus">
          <div className="tb-before-field">
            <span className="tb-brand">
              <img className="tb-brand-icon" src={icon} alt="" />
              <span className="tb-brand-name" id="brand-name">Tessarel</span>
            </span>
            {["File", "Edit", "Insert", "Format"].map((m) => (
              <button key={m} type="button" className="ui-menu-button" aria-expanded="false" id={`menu-${m.toLowerCase()}`}>
                {glyph}
                <span className="ui-menu-button-label">{m}</span>
                {chevron}
              </button>
            ))}
          </div>
          <button type="button" className="tb-palette-field" aria-expanded="false">
            <span className="tb-palette-words">Search commands and help</span>
            <kbd className="tb-palette-keys">Ctrl+K</kbd>
          </button>
          <div className="tb-after-field">
            <span className="tb-file-name" id="file-name" dir="auto">A paper about groups.tsrl</span>
            <button type="button" className="tb-theme" aria-label="Theme">{glyph}</button>
          </div>
        </div>
        <div className="toolbar-row tools">
          <div className="tb-group">
            <button type="button" className="tb-btn" aria-label="Undo">{glyph}</button>
            <button type="button" className="tb-btn" aria-label="Redo">{glyph}</button>
          </div>
          <div className="tb-group">
            <button type="button" className="tb-dropdown-trigger" aria-expanded="false">Body text{chevron}</button>
            <button type="button" className="tb-dropdown-trigger tb-direction" aria-expanded="false">
              {glyph}
              <span className="tb-direction-word">Right to left</span>
              {chevron}
            </button>
          </div>
          <div className="tb-group">
            <button type="button" className="tb-btn on" aria-label="Bold">{glyph}</button>
            <button type="button" className="tb-btn wide" id="wide-icon">
              {glyph}
              <span className="tb-btn-label">Comment</span>
            </button>
            <button type="button" className="tb-btn wide" id="wide-words">
              <span className="tb-btn-label">Cite</span>
            </button>
          </div>
          <div className="tb-group align" id="align-group">
            {["Start", "Centre", "End", "Justify"].map((a) => (
              <button key={a} type="button" className="tb-btn" aria-label={a}>{glyph}</button>
            ))}
          </div>
          <div className="tb-group">
            <button type="button" className="tb-primary" id="primary">
              {glyph}
              <span className="tb-primary-label" id="primary-label">Export PDF</span>
            </button>
            <button type="button" className="tb-primary compiling">
              <span className="tb-spinner" id="spinner" />
            </button>
          </div>
        </div>
      </header>
      <div className="body">
        <nav className="rail" id="rail">
          <span className="rail-indicator" id="rail-indicator" style={{ "--slot": 0 } as CSSProperties} />
          {["Outline", "Files", "Proofing", "Versions"].map((r, i) => (
            <button key={r} type="button" className={i === 0 ? "rail-btn on" : "rail-btn"} aria-label={r} id={i === 0 ? "rail-first" : undefined}>
              {glyph}
              {i === 2 ? <span className="rail-count">3</span> : null}
            </button>
          ))}
        </nav>
        <aside className="side-panel" id="side-panel">
          <div className="side-panel-content" id="side-panel-content">
            <h2 className="side-panel-head" id="side-panel-head" style={{ margin: "8px 12px", fontSize: 13 }}>Outline</h2>
            <ul className="side-panel-list" style={{ margin: 0 }}>
              <li>Groups</li>
              <li>Rings</li>
            </ul>
          </div>
          <div className="side-panel-grip" tabIndex={0} />
        </aside>
        <div className="document-area">
          <section className="document">
            <div className="document-text editor-wrap" id="scroller" style={{ overflow: "auto", direction: "ltr" }}>
              <div className="page" id="doc-text" style={{ color: "#000", fontSize: 40, lineHeight: 1.1, fontWeight: 900, animation: "fade-in 1s infinite", backdropFilter: "blur(2px)" }}>
                {Array.from({ length: 40 }, (_, i) => (
                  <p key={i} style={{ margin: 0, whiteSpace: "nowrap" }}>{line}</p>
                ))}
              </div>
            </div>
          </section>
        </div>
      </div>
      <nav className="documents tab-bar" id="tab-bar">
        <span className="document-tab-slot"><button type="button" className="document-tab" aria-pressed="true">One.tsrl</button></span>
        <span className="document-tab-slot"><button type="button" className="document-tab" aria-pressed="false">Two.tsrl</button></span>
      </nav>
      <div className="find-dock" id="find-dock">
        <div className="find-bar" id="find-bar">
          <input className="find-field ui-field" placeholder="Find" />
        </div>
      </div>
      <div className="key-hint" id="key-hint" data-shown="">
        <p className="key-hint-head"><kbd className="key-hint-pressed">Alt+M</kbd> then</p>
        <ul className="key-hint-options">
          <li className="key-hint-option" data-more=""><kbd>G</kbd> <span className="key-hint-label">Greek letters</span></li>
          <li className="key-hint-option"><kbd>F</kbd> <span className="key-hint-label">Fraction</span></li>
        </ul>
      </div>
      <div className="load-line" id="load-line">
        <div className="load-line-fill" style={{ "--load": 0.4 } as CSSProperties} />
        <div className="load-line-sheen" id="load-sheen" />
      </div>
      <div className="tb-dropdown-menu" id="window-menu" style={{ top: 140, left: 400 }}>
        <button type="button" className="tb-dropdown-item">Body text</button>
      </div>
      <footer className="status-bar" id="status-bar">
        <div className="status-half">
          <span className="status-save-dot compiling" id="save-dot" />
          <span data-drop="3" id="drop-3">Page 1 of 3</span>
          <span data-drop="2" id="drop-2">120 words</span>
        </div>
        <div className="status-half">
          <span data-drop="1" className="status-value" id="drop-1">UTF-8</span>
          <span data-drop="1">Article</span>
        </div>
      </footer>
    </div>
  );
}
