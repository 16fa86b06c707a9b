// A part of the interface that fails to draw takes only itself down: the
// failure is reported, and the part is replaced by a line with "Try again",
// a dialog is closed with a notice, and the whole window offers a reload.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { reportRenderError } from "./reports";

export interface ErrorBoundaryProps {
  /** The part's name as the user reads it ("The toolbar"), already translated. */
  part: string;
  /** The boundary around the whole window. */
  whole?: boolean;
  /** The boundary around a dialog, which is closed when it fails. */
  dialog?: boolean;
  /** Closes the dialog. */
  onClose?: () => void;
  /** Changes with each opening of the dialog; a new one tries the dialog again. */
  openKey?: string | number;
  /** The dialog is being drawn unseen to warm it up: a failure tells nobody. */
  warming?: boolean;
  /** Reloads the page; the window's own reload when absent. */
  reload?: () => void;
  children?: ReactNode;
}

interface BoundaryState {
  failed: boolean;
  /** The open key of the dialog when it failed; absent until the failure is handled. */
  failedAt?: { key: string | number | undefined };
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, BoundaryState> {
  state: BoundaryState = { failed: false };
  // The failure already told and closed, so a redraw does not tell it twice.
  private told = false;

  static getDerivedStateFromError(): Partial<BoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: BoundaryState): Partial<BoundaryState> | null {
    // A dialog opened again under a new key is drawn again.
    if (props.dialog && state.failed && state.failedAt && props.openKey !== state.failedAt.key) {
      return { failed: false, failedAt: undefined };
    }
    return null;
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    reportRenderError(this.props.part, error, info.componentStack);
    if (this.props.dialog) {
      this.setState({ failedAt: { key: this.props.openKey } });
      if (!this.told) {
        this.told = true;
        if (!this.props.warming) toast(t("{part} could not be shown, and was closed.", { part: this.props.part }), "error");
        this.props.onClose?.();
      }
    }
  }

  componentDidUpdate(_: ErrorBoundaryProps, before: BoundaryState): void {
    if (before.failed && !this.state.failed) this.told = false;
  }

  private again = () => this.setState({ failed: false, failedAt: undefined });

  render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    if (this.props.dialog) return null;
    if (this.props.whole) {
      const reload = this.props.reload ?? (() => window.location.reload());
      return (
        <div className="window-failed" role="alert">
          <p>{t("Tessarel hit a problem and could not go on drawing the window. Reloading brings it back, with any unsaved work offered back to you.")}</p>
          <button type="button" className="ui-btn" onClick={reload}>
            {t("Reload")}
          </button>
        </div>
      );
    }
    return (
      <div className="part-failed" role="alert">
        <span>{t("{part} could not be shown.", { part: this.props.part })}</span>
        <button type="button" className="ui-btn" onClick={this.again}>
          {t("Try again")}
        </button>
      </div>
    );
  }
}
