// The card that shows a pending question: its title and message, an
// optional field and tick box, and the cancelling, alternative and
// confirming buttons.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { t } from "../language/uiLanguage";
import type { AskRequest } from "./askStore";
import { canConfirm, confirmedText } from "./askText";
import { useLastValue, usePresence } from "./presence";
import { ModalCard } from "./ModalCard";
import { useCard } from "./useCard";

export interface AskCardProps {
  /** The question to show; null when none is pending. */
  ask: AskRequest | null;
  /** Cancels the question (Escape, the overlay, the cancelling button). */
  onCancel: () => void;
}

const LEAVE_MS = 150;
const FIELD_WAIT_FRAMES = 30;

/** Draws `ask` as a trapping modal card over the window, and lets it leave in 150 ms. */
export function AskCard({ ask, onCancel }: AskCardProps) {
  const presence = usePresence(ask != null, LEAVE_MS);
  const request = useLastValue(ask);
  const cardRef = useRef<HTMLDivElement>(null);
  useCard(presence === "open", cardRef, onCancel);
  const [text, setText] = useState("");
  const [remember, setRemember] = useState(false);
  const fieldRef = useRef<HTMLInputElement & HTMLTextAreaElement>(null);
  const touched = useRef(false);

  const field = request?.field;
  useEffect(() => {
    if (!ask) return;
    setRemember(ask.remember?.on ?? false);
    if (!ask.field) return;
    const initial = ask.field.value ?? "";
    setText(initial);
    touched.current = false;
    let frames = 0;
    let frame = 0;
    const wait = () => {
      frames += 1;
      const el = fieldRef.current;
      if (!el || el.value !== initial) {
        if (frames < FIELD_WAIT_FRAMES) frame = requestAnimationFrame(wait);
        return;
      }
      if (touched.current) return;
      el.focus({ preventScroll: true });
      if (ask.field?.caretAtEnd) {
        el.setSelectionRange(el.value.length, el.value.length);
        el.scrollTop = el.scrollHeight;
      } else el.select();
    };
    frame = requestAnimationFrame(wait);
    return () => cancelAnimationFrame(frame);
  }, [ask]);

  if (!presence || !request) return null;
  const allowed = canConfirm(field, text);
  const confirm = () => {
    if (allowed) request.onConfirm(confirmedText(field, text));
  };
  const touch = () => {
    touched.current = true;
  };
  const onFieldKey = (e: KeyboardEvent) => {
    touch();
    if (e.key !== "Enter") return;
    if (field?.multiline && !(e.ctrlKey || e.metaKey)) return;
    e.preventDefault();
    confirm();
  };
  const onFieldFocus = () => {
    const el = fieldRef.current;
    if (el && field?.multiline && field.caretAtEnd && el.value === (field.value ?? "")) {
      el.setSelectionRange(el.value.length, el.value.length);
    }
  };
  const fieldProps = {
    ref: fieldRef,
    value: text,
    placeholder: field?.placeholder,
    onChange: (e: { target: { value: string } }) => setText(e.target.value),
    onKeyDown: onFieldKey,
    onPointerDown: touch,
    onFocus: onFieldFocus,
  };
  const confirmClass = `ui-btn modal-btn ${request.tone === "offer" ? "primary" : "danger"}`;

  return (
    <ModalCard cardRef={cardRef} presence={presence} onDismiss={onCancel} title={request.title} message={request.message}>
      {field ? (
        field.multiline ? (
          <textarea {...fieldProps} className="ui-field modal-field modal-field-lines" rows={8} dir="ltr" spellCheck={false} />
        ) : (
          <input {...fieldProps} className="ui-field modal-field" dir="auto" type={field.password ? "password" : "text"} />
        )
      ) : null}
      {request.remember ? (
        <label className="modal-remember">
          <input
            type="checkbox"
            className="ui-check"
            checked={remember}
            onChange={(e) => {
              setRemember(e.target.checked);
              request.remember?.onChange(e.target.checked);
            }}
          />
          {request.remember.label}
        </label>
      ) : null}
      <div className="modal-actions">
        <button type="button" className="ui-btn modal-btn" onClick={onCancel} data-autofocus={field ? undefined : ""}>
          {request.dismiss ?? t("Cancel")}
        </button>
        {request.alternative ? (
          <button
            type="button"
            className={request.alternative.quiet ? "ui-btn modal-btn" : "ui-btn modal-btn primary"}
            disabled={!allowed}
            onClick={() => request.alternative?.onChoose(field ? text : "")}
          >
            {request.alternative.label}
          </button>
        ) : null}
        <button type="button" className={confirmClass} disabled={!allowed} onClick={confirm}>
          {request.confirm}
        </button>
      </div>
    </ModalCard>
  );
}
