// The card that offers to send a problem report. It keeps the first offer
// it hears until the user deals with it, and steps aside while a modal card
// is open, so it never covers a question the user is answering.
import { useEffect, useId, useState } from "react";
import { t } from "../language/uiLanguage";
import { cardOpen, toast } from "../notices/notices";
import {
  autoReports,
  buildReport,
  onReportOffer,
  saveContact,
  savedContact,
  sendReport,
  setAutoReports,
  withNote,
  type Report,
  type ReportKind,
  type ReportOffer,
} from "./reports";

/** How often the card looks for an open modal card. */
export const MODAL_CHECK_MS = 1000;
const CONTACT_LENGTH = 200;

function titleOf(kind: ReportKind): string {
  switch (kind) {
    case "crash":
      return t("Tessarel did not close properly last time.");
    case "freeze":
      return t("Tessarel stopped responding for a while.");
    case "loop":
      return t("Tessarel kept adding pages, over and over.");
    case "asked":
      return t("Report a problem");
    default:
      return t("Something went wrong inside Tessarel.");
  }
}

export function ReportCard() {
  const [offer, setOffer] = useState<ReportOffer | null>(null);
  const [report, setReport] = useState<Report | null>(null);
  const [said, setSaid] = useState("");
  const [contact, setContact] = useState("");
  const [looking, setLooking] = useState(false);
  const [auto, setAuto] = useState(autoReports);
  const [sending, setSending] = useState(false);
  const [covered, setCovered] = useState(false);
  const ids = useId();

  useEffect(
    () =>
      onReportOffer((next) => {
        setOffer((held) => held ?? next);
      }),
    [],
  );

  // A new offer: its report is built at once, the fields start afresh.
  useEffect(() => {
    if (!offer) return;
    let live = true;
    setReport(null);
    setSaid("");
    setContact(savedContact());
    setLooking(false);
    setAuto(autoReports());
    void buildReport(offer).then((r) => live && setReport(r), () => {});
    return () => void (live = false);
  }, [offer]);

  useEffect(() => {
    if (!offer) return;
    setCovered(cardOpen());
    const timer = setInterval(() => setCovered(cardOpen()), MODAL_CHECK_MS);
    return () => clearInterval(timer);
  }, [offer]);

  if (!offer || covered) return null;

  const close = () => setOffer(null);
  const send = async () => {
    if (!report || sending) return;
    setSending(true);
    saveContact(contact);
    const sent = await sendReport(withNote(report, said, contact));
    setSending(false);
    if (sent) {
      toast(t("Sent — thank you. It helps me find what happened."), "success");
      close();
    } else {
      toast(t("Could not send it just now. Try again in a moment."), "error");
    }
  };
  const shown = report ? JSON.stringify(withNote(report, said, contact), null, 2) : "";

  return (
    <aside className="report-card ui-card" aria-labelledby={`${ids}-title`}>
      <div className="report-title" id={`${ids}-title`}>
        {titleOf(offer.kind)}
      </div>
      <p className="report-text">{t("Send me a report? It says what Tessarel was doing — never what you wrote.")}</p>
      {offer.kind === "asked" && (
        <textarea
          className="ui-field report-said"
          value={said}
          placeholder={t("What went wrong, and what were you doing? (optional)")}
          aria-label={t("What went wrong")}
          onChange={(e) => setSaid(e.target.value)}
        />
      )}
      <label className="report-contact">
        <span>{t("How can I reach you? (optional)")}</span>
        <input
          className="ui-field"
          type="text"
          value={contact}
          maxLength={CONTACT_LENGTH}
          placeholder={t("An e-mail address or a phone number")}
          onChange={(e) => setContact(e.target.value)}
        />
        <span className="report-hint">{t("Only to answer you about this.")}</span>
      </label>
      <div className="report-row">
        <button type="button" className="settings-link report-look" onClick={() => setLooking((l) => !l)}>
          {looking ? t("Hide it") : t("Look at it first")}
        </button>
        <label className="ui-check">
          <input
            type="checkbox"
            checked={auto}
            onChange={(e) => {
              setAuto(e.target.checked);
              setAutoReports(e.target.checked);
            }}
          />
          <span>{t("Send these automatically from now on")}</span>
        </label>
      </div>
      {looking && <pre className="report-json">{shown}</pre>}
      <div className="report-buttons">
        <button type="button" className="ui-btn" onClick={close}>
          {t("Not now")}
        </button>
        <button type="button" className="ui-btn primary" disabled={!report || sending} onClick={() => void send()}>
          {sending ? t("Sending…") : t("Send it")}
        </button>
      </div>
    </aside>
  );
}
