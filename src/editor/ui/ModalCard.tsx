// The frame every modal card is drawn in: the overlay that dismisses it,
// the card that keeps its clicks, and its title and message, named for
// assistive technology by ids of the card's own.
import { useId, type ReactNode, type RefObject } from "react";
import { createPortal } from "react-dom";

/** Properties of `ModalCard`. */
export interface ModalCardProps {
  /** The element `useCard` keeps the focus in. */
  cardRef: RefObject<HTMLDivElement>;
  /** The presence class of the card and its overlay ("open", "closing", …). */
  presence: string;
  /** Classes of the card beside `modal-card`. */
  className?: string;
  /** A click on the overlay, outside the card. */
  onDismiss: () => void;
  title: ReactNode;
  message: ReactNode;
  /** What follows the message: fields, choices, the buttons. */
  children?: ReactNode;
}

/** Draws a modal card into the page's body. */
export function ModalCard({ cardRef, presence, className, onDismiss, title, message, children }: ModalCardProps) {
  const ids = useId();
  return createPortal(
    <div className={`modal-overlay ${presence}`} onClick={onDismiss}>
      <div
        ref={cardRef}
        className={`modal-card ${presence}${className ? ` ${className}` : ""}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={`${ids}-title`}
        aria-describedby={`${ids}-msg`}
        onClick={(e) => e.stopPropagation()}
      >
        <div className="modal-title" id={`${ids}-title`}>
          {title}
        </div>
        <div className="modal-msg" id={`${ids}-msg`}>
          {message}
        </div>
        {children}
      </div>
    </div>,
    document.body,
  );
}
