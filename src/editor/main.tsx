import { createRoot } from "react-dom/client";

function App() {
  return <main id="tessarel-app">Tessarel</main>;
}

createRoot(document.getElementById("root")!).render(<App />);
