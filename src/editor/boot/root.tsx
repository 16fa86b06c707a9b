// The application root: draws the interface and, once, installs the
// watcher that opens launch files.
import { useEffect } from "react";

export interface AppRootProps {
  watchLaunchFiles(handler: (path: string) => void): () => void;
  openPath(path: string): void;
}

export function AppRoot({ watchLaunchFiles, openPath }: AppRootProps) {
  useEffect(() => {
    performance.mark("tessarel:mounted");
  }, []);
  useEffect(() => watchLaunchFiles(openPath), [watchLaunchFiles, openPath]);
  return <main id="tessarel-app">Tessarel</main>;
}
