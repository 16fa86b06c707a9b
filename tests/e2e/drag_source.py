"""A program that drags files onto the Tessarel window as a user's file
manager would, on $DISPLAY:

  drag_source.py PID X Y FILE...

Shows a small GTK window offering FILE... as a list of files
(text/uri-list), then moves the pointer through XTEST: presses on that
window, carries the drag to X, Y inside the program PID's first shown
window (its pixels) and prints "over". It drops when a line "drop" comes
on its input, prints "dropped" once the drag has ended and exits. It exits
1 with a sentence on stderr when the drag does not end within 30 s, so a
drag that never starts cannot hold up whoever runs it.

Runs with Debian's python3-gi (GTK 3) and python3-xlib.
"""
import os
import sys
import threading

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402
from Xlib import X, display  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11 import window_box  # noqa: E402

SIDE = 80


def fail(text):
    print(text, file=sys.stderr, flush=True)
    os._exit(1)


def main(args):
    pid, tx, ty = int(args[0]), int(args[1]), int(args[2])
    uris = [GLib.filename_to_uri(os.path.abspath(f), None) for f in args[3:]]
    d = display.Display()
    wx, wy, _ww, _wh = window_box(d, pid)
    target = (wx + tx, wy + ty)
    screen = d.screen()

    window = Gtk.Window(title="drag source")
    window.set_default_size(SIDE, SIDE)
    window.set_decorated(False)
    # A corner of the screen away from the drop point.
    corner = (screen.width_in_pixels - SIDE - 10, screen.height_in_pixels - SIDE - 10)
    if abs(corner[0] - target[0]) < SIDE * 2 and abs(corner[1] - target[1]) < SIDE * 2:
        corner = (10, screen.height_in_pixels - SIDE - 10)
    window.move(*corner)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="files"))
    window.add(box)
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    box.drag_source_add_uri_targets()

    def on_get(_widget, _context, data, _info, _time):
        data.set_uris(uris)

    ended = {"done": False}

    def on_end(*_):
        ended["done"] = True
        print("dropped", flush=True)
        GLib.timeout_add(300, Gtk.main_quit)

    box.connect("drag-data-get", on_get)
    box.connect("drag-end", on_end)
    box.connect("drag-failed", lambda *_: (print("failed", flush=True), False)[1])

    def motion(x, y):
        xtest.fake_input(d, X.MotionNotify, x=int(x), y=int(y))
        d.sync()

    def run():
        start = (corner[0] + SIDE // 2, corner[1] + SIDE // 2)
        steps = [("move", start), ("press", None)]
        # Past GTK's drag threshold first, then across in small steps.
        for i in range(1, 6):
            steps.append(("move", (start[0] - i * 3, start[1] - i * 3)))
        n = 30
        for i in range(1, n + 1):
            steps.append(("move", (start[0] + (target[0] - start[0]) * i / n, start[1] + (target[1] - start[1]) * i / n)))
        for i in range(4):
            steps.append(("move", (target[0] + (i % 2), target[1])))
        steps.append(("over", None))

        def step():
            if not steps:
                return False
            what, at = steps.pop(0)
            if what == "move":
                motion(*at)
            elif what == "press":
                xtest.fake_input(d, X.ButtonPress, 1)
                d.sync()
            elif what == "over":
                print("over", flush=True)
                threading.Thread(target=wait_for_drop, daemon=True).start()
                return False
            return True

        GLib.timeout_add(40, step)
        return False

    def wait_for_drop():
        for line in sys.stdin:
            if line.strip() == "drop":
                GLib.idle_add(release)
                return


    def release():
        motion(*target)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        return False

    window.connect("map-event", lambda *_: (GLib.timeout_add(400, run), False)[1])
    GLib.timeout_add(30000, lambda: fail("The drag did not end within 30 s."))
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1:])
