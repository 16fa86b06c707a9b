"""What the window tests do to the program's windows as a user's X server
and window manager would, on $DISPLAY:

  x11.py windows PID         the program's shown top-level windows, as JSON
                             [{"id", "title"}] in stacking order
  x11.py focused PID         the title of the program's top-level window
                             that holds the keyboard focus, or nothing
                             when none of its windows does
  x11.py focus PID [TITLE]   gives the program's window titled TITLE (or
                             its first shown window) the keyboard focus,
                             as a window manager does for a window that is
                             shown or raised
  x11.py close PID TITLE     sends the window titled TITLE the close request
                             a window manager's close button sends
                             (WM_PROTOCOLS / WM_DELETE_WINDOW)
  x11.py type TEXT           types TEXT as real key presses (XTEST) into
                             whatever window has the keyboard; "\\n" is Enter;
                             a Hebrew letter is pressed on its key of the
                             current layout (a Hebrew one, `setxkbmap il`)
  x11.py point PID X Y      moves the pointer (XTEST) to X, Y inside the
                             program's first shown window, in its pixels
  x11.py click PID X Y N    presses and lets go of the first button N
                             times (XTEST) at X, Y inside that window, fast
                             enough to count as one double or triple click
  x11.py menuclick PID X Y   presses and lets go of the third (menu)
                             button once (XTEST) at X, Y inside that window
  x11.py leave PID          moves the pointer (XTEST) off that window, to
                             a point of the screen outside it
  x11.py chord KEYS [AS]     presses KEYS ("F5", "ctrl+r", "ctrl+shift+i") as
                             real key presses (XTEST); with AS, a keysym
                             name, the last key types AS while it is
                             pressed, as that key would on another layout
                             ("hebrew_resh" on R's key is a Hebrew layout's)
  x11.py fullscreen PID N    answers the program's next N requests to enter
                             or leave full screen as a window manager does
                             (the window fills the screen, or gets its size
                             back, and its _NET_WM_STATE says so), printing
                             "fullscreen" or "normal" for each; ends after
                             N, or after 30 s
  x11.py shot PID X Y W H OUT  writes the pixels of the W by H box at X, Y
                             of the program's first shown window, as the
                             screen shows them, to OUT as a PNG file

Runs with Debian's python3-xlib. Exits 1 with a sentence on stderr when the
window is not there.
"""
import json
import select
import struct
import sys
import time
import zlib

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


def shown_windows(d, pid):
    net_pid = d.intern_atom("_NET_WM_PID")
    net_name = d.intern_atom("_NET_WM_NAME")
    utf8 = d.intern_atom("UTF8_STRING")
    found = []
    # Without a window manager the top-level windows are the root's children.
    for w in d.screen().root.query_tree().children:
        try:
            owner = w.get_full_property(net_pid, X.AnyPropertyType)
            if not owner or owner.value[0] != pid:
                continue
            if w.get_attributes().map_state != X.IsViewable:
                continue
            name = w.get_full_property(net_name, utf8)
            title = name.value.decode("utf-8", "replace") if name else (w.get_wm_name() or "")
            found.append({"id": w.id, "title": title, "window": w})
        except Exception:  # gone meanwhile
            continue
    return found


def close(d, pid, title):
    matches = [w for w in shown_windows(d, pid) if w["title"] == title]
    if not matches:
        sys.exit(f"No shown window of process {pid} is titled {title!r}.")
    window = matches[0]["window"]
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.sync()


def focused(d, pid):
    """The shown top-level window of `pid` that holds the keyboard focus:
    the focus window itself or the top-level it lies in (a toolkit may
    focus a child of its window)."""
    w = d.get_input_focus().focus
    if not hasattr(w, "query_tree"):  # None or PointerRoot
        return None
    root = d.screen().root
    try:
        while True:
            parent = w.query_tree().parent
            if not parent or parent.id == root.id:
                break
            w = parent
    except Exception:  # gone meanwhile
        return None
    return next((s for s in shown_windows(d, pid) if s["id"] == w.id), None)


def focus(d, pid, title=None):
    matches = [w for w in shown_windows(d, pid) if title is None or w["title"] == title]
    if not matches:
        sys.exit(f"No shown window of process {pid} is titled {title!r}." if title else f"Process {pid} shows no window.")
    matches[0]["window"].set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
    d.sync()


def type_text(d, text):
    for ch in text:
        name = "Return" if ch == "\n" else {".": "period", "-": "minus", "_": "underscore", " ": "space", "/": "slash"}.get(ch, ch)
        keysym = XK.string_to_keysym(name)
        if not keysym and 0x5D0 <= ord(ch) <= 0x5EA:
            # A Hebrew letter: X names them from hebrew_aleph (0xCE0) in the alphabet's order.
            keysym = 0xCE0 + ord(ch) - 0x5D0
        code = d.keysym_to_keycode(keysym)
        if not code:
            sys.exit(f"The key for {ch!r} is not on this keyboard.")
        shifted = d.keycode_to_keysym(code, 0) != keysym
        if shifted:
            xtest.fake_input(d, X.KeyPress, d.keysym_to_keycode(XK.XK_Shift_L))
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(d, X.KeyRelease, d.keysym_to_keycode(XK.XK_Shift_L))
        d.sync()


MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


def chord(d, keys, typed=None):
    names = keys.split("+")
    held = [d.keysym_to_keycode(XK.string_to_keysym(MODIFIERS[n.lower()])) for n in names[:-1]]
    last = names[-1]
    code = d.keysym_to_keycode(XK.string_to_keysym(last if len(last) > 1 else last.lower()))
    if not code or not all(held):
        sys.exit(f"The keys {keys!r} are not on this keyboard.")
    saved = None
    if typed:
        for group in ("hebrew", "arabic"):
            XK.load_keysym_group(group)
        keysym = XK.string_to_keysym(typed)
        if not keysym:
            sys.exit(f"There is no keysym {typed!r}.")
        saved = d.get_keyboard_mapping(code, 1)[0]
        d.change_keyboard_mapping(code, [[keysym] * len(saved)])
        d.sync()
        time.sleep(0.2)  # the program reads the new mapping first
    try:
        for h in held:
            xtest.fake_input(d, X.KeyPress, h)
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        for h in reversed(held):
            xtest.fake_input(d, X.KeyRelease, h)
        d.sync()
        time.sleep(0.2)
    finally:
        if saved is not None:
            d.change_keyboard_mapping(code, [list(saved)])
            d.sync()


def window_box(d, pid):
    shown = shown_windows(d, pid)
    if not shown:
        sys.exit(f"Process {pid} shows no window.")
    w = shown[0]["window"]
    g = w.get_geometry()
    at = w.translate_coords(d.screen().root, 0, 0)
    return -at.x, -at.y, g.width, g.height


def point(d, x, y):
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    d.sync()


def click(d, x, y, count):
    """Presses and lets go of the first button `count` times at (x, y), as
    fast as a hand does, so the toolkit counts one double or triple click."""
    point(d, x, y)
    for _ in range(count):
        xtest.fake_input(d, X.ButtonPress, 1)
        d.sync()
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        time.sleep(0.03)


def menu_click(d, x, y):
    point(d, x, y)
    xtest.fake_input(d, X.ButtonPress, 3)
    d.sync()
    xtest.fake_input(d, X.ButtonRelease, 3)
    d.sync()


def leave(d, pid):
    x, y, w, h = window_box(d, pid)
    screen = d.screen()
    for px, py in ((x + w + 20, y + 10), (x + 10, y + h + 20), (x - 20, y + 10), (x + 10, y - 20)):
        if 0 <= px < screen.width_in_pixels and 0 <= py < screen.height_in_pixels:
            point(d, px, py)
            return
    sys.exit("The window fills the screen: there is no place outside it.")


def fullscreen(d, pid, count):
    state = d.intern_atom("_NET_WM_STATE")
    full = d.intern_atom("_NET_WM_STATE_FULLSCREEN")
    atom = d.intern_atom("ATOM")
    net_pid = d.intern_atom("_NET_WM_PID")
    root = d.screen().root
    # Requests to change a window's state go to the root window, where a
    # window manager hears them.
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    print("listening", flush=True)
    saved = {}
    deadline = time.monotonic() + 30
    while count > 0:
        if time.monotonic() > deadline:
            sys.exit("No request to enter or leave full screen came within 30 s.")
        if not d.pending_events():
            select.select([d], [], [], 0.2)
            continue
        e = d.next_event()
        if e.type != X.ClientMessage or e.client_type != state:
            continue
        action, first, second = e.data[1][0:3]
        if full not in (first, second):
            continue
        w = e.window
        owner = w.get_full_property(net_pid, X.AnyPropertyType)
        if not owner or owner.value[0] != pid:
            continue
        now = w.get_full_property(state, atom)
        on = now is not None and full in now.value
        on = {0: False, 1: True, 2: not on}[action]
        if on:
            g = w.get_geometry()
            saved[w.id] = (g.width, g.height)
            screen = d.screen()
            w.configure(x=0, y=0, width=screen.width_in_pixels, height=screen.height_in_pixels)
            w.change_property(state, atom, 32, [full])
        else:
            width, height = saved.pop(w.id, (None, None))
            if width is not None:
                w.configure(width=width, height=height)
            w.change_property(state, atom, 32, [])
        d.sync()
        print("fullscreen" if on else "normal", flush=True)
        count -= 1


def png(width, height, rows):
    """A PNG file of 8-bit RGB `rows` (bytes of width * 3 each)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def shot(d, pid, x, y, width, height, out):
    shown = shown_windows(d, pid)
    if not shown:
        sys.exit(f"Process {pid} shows no window.")
    w = shown[0]["window"]
    g = w.get_geometry()
    width, height = min(width, g.width - x), min(height, g.height - y)
    if width <= 0 or height <= 0:
        sys.exit(f"The box lies outside the {g.width} by {g.height} window.")
    image = w.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    wanted = w.get_attributes().visual
    visual = next((v for depth in d.screen().allowed_depths for v in depth.visuals if v.visual_id == wanted), None)
    if visual is None or image.depth not in (24, 32) or (visual.red_mask, visual.green_mask, visual.blue_mask) != (0xFF0000, 0xFF00, 0xFF):
        sys.exit(f"The screen's pixels (depth {image.depth}) are not 8-bit RGB.")
    if d.display.info.image_byte_order != X.LSBFirst:
        sys.exit("The screen's pixels are not in the order this reads.")
    stride = len(image.data) // height
    rows = []
    for r in range(height):
        line = image.data[r * stride: r * stride + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    with open(out, "wb") as f:
        f.write(png(width, height, rows))


def main(args):
    d = display.Display()
    if args[0] == "windows":
        print(json.dumps([{"id": w["id"], "title": w["title"]} for w in shown_windows(d, int(args[1]))]))
    elif args[0] == "focused":
        w = focused(d, int(args[1]))
        if w:
            print(w["title"])
    elif args[0] == "focus":
        focus(d, int(args[1]), args[2] if len(args) > 2 else None)
    elif args[0] == "close":
        close(d, int(args[1]), args[2])
    elif args[0] == "type":
        type_text(d, args[1])
    elif args[0] == "point":
        x, y, _w, _h = window_box(d, int(args[1]))
        point(d, x + int(args[2]), y + int(args[3]))
    elif args[0] == "click":
        x, y, _w, _h = window_box(d, int(args[1]))
        click(d, x + int(args[2]), y + int(args[3]), int(args[4]))
    elif args[0] == "menuclick":
        x, y, _w, _h = window_box(d, int(args[1]))
        menu_click(d, x + int(args[2]), y + int(args[3]))
    elif args[0] == "leave":
        leave(d, int(args[1]))
    elif args[0] == "chord":
        chord(d, args[1], args[2] if len(args) > 2 else None)
    elif args[0] == "fullscreen":
        fullscreen(d, int(args[1]), int(args[2]))
    elif args[0] == "shot":
        shot(d, int(args[1]), *map(int, args[2:6]), args[6])
    else:
        sys.exit(f"x11.py: no command {args[0]!r}.")


if __name__ == "__main__":
    main(sys.argv[1:])
