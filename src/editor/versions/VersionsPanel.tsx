/// The versions panel: keep the document under a name, find and open the
/// versions kept, see what has changed since one, compare, restore, rename
/// and delete it, and the bin of deleted versions.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import type { Node as PMNode } from "prosemirror-model";
import { DELETED_KEPT, type VersionEntry } from "../document/tsrlFile";
import { t, textKey } from "../language/uiLanguage";
import type { EditorOperations } from "../provider/EditorProvider";
import { ask, askWithAlternative } from "../ui/askStore";
import { PencilIcon, TrashIcon } from "../ui/icons";
import type { BlockChange } from "./compare";
import { CompareSheet } from "./CompareSheet";
import { contextVersionOperations } from "./contextVersions";
import type { VersionOperations } from "./versionOps";
import { summaryText } from "./versionTexts";
import { writerColour, writerInitials } from "../writer/writer";
import "../writer/writer.css";
import "./versions.css";

export const panelTexts = Object.freeze({
  title: textKey("Versions"),
  order: textKey("Order"),
  newest: textKey("Newest first"),
  oldest: textKey("Oldest first"),
  nameAz: textKey("Name A–Z"),
  nameZa: textKey("Name Z–A"),
  name: textKey("Name this version"),
  description: textKey("Description (optional)"),
  keep: textKey("Keep this version"),
  keepTip: textKey("Keep the document as it is now, under this name — and save it, since a version lives in the file"),
  find: textKey("Find a version"),
  what: textKey("What to search"),
  searchIn: textKey("Search in"),
  inName: textKey("Name"),
  inNameTip: textKey("Search names"),
  inNote: textKey("Note"),
  inNoteTip: textKey("Search descriptions"),
  inChanges: textKey("Changes"),
  inChangesTip: textKey("Search what changed"),
  searching: textKey("Searching {what}"),
  and: textKey(" and "),
  nothing: textKey("nothing"),
  matches: textKey("{n} of {total}"),
  binAnswers: textKey("Nothing kept answers to that — but the bin does, below."),
  noAnswer: textKey("Nothing here answers to “{query}”."),
  empty: textKey("No versions of {fileName} yet. Keeping one writes it into the document, so it travels with the file."),
  open: textKey("See what has changed since"),
  since: textKey("{summary} since this version"),
  showAll: textKey("Show all {n} changes"),
  more: textKey("…and {n} more blocks"),
  unchanged: textKey("The document is exactly as it was"),
  restore: textKey("Restore this version"),
  restoreTip: textKey("Put this version back — one undoable edit, and the version stays in the list"),
  compare: textKey("Compare"),
  compareTip: textKey("Read this version and the document side by side"),
  track: textKey("Track"),
  tracking: textKey("Tracking"),
  trackTip: textKey("Show what has changed since this version, over the document itself"),
  stopTrackTip: textKey("Stop showing these changes over the document"),
  perWriter: textKey("{who}: {count}"),
  edit: textKey("Edit the name and description"),
  stopEdit: textKey("Stop editing"),
  editDescription: textKey("Description"),
  editDescriptionHint: textKey("What it changed, or why you kept it"),
  cancel: textKey("Cancel"),
  done: textKey("Done"),
  delete: textKey("Delete this version"),
  replaceTitle: textKey("Replace the document?"),
  replaceMessage: textKey("“{fileName}” has changes that have not been saved. Restoring “{name}” writes over them."),
  replaceAnyway: textKey("Restore anyway"),
  saveFirst: textKey("Save first"),
  deleteTitle: textKey("Delete this version?"),
  deleteMessage: textKey("“{name}” goes to the bin, and it can come back from there until the bin is emptied. The document's own text is untouched."),
  deleteConfirm: textKey("Delete"),
  bin: textKey("Deleted"),
  putBack: textKey("Put back"),
  putBackTip: textKey("Put this version back in the list"),
  purge: textKey("Delete for good — nothing comes back from this"),
  purgeTitle: textKey("Delete for good?"),
  purgeMessage: textKey("“{name}” goes from the bin as well. Nothing comes back from this."),
  purgeConfirm: textKey("Delete for good"),
  binOrder: textKey("Order the bin"),
  binAsList: textKey("Same as the list"),
  binByDeletion: textKey("When deleted"),
  binNote: textKey("The last {n} are kept, in the document, until you empty this."),
  emptyBin: textKey("Empty the bin"),
  emptyTitle: textKey("Empty the bin?"),
  emptyOne: textKey("One deleted version goes for good. Nothing comes back from this."),
  emptyMany: textKey("{n} deleted versions go for good. Nothing comes back from this."),
  emptyConfirm: textKey("Empty it"),
});

type Order = "newest" | "oldest" | "az" | "za";
const orders: readonly [Order, string][] = [["newest", panelTexts.newest], ["oldest", panelTexts.oldest], ["az", panelTexts.nameAz], ["za", panelTexts.nameZa]];
type Field = "name" | "note" | "changes";
const fields: readonly [Field, string, string][] = [
  ["name", panelTexts.inName, panelTexts.inNameTip],
  ["note", panelTexts.inNote, panelTexts.inNoteTip],
  ["changes", panelTexts.inChanges, panelTexts.inChangesTip],
];
const SHOWN_FIRST = 4;
const SHOWN_MOST = 40;
const CHANGE_CACHE = 200;

/// The list in the chosen order; names without regard to case or accents, ties newest first.
export function orderVersions(list: readonly VersionEntry[], order: Order): VersionEntry[] {
  const byTime = (a: VersionEntry, b: VersionEntry) => b.at - a.at;
  const byName = (a: VersionEntry, b: VersionEntry) => a.name.localeCompare(b.name, undefined, { sensitivity: "base" });
  const sorted = [...list];
  if (order === "newest") sorted.sort(byTime);
  else if (order === "oldest") sorted.sort((a, b) => a.at - b.at);
  else if (order === "az") sorted.sort((a, b) => byName(a, b) || byTime(a, b));
  else sorted.sort((a, b) => byName(b, a) || byTime(a, b));
  return sorted;
}

// The text of every changed word since a version, per version and document.
const changedWords = new Map<string, { doc: PMNode; text: string }>();
function changedText(ops: VersionOperations, v: VersionEntry, doc: PMNode): string {
  const hit = changedWords.get(v.id);
  if (hit && hit.doc === doc) return hit.text;
  if (changedWords.size > CHANGE_CACHE) changedWords.clear();
  const text = ops.compareVersion(v.id).flatMap((c) => c.words.filter((w) => w.kind !== "same").map((w) => w.text)).join(" ").toLowerCase();
  changedWords.set(v.id, { doc, text });
  return text;
}

function Changes({ changes }: { changes: readonly BlockChange[] }) {
  const [all, setAll] = useState(false);
  if (changes.length === 0) return <p className="ver-unchanged">{t(panelTexts.unchanged)}</p>;
  const shown = changes.slice(0, all ? SHOWN_MOST : SHOWN_FIRST);
  return (
    <div className="ver-changes">
      <p className="ver-summary">{t(panelTexts.since, { summary: summaryText(changes) })}</p>
      {shown.map((c, i) => (
        <p key={i} className="ver-change" data-change={c.change} dir="auto">
          {c.words.map((w, k) => (
            <span key={k} className={w.kind === "added" ? "version-added" : w.kind === "removed" ? "version-removed" : undefined}>
              {w.text}
            </span>
          ))}
        </p>
      ))}
      {!all && changes.length > SHOWN_FIRST && (
        <button type="button" className="ui-btn ver-show-all" onClick={() => setAll(true)}>
          {t(panelTexts.showAll, { n: changes.length })}
        </button>
      )}
      {all && changes.length > SHOWN_MOST && <p className="ver-more">{t(panelTexts.more, { n: changes.length - SHOWN_MOST })}</p>}
    </div>
  );
}

function EditForm({ v, vops, onDone }: { v: VersionEntry; vops: VersionOperations; onDone: () => void }) {
  const [name, setName] = useState(v.name);
  const [message, setMessage] = useState(v.message ?? "");
  const commitName = () => {
    if (vops.describeVersion(v.id, { name }) !== "ok") setName(v.name);
  };
  return (
    <div className="ver-edit">
      <input
        className="ui-field ver-edit-name"
        value={name}
        aria-label={t(panelTexts.inName)}
        onChange={(e) => setName(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") commitName();
          else if (e.key === "Escape") {
            e.stopPropagation();
            setName(v.name);
          }
        }}
      />
      <textarea className="ui-field ver-edit-message" value={message} aria-label={t(panelTexts.editDescription)} placeholder={t(panelTexts.editDescriptionHint)} onChange={(e) => setMessage(e.target.value)} />
      <div className="ver-actions">
        <button type="button" className="ui-btn" onClick={onDone}>
          {t(panelTexts.cancel)}
        </button>
        <button
          type="button"
          className="ui-btn primary"
          onClick={() => {
            const answer = vops.describeVersion(v.id, { name, message });
            if (answer === "ok") onDone();
            else setName(v.name);
          }}
        >
          {t(panelTexts.done)}
        </button>
      </div>
    </div>
  );
}

/// How long ago a time was, as the panels say it.
export type TimeText = (at: number, now: number) => string;

/// The panel of the document `ops` is of; `now` gives the time entries are
/// measured from, `ago` says how long ago they were (the side panels' words).
export function VersionsPanel({ ops, ago, now = Date.now }: { ops: EditorOperations; ago: TimeText; now?: () => number }) {
  const files = ops.files;
  // Drawn again when the lists change (a rename keeps their lengths) and as the times move on.
  const [, setTick] = useState(0);
  useEffect(() => files.subscribe(() => setTick((n) => n + 1)), [files]);
  useEffect(() => {
    const timer = setInterval(() => setTick((n) => n + 1), 30_000);
    return () => clearInterval(timer);
  }, []);
  const vops = useMemo(() => contextVersionOperations(ops), [ops.core, ops.files]);
  const [name, setName] = useState("");
  const [message, setMessage] = useState("");
  const [query, setQuery] = useState("");
  const [searchIn, setSearchIn] = useState<ReadonlySet<Field>>(new Set(["name", "note", "changes"]));
  const [chips, setChips] = useState(false);
  const [order, setOrder] = useState<Order>("newest");
  const [binOrder, setBinOrder] = useState<"list" | "deleted">("list");
  const [openId, setOpenId] = useState<string | null>(null);
  const [editing, setEditing] = useState<string | null>(null);
  const [flash, setFlash] = useState<string | null>(null);
  const [binOpen, setBinOpen] = useState(false);
  const [comparing, setComparing] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const list = useRef<HTMLUListElement>(null);
  const doc = ops.core.state.doc;
  const kept = files.versions;
  const bin = files.deletedVersions;
  const at = now();
  const tracked = vops.trackedNow();
  // Initials only once someone's name is kept with a version.
  const writers = kept.some((v) => typeof v.by === "string" && v.by.trim() !== "");

  const q = query.trim().toLowerCase();
  const matches = (v: VersionEntry) =>
    !q ||
    (searchIn.has("name") && v.name.toLowerCase().includes(q)) ||
    (searchIn.has("note") && (v.message ?? "").toLowerCase().includes(q)) ||
    (searchIn.has("changes") && kept.includes(v) && changedText(vops, v, doc).includes(q));
  const shown = orderVersions(kept, order).filter(matches);
  const binShown = (binOrder === "deleted" ? [...bin].sort((a, b) => Number(b.deletedAt ?? 0) - Number(a.deletedAt ?? 0)) : orderVersions(bin, order)).filter(matches);
  useEffect(() => {
    if (q && shown.length === 0 && binShown.length > 0) setBinOpen(true);
  }, [q, shown.length, binShown.length]);
  useEffect(() => {
    if (!flash) return;
    list.current?.querySelector(`[data-id="${CSS.escape(flash)}"]`)?.scrollIntoView({ block: "nearest" });
    const timer = setTimeout(() => setFlash(null), 1200);
    return () => clearTimeout(timer);
  }, [flash]);

  const keep = async () => {
    if (!name.trim() || busy) return;
    setBusy(true);
    try {
      const answer = await vops.keepVersion(name, message);
      if (answer.kept || answer.why === "binned") {
        if (!answer.kept) await vops.restoreDeleted(answer.clash!, { name, message });
        setName("");
        setMessage("");
      } else if (answer.clash) {
        setOpenId(answer.clash);
        setFlash(answer.clash);
      }
    } finally {
      setBusy(false);
    }
  };
  const fieldKeys = (e: KeyboardEvent<HTMLInputElement>, clear: () => void) => {
    if (e.key === "Enter") void keep();
    else if (e.key === "Escape") {
      e.stopPropagation();
      clear();
    }
  };
  const restore = async (v: VersionEntry) => {
    if (ops.dirty && !vops.versionIsCurrent(v.id) && !vops.documentIsKept()) {
      const answer = await askWithAlternative(
        { title: t(panelTexts.replaceTitle), message: t(panelTexts.replaceMessage, { fileName: ops.fileName, name: v.name }), confirm: t(panelTexts.replaceAnyway) },
        t(panelTexts.saveFirst),
      );
      if (!answer) return;
      if (answer.choice === "alternative" && !(await ops.save())) return;
    }
    vops.restoreVersion(v.id);
  };
  const remove = async (v: VersionEntry) => {
    const answer = await ask({ title: t(panelTexts.deleteTitle), message: t(panelTexts.deleteMessage, { name: v.name }), confirm: t(panelTexts.deleteConfirm) });
    if (answer === null) return;
    if (openId === v.id) setOpenId(null);
    vops.forgetVersion(v.id);
  };
  const purge = async (v: VersionEntry) => {
    const answer = await ask({ title: t(panelTexts.purgeTitle), message: t(panelTexts.purgeMessage, { name: v.name }), confirm: t(panelTexts.purgeConfirm) });
    if (answer !== null) vops.purgeDeleted(v.id);
  };
  const emptyBin = async () => {
    const message = bin.length === 1 ? t(panelTexts.emptyOne) : t(panelTexts.emptyMany, { n: bin.length });
    const answer = await ask({ title: t(panelTexts.emptyTitle), message, confirm: t(panelTexts.emptyConfirm) });
    if (answer !== null) vops.purgeDeleted();
  };
  const whatTip = searchIn.size === fields.length
    ? t(panelTexts.what)
    : t(panelTexts.searching, { what: fields.filter(([f]) => searchIn.has(f)).map(([, label]) => t(label)).join(t(panelTexts.and)) || t(panelTexts.nothing) });

  return (
    <section className="versions-panel" data-panel="versions">
      <h2 className="panel-heading">
        {t(panelTexts.title)} <span className="ver-count">{kept.length}</span>
        {kept.length + bin.length >= 2 && (
          <select className="ui-select ver-order" aria-label={t(panelTexts.order)} title={t(panelTexts.order)} value={order} onChange={(e) => setOrder(e.target.value as Order)}>
            {orders.map(([value, label]) => (
              <option key={value} value={value}>
                {t(label)}
              </option>
            ))}
          </select>
        )}
      </h2>
      <div className="ver-keep">
        <input className="ui-field ver-name" placeholder={t(panelTexts.name)} aria-label={t(panelTexts.name)} value={name} onChange={(e) => setName(e.target.value)} onKeyDown={(e) => fieldKeys(e, () => setName(""))} />
        <input className="ui-field ver-message" placeholder={t(panelTexts.description)} aria-label={t(panelTexts.description)} value={message} onChange={(e) => setMessage(e.target.value)} onKeyDown={(e) => fieldKeys(e, () => setMessage(""))} />
        <button type="button" className="ui-btn primary ver-keep-btn" title={t(panelTexts.keepTip)} disabled={!name.trim() || busy} onClick={() => void keep()}>
          {t(panelTexts.keep)}
        </button>
      </div>
      {kept.length + bin.length > 0 && (
        <div className="ver-find">
          <input
            className="ui-field ver-query"
            placeholder={t(panelTexts.find)}
            aria-label={t(panelTexts.find)}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Escape") {
                e.stopPropagation();
                setQuery("");
              }
            }}
          />
          <button type="button" className="ui-btn ver-what" title={whatTip} aria-label={whatTip} aria-expanded={chips} onClick={() => setChips(!chips)}>
            ⋯
          </button>
          {q && <span className="ver-matches">{t(panelTexts.matches, { n: shown.length, total: kept.length })}</span>}
          {chips && (
            <div className="ver-chips" role="group" aria-label={t(panelTexts.searchIn)}>
              {fields.map(([f, label, tip]) => (
                <button
                  key={f}
                  type="button"
                  className={`ui-chip${searchIn.has(f) ? " on" : ""}`}
                  aria-pressed={searchIn.has(f)}
                  title={t(tip)}
                  onClick={() => {
                    const next = new Set(searchIn);
                    if (!next.delete(f)) next.add(f);
                    setSearchIn(next);
                  }}
                >
                  {t(label)}
                </button>
              ))}
            </div>
          )}
        </div>
      )}
      {shown.length === 0 ? (
        <p className="panel-empty">
          {q ? (binShown.length ? t(panelTexts.binAnswers) : t(panelTexts.noAnswer, { query: query.trim() })) : kept.length === 0 ? t(panelTexts.empty, { fileName: ops.fileName }) : null}
        </p>
      ) : (
        <ul ref={list} className="ver-list">
          {shown.map((v) => {
            const open = openId === v.id;
            return (
              <li key={v.id} className={`version-card${open ? " open" : ""}${editing === v.id ? " editing" : ""}${flash === v.id ? " collides" : ""}`} data-id={v.id}>
                <div className="ver-head">
                  <button
                    type="button"
                    className="ver-title"
                    title={v.message ? `${v.name} — ${v.message}` : v.name}
                    aria-expanded={open}
                    aria-label={`${t(panelTexts.open)} ${v.name}`}
                    onClick={() => setOpenId(open ? null : v.id)}
                  >
                    {writers && (
                      <span className="writer-initials" style={v.by?.trim() ? { background: writerColour(v.by) } : undefined} title={v.by?.trim() || undefined} aria-hidden>
                        {v.by?.trim() ? writerInitials(v.by) : "?"}
                      </span>
                    )}
                    <span className="ver-name-text">{v.name}</span>
                    <span className="file-time">{ago(v.at, at)}</span>
                  </button>
                  <button type="button" className="ver-icon-btn" title={t(editing === v.id ? panelTexts.stopEdit : panelTexts.edit)} aria-label={t(editing === v.id ? panelTexts.stopEdit : panelTexts.edit)} onClick={() => setEditing(editing === v.id ? null : v.id)}>
                    <PencilIcon size={14} />
                  </button>
                  <button type="button" className="ver-icon-btn ver-delete" title={t(panelTexts.delete)} aria-label={t(panelTexts.delete)} onClick={() => void remove(v)}>
                    <TrashIcon size={14} />
                  </button>
                </div>
                {editing === v.id && <EditForm v={v} vops={vops} onDone={() => setEditing(null)} />}
                {open && (
                  <>
                    <Changes changes={vops.compareVersion(v.id)} />
                    <div className="ver-actions">
                      <button type="button" className="ui-btn ver-restore" title={t(panelTexts.restoreTip)} onClick={() => void restore(v)}>
                        {t(panelTexts.restore)}
                      </button>
                      <button type="button" className="ui-btn ver-compare" title={t(panelTexts.compareTip)} onClick={() => setComparing(v.id)}>
                        {t(panelTexts.compare)}
                      </button>
                      <button
                        type="button"
                        className={`ui-btn ver-track${tracked?.id === v.id ? " on" : ""}`}
                        aria-pressed={tracked?.id === v.id}
                        title={t(tracked?.id === v.id ? panelTexts.stopTrackTip : panelTexts.trackTip)}
                        onClick={() => {
                          vops.trackFromVersion(tracked?.id === v.id ? null : v.id);
                          setTick((n) => n + 1);
                        }}
                      >
                        {t(tracked?.id === v.id ? panelTexts.tracking : panelTexts.track)}
                      </button>
                    </div>
                    {tracked?.id === v.id && tracked.authors.length > 0 && (
                      <p className="ver-track-who">{tracked.authors.map((a) => t(panelTexts.perWriter, { who: a.who, count: a.changes })).join(" · ")}</p>
                    )}
                  </>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {bin.length > 0 && (
        <div className="ver-bin">
          <button type="button" className="panel-heading ver-bin-head" aria-expanded={binOpen} onClick={() => setBinOpen(!binOpen)}>
            {t(panelTexts.bin)} <span className="ver-count">{bin.length}</span>
          </button>
          {binOpen && (
            <>
              {bin.length >= 2 && (
                <select className="ui-select ver-bin-order" aria-label={t(panelTexts.binOrder)} title={t(panelTexts.binOrder)} value={binOrder} onChange={(e) => setBinOrder(e.target.value as "list" | "deleted")}>
                  <option value="list">{t(panelTexts.binAsList)}</option>
                  <option value="deleted">{t(panelTexts.binByDeletion)}</option>
                </select>
              )}
              <ul className="ver-list ver-bin-list">
                {binShown.map((v) => (
                  <li key={v.id} className="version-card binned" data-id={v.id}>
                    <div className="ver-head">
                      <span className="ver-title">
                        {writers && (
                      <span className="writer-initials" style={v.by?.trim() ? { background: writerColour(v.by) } : undefined} title={v.by?.trim() || undefined} aria-hidden>
                        {v.by?.trim() ? writerInitials(v.by) : "?"}
                      </span>
                    )}
                    <span className="ver-name-text">{v.name}</span>
                        <span className="file-time">{ago(Number(v.deletedAt ?? v.at), at)}</span>
                      </span>
                      <button type="button" className="ui-btn ver-put-back" title={t(panelTexts.putBackTip)} onClick={() => void vops.restoreDeleted(v.id)}>
                        {t(panelTexts.putBack)}
                      </button>
                      <button type="button" className="ver-icon-btn ver-purge" title={t(panelTexts.purge)} aria-label={t(panelTexts.purge)} onClick={() => void purge(v)}>
                        <TrashIcon size={14} />
                      </button>
                    </div>
                  </li>
                ))}
              </ul>
              <p className="ver-bin-note">{t(panelTexts.binNote, { n: DELETED_KEPT })}</p>
              <button type="button" className="ui-btn ver-empty-bin" onClick={() => void emptyBin()}>
                {t(panelTexts.emptyBin)}
              </button>
            </>
          )}
        </div>
      )}
      {comparing && <CompareSheet ops={vops} id={comparing} onClose={() => setComparing(null)} />}
    </section>
  );
}
