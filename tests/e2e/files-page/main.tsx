// A page with one editor context and its editable view, for driving the
// file operations end to end; built only by the end-to-end tests.
import { useCallback, useState } from "react";
import { createRoot } from "react-dom/client";
import { EditorProvider, useEditor, type EditorOperations, type Notice } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";

declare global {
  interface Window {
    tessarelTest: { ops: EditorOperations | null; notices: Notice[]; insertPicture(dataUrl: string, name: string): void };
  }
}

window.tessarelTest = {
  ops: null,
  notices: [],
  insertPicture(dataUrl, name) {
    const ops = window.tessarelTest.ops!;
    const figure = schema.nodes.figure.createAndFill({ src: dataUrl, name })!;
    ops.run((state, dispatch) => {
      dispatch?.(state.tr.insert(state.doc.content.size, figure));
      return true;
    });
  },
};

function Surface() {
  const { mount } = useEditor();
  return <div id="editor" ref={useCallback((el: HTMLDivElement | null) => mount(el), [mount])} />;
}

function Page() {
  const [notices, setNotices] = useState<Notice[]>([]);
  const onNotice = useCallback((n: Notice) => {
    window.tessarelTest.notices.push(n);
    setNotices((list) => [...list, n]);
  }, []);
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.tessarelTest.ops = ops;
  }, []);
  return (
    <EditorProvider docId="e2e" onApi={onApi} onNotice={onNotice}>
      <Surface />
      <ul id="notices">{notices.map((n, i) => <li key={i} data-kind={n.kind}>{n.text}</li>)}</ul>
    </EditorProvider>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
