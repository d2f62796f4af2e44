#!/usr/bin/env python3
"""The real program's window branch, driven from outside: zorva3d without
-batch on the X display of DISPLAY, each run with a fresh HOME, the window
found by its title, keys, clicks on its menus and dialogs and the frame's
close request sent as a user (or a window manager) would; a menu item's
greying is read from the screen. Standard input is not a terminal, so the
start directory follows the settings.

Then a whole session as an engineer runs it, with the ABAQUS stand-in
(standin/abaqus, CalculiX) first on PATH: File / Import of the penny-crack
block, the flaw wizard, the static analysis, the SIF viewer's export, Grow
Crack with the growth-parameter wizard, the analysis of the grown crack,
File / Save As and Quit; the exported tables against the penny crack's K,
the saved database reopened and the session log replayed in batch mode, the
program's own snapshots against small goldens (gui_e2e_golden, written anew
with ZORVA3D_UPDATE_GOLDENS=1), and, under the OpenGL 1.1 back-end, Cancel
in the insertion's progress box and a growth step from the session's
analysed database opened with File / Open.

Usage: gui_e2e.py <zorva3d program>
"""
import ctypes
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import batch_e2e
import e2e_common

START_TIMEOUT = 120    # seconds until the main window shows (sanitizer builds start slowly)
EXIT_TIMEOUT = 60      # seconds from the quit request to the process's end
TITLE = r"^ZORVA3D Version [0-9]+\.[0-9]+\.[0-9]+$"

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


class Run:
    """One start of the program in its own HOME and working directory."""

    def __init__(self, program, home, work, env=None, args=()):
        env = dict(env or os.environ)
        env["HOME"] = home
        env.pop("USERPROFILE", None)
        env.pop("ZORVA3D_PATH", None)
        # The toolkit's fonts and the GL driver keep allocations until the
        # process ends; the in-process GUI tests check the program's own leaks.
        env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
        self.stderr = open(os.path.join(work, "stderr.txt"), "w+")
        self.process = subprocess.Popen([program] + list(args), cwd=work, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def window(self):
        """The main window's id, polled until it is mapped; None when the
        program ended first or the time ran out."""
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                                   capture_output=True, text=True)
            ids = found.stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        return None

    def wait(self):
        try:
            return self.process.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read()


def geometry(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                         text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def press_ctrl_q(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], check=True)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]


def x11():
    """Xlib with the signatures of the calls made here."""
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetImage.restype = ctypes.c_void_p
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XGetPixel.restype = ctypes.c_ulong
    lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.XDestroyImage.argtypes = [ctypes.c_void_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def close_by_frame(window):
    """What a window manager sends when the user closes a window by its
    frame: the WM_DELETE_WINDOW request of the WM_PROTOCOLS message."""
    lib = x11()
    display = lib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    event = XEvent()
    event.message.type = 33   # ClientMessage
    event.message.window = int(window)
    event.message.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0   # CurrentTime
    lib.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    lib.XFlush(display)
    lib.XCloseDisplay(display)


def has_black_text(x, y, width, height):
    """Whether the screen rectangle holds black pixels: the toolkit draws an
    enabled item's label in black and a greyed one embossed in grey and
    white."""
    lib = x11()
    display = lib.XOpenDisplay(None)
    image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, width, height, 0xffffffff, 2)
    found = False
    for j in range(height):
        for i in range(width):
            pixel = lib.XGetPixel(image, i, j)
            if max((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255) < 48:
                found = True
                break
        if found:
            break
    lib.XDestroyImage(image)
    lib.XCloseDisplay(display)
    return found


def child_windows(window):
    """The child windows as (id, width, height, x, y) on the screen."""
    where = ["-root"] if window == "root" else ["-id", str(window)]
    out = subprocess.run(["xwininfo", "-children"] + where, capture_output=True, text=True).stdout
    found = []
    for match in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$",
                             out, re.M):
        found.append((match.group(1),) + tuple(int(match.group(k)) for k in range(2, 6)))
    return found


def mapped(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "IsViewable" in out


def wait_for(condition, limit=START_TIMEOUT):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def click(x, y):
    # The toolkit tracks the item under the pointer from its motion events:
    # two moves onto the place, then the press, sent over one connection so
    # that the server takes them in that order and the toolkit reads them so.
    subprocess.run(["xdotool", "mousemove", str(x - 3), str(y - 3), "sleep", "0.05",
                    "mousemove", str(x), str(y), "sleep", "0.05", "click", "1"], check=True)


def window_named(pattern):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], capture_output=True,
                           text=True).stdout.split()
    return found[0] if found else None


def open_menu_pane(window, index, limit=5):
    """Posts the index-th menu of the main window's menu bar and returns its
    pane and its items as screen rectangles (x, y, width, height) from the
    top; None when no menu showed within limit seconds."""
    bar = min(child_windows(window), key=lambda c: c[4])
    titles = sorted(child_windows(bar[0]), key=lambda c: c[3])
    title = titles[index]
    click(title[3] + title[1] // 2, title[4] + title[2] // 2)
    # The menu is a window of the root, shown just below its title.
    def shown_pane():
        for c in child_windows("root"):
            if abs(c[3] - title[3]) < 8 and c[4] >= title[4] + title[2] - 4 and mapped(c[0]):
                return c[0]
        return None
    pane = wait_for(shown_pane, limit)
    if pane is None:
        return None
    items = [c for c in child_windows(pane) if c[2] > 10]
    return pane, [(c[3], c[4], c[1], c[2]) for c in sorted(items, key=lambda c: c[4])]


def open_menu(window, index, limit=5):
    """The items of the posted menu (see open_menu_pane); None when no menu showed."""
    found = open_menu_pane(window, index, limit)
    return found[1] if found else None


def close_menu(pane=None):
    """Escape, then the wait until the pane is gone, so that the next click
    meets the window and not the menu."""
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    if pane is None or wait_for(lambda: not mapped(pane), 5) is None:
        time.sleep(0.3)


def item_states(window, index, limit=5):
    """Whether each item of the menu shows enabled, read from the screen once
    two readings of the posted menu agree (a pane just mapped may not be
    painted yet), and the items; None when no menu showed."""
    found = open_menu_pane(window, index, limit)
    if found is None:
        return None
    pane, items = found
    def read():
        return [has_black_text(x, y, w, h) for (x, y, w, h) in items]
    states = read()
    for _ in range(20):
        time.sleep(0.1)
        again = read()
        if again == states:
            break
        states = again
    close_menu(pane)
    return states, items


def choose_file(title, directory, name, suffix=".log"):
    """In the open-file dialog of that title, which lists the directory's
    files of the suffix (".log" files by default) after "..", picks the file
    and accepts."""
    dialog = wait_for(lambda: window_named("^" + re.escape(title) + "$"), 30)
    if dialog is None:
        return False
    time.sleep(0.5)
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", dialog], capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    x, y, width, height = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
    files = sorted(f for f in os.listdir(directory) if f.endswith(suffix))
    row = 1 + files.index(name)
    # The file list fills the right of the dialog below its header; its rows
    # are 19 pixels apart; the accept button is the bottom right one. Clicks
    # that came before a busy program had laid the dialog out are given again
    # until the dialog goes.
    for _ in range(3):
        click(x + 250, y + 66 + 19 * row)
        time.sleep(0.3)
        click(x + width - 47, y + height - 22)
        if wait_for(lambda: window_named("^" + re.escape(title) + "$") is None, 30):
            return True
    return False


def settings_file(home):
    path = os.path.join(home, "zorva3d.ini")
    if not os.path.exists(path):
        return ""
    with open(path) as f:
        return f.read()


def section(text, name):
    """The lines of one section of a settings file."""
    match = re.search(r"^\[" + re.escape(name) + r"\]\n(.*?)(?:\n\[|\Z)", text, re.S | re.M)
    return match.group(1).splitlines() if match else []


def start(program, root, name, settings=None, env=None, args=()):
    home = os.path.join(root, name, "home")
    work = os.path.join(root, name, "work")
    os.makedirs(home)
    os.makedirs(work)
    if settings is not None:
        with open(os.path.join(home, "zorva3d.ini"), "w") as f:
            f.write(settings)
    return Run(program, home, work, env, args), home, work


def shown_window(run, what):
    """The main window of the run, or None (the run ended) after a failure."""
    window = run.window()
    check(window is not None, what + ": the main window \"ZORVA3D Version <version>\" shows")
    if window is None:
        run.process.kill()
        print(run.errors())
    return window


def fresh_start_and_ctrl_q(program, root):
    run, home, work = start(program, root, "fresh")
    window = shown_window(run, "fresh HOME")
    if window is None:
        return
    check(geometry(window) == (900, 675), "fresh HOME: the window is 900x675, got %s" % (geometry(window),))
    # A fresh HOME's start directory is "." (prog_defs/def_dir): the working directory.
    check(os.path.isfile(os.path.join(work, "z3d_warn_err.txt")),
          "fresh HOME: the warning and error log is made in the working directory")
    press_ctrl_q(window)
    code = run.wait()
    check(code == 0, "Ctl-Q ends the program with exit code 0, got %s" % code)
    text = settings_file(home)
    check("num_rings=3" in section(text, "z3d_template"), "the settings file holds [z3d_template] num_rings=3")
    check("3rd Highlight=#00cc00" in section(text, "z3d_3d_color"), "the settings file holds the default colours")
    check("[runtime_only]" not in text, "the settings file holds no runtime_only section")
    check("z3d_timing.txt" not in os.listdir(work), "no timing file while the timing switches are off")
    if failures:
        print(run.errors())


def stored_settings_and_frame_close(program, root):
    report = os.path.join(root, "report dir")
    os.makedirs(report)
    stored = ("[SETTINGS]\ndirectory=%s\n\n[z3d_startup_size]\nwidth=1200\nheight=800\n\n"
              "[z3d_3d_color]\n3rd Highlight=#cccc00\n2nd Highlight=#123456\n\n"
              "[prog_defs]\nfile_timing_info=true\n" % report)
    run, home, work = start(program, root, "stored", stored)
    window = shown_window(run, "stored settings")
    if window is None:
        return
    check(geometry(window) == (1200, 800), "z3d_startup_size gives 1200x800, got %s" % (geometry(window),))
    check(os.path.isfile(os.path.join(report, "z3d_warn_err.txt")),
          "the warning and error log is made in SETTINGS/directory")
    close_by_frame(window)
    code = run.wait()
    check(code == 0, "closing by the frame ends the program with exit code 0, got %s" % code)
    text = settings_file(home)
    colours = section(text, "z3d_3d_color")
    check("3rd Highlight=#00cc00" in colours, "the former yellow third highlight is stored as #00cc00")
    check("2nd Highlight=#123456" in colours, "any other stored colour stays")
    check("width=1200" in section(text, "z3d_startup_size"), "the stored start-up size stays")
    check("num_rings=3" in section(text, "z3d_template"),
          "closing by the frame quits as the Quit command does: the settings are saved")
    timing = os.path.join(report, "z3d_timing.txt")
    first = open(timing).readline() if os.path.isfile(timing) else ""
    check(first.startswith("Wall-clock timings:"), "file_timing_info writes z3d_timing.txt in SETTINGS/directory")
    if failures:
        print(run.errors())


FILE_ITEMS = ["Open...", "Work Directory...", "Close", "Save As...", "Import...", "Export...", "Read Results...",
              "Playback...", "Quit"]


def check_items(window, menu, labels, expected, what, limit=30):
    """Checks the enabled states of the menu's items. The program sets them
    after the command that changed the model has ended, which may be a while
    after the title changed: the menu is read again until it shows the
    expected states or the limit passes, and the last reading is checked."""
    got = {}
    def shows_expected():
        found = item_states(window, menu)
        if found is None:
            return False
        got.clear()
        got.update(zip(labels, found[0]))
        return all(got.get(label) == enabled for label, enabled in expected.items())
    wait_for(shows_expected, limit)
    if not got:
        check(False, what + ": the menu shows")
        return
    for label, enabled in expected.items():
        check(got.get(label) == enabled, "%s: \"%s\" is %s" % (what, label, "enabled" if enabled else "greyed"))


def dismiss(title, what):
    box = wait_for(lambda: window_named("^" + re.escape(title) + "$"), 30)
    check(box is not None, what + ": the box \"%s\" shows" % title)
    if box is not None:
        subprocess.run(["xdotool", "windowfocus", "--sync", box], check=False)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        wait_for(lambda: window_named("^" + re.escape(title) + "$") is None, 10)


def playback_and_menu_rules(program, root):
    scripts = os.path.join(root, "scripts")
    os.makedirs(scripts)
    deck, _ = e2e_common.brick_deck([0, 0.5, 1], [0, 0.5, 1], [0, 0.5, 1], "")
    with open(os.path.join(scripts, "blk.inp"), "w") as f:
        f.write(deck)
    with open(os.path.join(scripts, "blk_run.log"), "w") as f:
        f.write("OpenMeshModel(model_type=ABAQUS, file_name='blk.inp')\n")
    # The file dialogs open in the start directory.
    run, home, work = start(program, root, "playback", "[SETTINGS]\ndirectory=%s\n" % scripts)
    window = shown_window(run, "playback")
    if window is None:
        return
    check_items(window, 0, FILE_ITEMS,
                {"Open...": True, "Work Directory...": True, "Import...": True, "Playback...": True, "Quit": True,
                 "Save As...": False, "Export...": False, "Read Results...": False}, "no model")
    check_items(window, 5, ["Fatigue Life Predictions...", "View/Edit Growth Parameters..."],
                {"Fatigue Life Predictions...": True, "View/Edit Growth Parameters...": False}, "no model")

    def play(name):
        items = open_menu(window, 0)
        if items is None:
            return False
        x, y, w, h = items[FILE_ITEMS.index("Playback...")]
        click(x + w // 2, y + h // 2)
        return choose_file("playback session file", scripts, name)

    check(play("blk_run.log"), "File/Playback... opens the file dialog \"playback session file\"")
    titled = wait_for(lambda: window_named("^ZORVA3D: blk$"), 60)
    check(titled is not None, "after the playback the title is \"ZORVA3D: blk\"")
    log = os.path.join(scripts, "session01.log")
    recorded = open(log).read() if os.path.isfile(log) else ""
    check("OpenMeshModel(" in recorded, "session01.log beside the script records \"OpenMeshModel(\"")
    check_items(window, 0, FILE_ITEMS,
                {"Import...": False, "Save As...": True, "Export...": True, "Read Results...": True},
                "an imported model")

    check(play("session01.log"), "the open session log can be chosen")
    dismiss("Error with session playback", "replaying the open session log")
    with open(os.path.join(scripts, "bad.log"), "w") as f:
        f.write("NoSuchCommand()\n")
    check(play("bad.log"), "a failing script can be chosen")
    dismiss("Error with session playback", "a failing statement")
    time.sleep(0.5)
    check(run.process.poll() is None and window_named("^ZORVA3D: blk$") is not None,
          "after a failing statement the window stays")
    press_ctrl_q(window)
    if wait_for(lambda: window_named("^Save Model Warning$") or run.process.poll() is not None, 10) not in (None, True):
        subprocess.run(["xdotool", "key", "Return"], check=True)
    code = run.wait()
    check(code == 0, "the playback run ends with exit code 0, got %s" % code)
    if failures:
        print(run.errors())




# ------------------------------------------------------------------ pictures

GOLDEN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gui_e2e_golden")
GOLDEN_SCALE = 8        # a golden is the snapshot averaged over 8 x 8 pixel blocks
GOLDEN_TOLERANCE = 40   # the largest difference of a channel of a golden pixel
UPDATE_GOLDENS = os.environ.get("ZORVA3D_UPDATE_GOLDENS") == "1"


def read_png(path):
    """(width, height, rows of RGB triples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA PNGs are read here" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for j in range(height):
        kind = raw[j * (stride + 1)]
        line = bytearray(raw[j * (stride + 1) + 1:(j + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def shrink(width, height, rows):
    w, h = width // GOLDEN_SCALE, height // GOLDEN_SCALE
    small = []
    for j in range(h):
        line = []
        for i in range(w):
            block = [rows[j * GOLDEN_SCALE + b][i * GOLDEN_SCALE + a] for b in range(GOLDEN_SCALE)
                     for a in range(GOLDEN_SCALE)]
            line.append(tuple(sum(p[c] for p in block) // len(block) for c in range(3)))
        small.append(line)
    return w, h, small


def canvas_sizes(window):
    """The sizes of the main window's descendants: the 3-D canvas is one."""
    out = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True, text=True).stdout
    return {(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"\)\s+(\d+)x(\d+)\+", out)}


def differing(a, b):
    """The pixels (x, y) where two pictures of one size differ."""
    return [(i, j) for j, (ra, rb) in enumerate(zip(a, b)) for i, (pa, pb) in enumerate(zip(ra, rb)) if pa != pb]


def picture_checks(label, work, names, sizes, backend):
    """The snapshots decode at the canvas size, differ from one another and
    match their goldens; returns the decoded pictures by name."""
    pictures = {}
    for name in names:
        path = os.path.join(work, name)
        if not check(os.path.isfile(path), "%s: the snapshot %s was written" % (label, name)):
            continue
        width, height, rows = read_png(path)
        check((width, height) in sizes, "%s: %s decodes at the canvas size, %dx%d" % (label, name, width, height))
        pictures[name] = (width, height, rows)
        golden = os.path.join(GOLDEN_DIR, "%s_%s" % (backend, name))
        small = shrink(width, height, rows)
        if UPDATE_GOLDENS:
            os.makedirs(GOLDEN_DIR, exist_ok=True)
            write_png(golden, *small)
        if not check(os.path.isfile(golden), "%s: the golden %s exists" % (label, os.path.basename(golden))):
            continue
        gw, gh, grows = read_png(golden)
        worst = max((abs(p[c] - q[c]) for ra, rb in zip(small[2], grows) for p, q in zip(ra, rb) for c in range(3)),
                    default=255)
        same = (gw, gh) == small[:2] and worst <= GOLDEN_TOLERANCE
        check(same, "%s: %s matches its golden within %d a channel (largest difference %d)"
              % (label, name, GOLDEN_TOLERANCE, worst))
        if not same:
            write_png(os.path.join(work, "small_" + name), *small)
    return pictures


def screen_capture(path, x=0, y=0, width=None, height=None):
    """The screen (or a rectangle of it) read from outside the program, as a
    PNG: what a person sees, whatever the program's own snapshot writes."""
    lib = x11()
    display = lib.XOpenDisplay(None)
    root = lib.XDefaultRootWindow(display)
    if width is None:
        width, height = 1280, 1024
    image = lib.XGetImage(display, root, x, y, width, height, 0xffffffff, 2)
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            pixel = lib.XGetPixel(image, i, j)
            row.append(((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255))
        rows.append(row)
    lib.XDestroyImage(image)
    lib.XCloseDisplay(display)
    write_png(path, width, height, rows)
    return width, height, rows


def crack_box(rows):
    """The bounding box of the crack's grey in a picture of the crack view."""
    points = [(i, j) for j, row in enumerate(rows) for i, p in enumerate(row) if abs(p[0] - p[2]) < 8 and 150 < p[0] < 230]
    if not points:
        return None
    return (min(p[0] for p in points), min(p[1] for p in points), max(p[0] for p in points),
            max(p[1] for p in points))


# ------------------------------------------------------------------ a whole session
#
# Import, flaw insertion, analysis, SIFs, growth, analysis, save and quit, as
# a user does it: the dialogs are found by their titles and their widgets by
# their places in the dialog (the toolkit's layout at the default font).

SOLVE_TIMEOUT = 900     # seconds an analysis of the cracked block may take (a sanitizer build)
INSERT_TIMEOUT = 600    # seconds a flaw insertion or a growth step may take
# The coarse crack-front template of the batch test, from the settings the
# insertion and the growth read.
COARSE_SETTINGS = "[z3d_template]\nnum_rings=2\nnum_circ_elems=6\naspect_ratio=3\n"
# Window names that are the program's own windows during the session; any
# other shown window is a box the session did not expect.
SESSION_WINDOWS = r"^(ZORVA3D( Version |: ).*|Flaw Insertion Status|Flaw Extension Status|Solver Status.*)$"


class Dialog:
    """A shown window found by its title, focused, with its place on the
    screen; clicks and fields are given relative to its top left corner."""

    def __init__(self, pattern, limit=60):
        self.pattern = pattern
        self.id = wait_for(lambda: window_named(pattern), limit)
        if self.id is None:
            raise SessionError("the window \"%s\" did not show" % pattern.strip("^$"))
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id], capture_output=True,
                             text=True).stdout
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        self.x, self.y = int(g["X"]), int(g["Y"])
        self.width, self.height = int(g["WIDTH"]), int(g["HEIGHT"])
        # Keys go to the window with the input focus; without a window
        # manager nothing gives it to a new dialog.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.id], check=False)
        time.sleep(0.3)

    def at(self, dx, dy):
        click(self.x + dx, self.y + dy)

    def field(self, dx, dy, text):
        """Replaces the text of the field at that place."""
        self.at(dx, dy)
        subprocess.run(["xdotool", "key", "End"] + ["BackSpace"] * 24, check=True)
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def cell(self, dx, dy, text):
        """Types into the table cell at that place and commits it."""
        self.at(dx, dy)
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
        subprocess.run(["xdotool", "key", "Return"], check=True)

    def gone(self, limit=30):
        return wait_for(lambda: not mapped(self.id), limit) is not None


class SessionError(Exception):
    pass


def shown_names():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True,
                           text=True).stdout.split()
    names = []
    for window in found:
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
        if name:
            names.append(name)
    return names


def unexpected_box():
    """The title of a shown window that is none of the session's own."""
    for name in shown_names():
        if not re.match(SESSION_WINDOWS, name):
            return name
    return None


def wait_title(run, pattern, limit, titles):
    """Waits for the main window's title; an unexpected box or the end of the
    program stops the wait with the reason."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if run.process.poll() is not None:
            raise SessionError("the program ended (exit %s) while waiting for the title %s"
                               % (run.process.returncode, pattern))
        for name in shown_names():
            if re.match(pattern, name):
                if not titles or titles[-1] != name:
                    titles.append(name)
                return name
        box = unexpected_box()
        if box is not None and wait_for(lambda: unexpected_box() == box, 2):
            raise SessionError("the box \"%s\" showed while waiting for the title %s" % (box, pattern))
        time.sleep(0.2)
    raise SessionError("the title %s did not show within %d s" % (pattern, limit))


def menu_item(window, menu, item):
    items = open_menu(window, menu)
    if items is None or item >= len(items):
        raise SessionError("menu %d has no item %d" % (menu, item))
    x, y, w, h = items[item]
    click(x + w // 2, y + h // 2)


def save_file_as(name):
    """The save dialog of the file panel: the name typed, then Accept."""
    box = Dialog("^Save File As$")
    box.field(286, 497, name)
    box.at(773, 543)
    box.gone()


def whole_png(path):
    """Whether the file is a PNG written to its end (its last chunk, IEND)."""
    try:
        with open(path, "rb") as image:
            image.seek(0, os.SEEK_END)
            if image.tell() < 20:
                return False
            image.seek(-12, os.SEEK_END)
            return image.read(12) == b"\x00\x00\x00\x00IEND\xaeB`\x82"
    except OSError:
        return False


def snapshot(window, name, folder):
    """The 3-D view's own snapshot: the side panel's "Capture image". A
    click that came while the program was still busy with the display is
    given again. The program writes the picture after its save dialog has
    gone: the snapshot is taken once the file in the folder is whole."""
    for _ in range(3):
        main = Dialog("^" + re.escape(window_name(window)) + "$")
        main.at(838, 472)
        if wait_for(lambda: window_named("^Save File As$"), 30):
            save_file_as(name)
            if not wait_for(lambda: whole_png(os.path.join(folder, name)), 30):
                raise SessionError("\"Capture image\" wrote no whole %s" % name)
            return
    raise SessionError("\"Capture image\" opened no save dialog")


def window_name(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()


def show_crack_view(window):
    """The "(crack)" entry of the side panel's view list: the crack alone."""
    main = Dialog("^" + re.escape(window_name(window)) + "$")
    main.at(815, 272)
    time.sleep(0.3)
    subprocess.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    time.sleep(1)


def import_block(run, window):
    menu_item(window, 0, FILE_ITEMS.index("Import..."))
    kind = Dialog("^Select Type of Import$")
    kind.at(35, 54)       # "Import a complete model."
    kind.at(383, 176)     # Next
    deck = Dialog("^Select Input Mesh File$")
    deck.at(270, 164)     # block.inp, the first file below ".."
    deck.at(794, 632)     # Next
    Dialog("^Select Retained BC Surfaces$").at(652, 496)
    units = Dialog("^Specify the units used in FEM model$")
    # The page is shown before the program has laid it out: a click sent
    # while it is busy lands on what was under the pointer before.
    settle(run)
    for y in (69, 92, 115):   # mm, MPa, C
        units.at(157, y)
    settle(run)
    units.at(300, 318)    # Finish


def flaw_wizard(run, window, cancel=False):
    """The flaw wizard: a crack, an ellipse 1 x 1 at the block's centre,
    template radius 0.1, Finish; with cancel the progress box's Cancel is
    pressed as soon as it shows."""
    menu_item(window, 2, 0)
    wizard = Dialog("^Flaw insertion$")
    wizard.at(843, 557)               # Next: a crack, not saved to a file
    settle(run)
    wizard.at(87, 103)                # the ellipse
    settle(run)
    wizard.at(843, 557)
    settle(run)
    wizard.field(84, 47, "1")         # a
    settle(run)
    wizard.field(84, 75, "1")         # b
    settle(run)
    wizard.at(843, 557)
    settle(run)
    # The block's centre typed in full: the page's default centre carries the
    # round-off of the model's bounding sphere, which the session log's 15
    # digits drop, and a crack moved by 3e-15 meshes differently.
    for y in (71, 98, 125):
        wizard.field(90, y, "5")
        settle(run)
    wizard.at(843, 557)
    settle(run)
    wizard.field(170, 44, "0.1")      # template radius
    settle(run)
    wizard.at(843, 557)               # Finish
    status = Dialog("^Flaw Insertion Status$")
    if cancel:
        status.at(113, 104)
    return status


def analysis_file_page(run, wizard, name):
    """The analysis wizard's file page: the database of the run named, Next,
    and Next on the solver page (the model's solver chosen)."""
    wizard.field(292, 544, name)
    settle(run)
    for _ in range(2):
        wizard.at(771, 595)
        settle(run)


def static_analysis(run, window, name):
    menu_item(window, 4, 0)
    wizard = Dialog("^Static analysis$")
    analysis_file_page(run, wizard, name)
    wizard.at(773, 595)               # Finish on the ABAQUS options page


def export_sifs(run, window, name):
    """The SIF viewer on the M-integral SIFs, its table written through the
    Export tab with tabs between the columns, the viewer closed."""
    menu_item(window, 2, 3)
    Dialog("^Compute SIFs$").at(434, 173)   # Accept: interaction integral
    viewer = Dialog(r"^Stress intensity factors \(interaction / M-integral\)$", 300)
    viewer.at(764, 88)    # Export
    settle(run)
    viewer.at(634, 146)   # Tabs
    viewer.at(574, 410)   # Create File
    save_file_as(name)
    close_by_frame(viewer.id)
    viewer.gone()


def dismiss_notices(run, notices):
    """Once the program is idle, each shown box of the titles in notices
    dismissed in turn."""
    settle(run)
    for title in notices:
        if window_named("^" + re.escape(title) + "$"):
            print("note  growth: the box \"%s\" dismissed" % title)
            dismiss(title, "growth")
            settle(run)


def grow_crack(run, window, paris_c="3.16e-13", on_page=None, notices=()):
    """Grow Crack with the growth parameters of the batch test set in the
    growth-parameter wizard it opens: MTS kink angle, a constant amplitude
    schedule of R 0.1, Paris in MPa and mm (C as given); a step of 0.1.
    on_page(run, dialog) sees the crack-growth page once the step is typed.
    notices: the titles of the notes on the front's fit that the crack may
    bring before the crack-growth page and on its template page (a surface
    crack's), dismissed where they show."""
    menu_item(window, 2, 4)
    Dialog("^Growth Type$").at(332, 153)              # subcritical growth
    Dialog("^Kink angle model$").at(510, 421)         # MTS
    Dialog("^Subcritical growth parameters$").at(245, 129)   # the schedule wizard
    Dialog("^Schedule Type$").at(265, 266)            # simple proportional constant amplitude
    Dialog("^Simple constant amplitude$").at(250, 165)        # select a load step
    Dialog("^Select load step$").at(113, 136)         # Accept load step 1
    settle(run)
    Dialog("^Simple constant amplitude$").at(345, 263)        # Next
    settle(run)
    ratio = Dialog("^Simple constant amplitude$")
    ratio.field(175, 46, "0.1")
    settle(run)
    ratio.at(240, 182)                                # Finish
    settle(run)
    Dialog("^Subcritical growth parameters$").at(59, 210)    # New model
    types = Dialog("^Growth model types$")
    types.at(27, 27)                                  # cyclic loading
    types.at(291, 101)
    Dialog("^Cyclic loading growth model$").at(326, 385)     # Paris, no stress ratio model
    settle(run)
    Dialog("^Cyclic loading growth model$").at(228, 101)     # temperature independent
    settle(run)
    Dialog("^Cyclic loading growth model$").at(446, 158)     # Change units
    units = Dialog("^Units$")
    units.at(155, 65)                                 # mm
    units.at(298, 310)
    settle(run)
    paris = Dialog("^Cyclic loading growth model$")
    for x, value in ((79, paris_c), (179, "3"), (279, "30"), (379, "3000")):
        paris.cell(x, 234, value)
    paris.at(778, 282)                                # Next
    settle(run)
    Dialog("^Subcritical growth parameters$").at(535, 572)   # Finish
    Dialog("^Save Parameters$").at(209, 86)           # No
    if notices:
        dismiss_notices(run, notices)
    grow = Dialog("^Crack growth$", 300)
    grow.field(195, 50, "%g" % batch_e2e.STEP)        # the extension
    settle(run)
    if on_page is not None:
        on_page(run, grow)
    grow.at(grow.width - 58, grow.height - 26)        # Next
    settle(run)
    if notices:
        dismiss_notices(run, notices)
    Dialog("^Crack growth$").at(grow.width - 58, grow.height - 26)  # Finish


def grow_one_step(run, window, **growth):
    """Grow Crack as grow_crack sets it (growth: its options), until the
    growth step's remeshing is done; any box it leaves is a failure."""
    grow_crack(run, window, **growth)
    Dialog("^Flaw Extension Status$", 60)
    wait_idle(run, INSERT_TIMEOUT)
    box = unexpected_box()
    if box is not None:
        raise SessionError("the box \"%s\" showed after the growth step" % box)


def quit_program(run, window):
    press_ctrl_q(window)
    warning = wait_for(lambda: window_named("^Save Model Warning$") or run.process.poll() is not None, 10)
    if warning not in (None, True):
        Dialog("^Save Model Warning$")
        subprocess.run(["xdotool", "key", "Return"], check=True)
    return run.wait()


def cpu_seconds(run):
    with open("/proc/%d/stat" % run.process.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def settle(run, limit=120, quiet=0.5, done=lambda: True):
    """Waits until the program has taken in what was sent: almost no processor
    time for the quiet seconds (and done() true). A click sent while the
    program is still busy reaches the window that was under the pointer when
    it was sent, so the next page's field is clicked only once the page has
    been shown, and a typed value is stored before the next field takes the
    keys."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if run.process.poll() is not None:
            raise SessionError("the program ended (exit %s)" % run.process.returncode)
        used = cpu_seconds(run)
        time.sleep(quiet)
        if cpu_seconds(run) - used < 0.1 * quiet and done():
            return
    raise SessionError("the program was still busy after %d s" % limit)


def wait_idle(run, limit, quiet=3.0):
    """Waits until the program has used almost no processor time for the
    quiet seconds: the insertion's progress box hides between its stages,
    so its end alone does not mean that the work is done."""
    settle(run, limit, quiet, lambda: window_named("^Flaw (Insertion|Extension) Status$") is None)


def start_with_block(program, root, name, backend):
    """A start with the coarse template settings, the solver on PATH and the
    block deck in the working directory; the run, its HOME and working
    directory and the main window (None when it never showed)."""
    settings = "[SETTINGS]\ndirectory=%s\n\n" % os.path.join(root, name, "work") + COARSE_SETTINGS
    run, home, work = start(program, root, name, settings, env=e2e_common.solver_env(), args=[backend])
    deck, _ = batch_e2e.block_deck(10.0, 7, e2e_common.top_pull(batch_e2e.SIGMA, False))
    with open(os.path.join(work, "block.inp"), "w") as f:
        f.write(deck)
    return run, home, work, shown_window(run, name)


def whole_session(program, root):
    run, home, work, window = start_with_block(program, root, "session", "-glv4")
    if window is None:
        return None
    titles = [window_name(window)]
    try:
        import_block(run, window)
        wait_title(run, r"^ZORVA3D: block$", 120, titles)
        snapshot(window, "imported.png", work)
        flaw_wizard(run, window)
        wait_idle(run, INSERT_TIMEOUT)
        wait_title(run, r"^ZORVA3D: block$", 10, titles)
        box = unexpected_box()
        if box is not None:
            raise SessionError("the box \"%s\" showed after the insertion" % box)
        show_crack_view(window)
        snapshot(window, "inserted.png", work)
        static_analysis(run, window, "block_crack")
        wait_title(run, r"^ZORVA3D: block_crack\.zdb/", SOLVE_TIMEOUT, titles)
        export_sifs(run, window, "crack_gui.sif")
        grow_one_step(run, window)
        snapshot(window, "grown.png", work)
        static_analysis(run, window, "block_grown")
        wait_title(run, r"^ZORVA3D: block_grown\.zdb/", SOLVE_TIMEOUT, titles)
        export_sifs(run, window, "grown_gui.sif")
        menu_item(window, 0, FILE_ITEMS.index("Save As..."))
        save_file_as("saved.zdb")
        wait_title(run, r"^ZORVA3D: saved\.zdb/", 120, titles)
    except SessionError as error:
        check(False, "session: %s" % error)
        screen_capture(os.path.join(work, "failure_screen.png"))
        print("the screen at the failure: %s" % os.path.join(work, "failure_screen.png"))
        print("titles seen: %s" % titles)
        print(run.errors()[-4000:])
        run.process.kill()
        run.wait()
        return None
    sizes = canvas_sizes(window)
    code = quit_program(run, window)
    check(code == 0, "session: Ctl-Q ends the program with exit code 0, got %s" % code)
    session_pictures(work, sizes)
    print("titles seen: %s" % titles)
    check(len(titles) >= 4 and re.match(TITLE, titles[0]) and titles[1] == "ZORVA3D: block"
          and titles[-1].startswith("ZORVA3D: saved.zdb/"),
          "session: the title goes from \"ZORVA3D Version ...\" through \"ZORVA3D: block\" to "
          "\"ZORVA3D: saved.zdb/...\"")
    session_tables(work)
    return home, work


def session_tables(work):
    """The SIF tables the viewer exported: the penny crack's K_I, the grown
    front's radius and K_I."""
    names = ("crack_gui.sif", "grown_gui.sif")
    if not all(os.path.isfile(os.path.join(work, n)) for n in names):
        check(False, "session: the viewer's export wrote %s" % " and ".join(names))
        return
    first = e2e_common.read_table(os.path.join(work, names[0]))
    grown = e2e_common.read_table(os.path.join(work, names[1]))
    expected = batch_e2e.penny_k(batch_e2e.RADIUS)
    check(len(first) > 0 and all(abs(r["KI"] - expected) <= 0.03 * expected for r in first),
          "session: the inserted crack's K_I is within 3 %% of %.2f at all %d front points" % (expected, len(first)))
    radii = [r for r, _ in batch_e2e.front(grown)]
    mean = sum(radii) / len(radii) if radii else 0.0
    check(abs(mean - (batch_e2e.RADIUS + batch_e2e.STEP)) <= 0.01,
          "session: after one step of %g the grown front's mean radius is %.4f (1.1 +- 0.01)"
          % (batch_e2e.STEP, mean))
    grown_k = batch_e2e.penny_k(mean)
    check(len(grown) > 0 and all(abs(r["KI"] - grown_k) <= 0.03 * grown_k for r in grown),
          "session: the grown crack's K_I is within 3 %% of %.2f at all %d front points" % (grown_k, len(grown)))




LOG_FILES = {"session01.log", "debug.tst", "z3d_warn_err.txt", "stderr.txt"}


def grow_session_crack(run, window, session_work, work, titles):
    """Under the 1.1 back-end, a growth step without an analysis of its own:
    the main session's analysed database opened with File / Open, its SIFs
    computed and one Grow Crack step taken; the view of the grown crack."""
    for name in os.listdir(session_work):
        if name.startswith("block_crack."):
            shutil.copy(os.path.join(session_work, name), work)
    menu_item(window, 0, FILE_ITEMS.index("Open..."))
    if not choose_file("Restart file", work, "block_crack.zdb", ".zdb"):
        raise SessionError("File / Open showed no \"Restart file\" dialog")
    wait_title(run, r"^ZORVA3D: block_crack\.zdb", 300, titles)
    settle(run)
    export_sifs(run, window, "crack_glv1.sif")
    grow_one_step(run, window)
    show_crack_view(window)
    snapshot(window, "grown.png", work)


def cancelled_insertion_and_pictures(program, root, session_work=None):
    """Under the OpenGL 1.1 back-end: Cancel in the insertion's progress box
    leaves the model as it was (title, display, no new file), then the
    insertion done in full and, when the main session left its analysed
    database, one growth step from it; the snapshots of both back-ends
    against their goldens."""
    run, home, work, window = start_with_block(program, root, "cancel", "-glv1")
    if window is None:
        return
    titles = [window_name(window)]
    try:
        import_block(run, window)
        wait_title(run, r"^ZORVA3D: block$", 120, titles)
        snapshot(window, "imported.png", work)
        before = set(os.listdir(work)) - LOG_FILES
        flaw_wizard(run, window, cancel=True)
        wait_idle(run, INSERT_TIMEOUT)
        box = wait_for(unexpected_box, 10)
        if box is not None:
            # The cancelled insertion says so; any other box is a failure.
            check(box == "ZORVA3D Error", "cancel: the cancelled insertion is reported in \"ZORVA3D Error\", got "
                  "\"%s\"" % box)
            dismiss(box, "cancel")
        wait_title(run, r"^ZORVA3D: block$", 10, titles)
        check(set(os.listdir(work)) - LOG_FILES == before,
              "cancel: no file is left by the cancelled insertion (new: %s)"
              % sorted(set(os.listdir(work)) - LOG_FILES - before))
        snapshot(window, "cancelled.png", work)
        flaw_wizard(run, window)
        wait_idle(run, INSERT_TIMEOUT)
        box = unexpected_box()
        if box is not None:
            raise SessionError("the box \"%s\" showed after the insertion" % box)
        show_crack_view(window)
        snapshot(window, "inserted.png", work)
        if session_work is not None:
            grow_session_crack(run, window, session_work, work, titles)
    except SessionError as error:
        check(False, "cancel: %s" % error)
        screen_capture(os.path.join(work, "failure_screen.png"))
        print("the screen at the failure: %s" % os.path.join(work, "failure_screen.png"))
        print(run.errors()[-4000:])
        run.process.kill()
        run.wait()
        return
    sizes = canvas_sizes(window)
    code = quit_program(run, window)
    check(code == 0, "cancel: Ctl-Q ends the program with exit code 0, got %s" % code)
    names = ["imported.png", "cancelled.png", "inserted.png"] + (["grown.png"] if session_work is not None else [])
    pictures = picture_checks("cancel -glv1", work, names, sizes, "glv1")
    if "imported.png" in pictures and "cancelled.png" in pictures:
        check(pictures["imported.png"][2] == pictures["cancelled.png"][2],
              "cancel: the view after the cancelled insertion is the view before it, pixel for pixel")
    if "imported.png" in pictures and "inserted.png" in pictures:
        check(differing(pictures["imported.png"][2], pictures["inserted.png"][2]) != [],
              "cancel -glv1: the inserted crack changes the picture")
    if "inserted.png" in pictures and "grown.png" in pictures:
        check(differing(pictures["inserted.png"][2], pictures["grown.png"][2]) != [],
              "cancel -glv1: the grown crack changes the picture")
    reopened = os.path.join(work, "crack_glv1.sif")
    if session_work is not None and check(os.path.isfile(reopened), "cancel -glv1: the reopened crack's SIFs written"):
        same_tables("cancel -glv1: the reopened crack's SIFs equal the session's", e2e_common.read_table(reopened),
                    e2e_common.read_table(os.path.join(session_work, "crack_gui.sif")), 1e-6)


def session_pictures(work, sizes):
    """The main session's snapshots (OpenGL 4.5): at the canvas size, the
    goldens, the crack changing the picture and the growth changing it only
    around the crack."""
    pictures = picture_checks("session -glv4", work, ["imported.png", "inserted.png", "grown.png"], sizes, "glv4")
    if "imported.png" in pictures and "inserted.png" in pictures:
        check(differing(pictures["imported.png"][2], pictures["inserted.png"][2]) != [],
              "session: the inserted crack changes the picture")
    if "inserted.png" in pictures and "grown.png" in pictures:
        changed = differing(pictures["inserted.png"][2], pictures["grown.png"][2])
        box = crack_box(pictures["grown.png"][2])
        inside = box is not None and all(box[0] - 2 <= i <= box[2] + 2 and box[1] - 2 <= j <= box[3] + 2
                                         for i, j in changed)
        check(changed != [] and inside, "session: the growth changes the picture, only where the crack is "
              "(%d pixels, crack box %s)" % (len(changed), box))


def same_tables(label, rows, reference, tolerance):
    """Two SIF tables agree point by point within tolerance times the largest K_I."""
    scale = max((abs(r["KI"]) for r in reference), default=1.0)
    worst = 0.0
    ok = len(rows) == len(reference) and len(rows) > 0
    if ok:
        for a, b in zip(rows, reference):
            for key in ("KI", "KII", "KIII"):
                worst = max(worst, abs(a[key] - b[key]) / scale)
    check(ok and worst <= tolerance, "%s: %d points against %d, largest difference %.2g of K_I (at most %g)"
          % (label, len(rows), len(reference), worst, tolerance))


def replay_session_log(program, root, home, work, tables=("crack_gui.sif", "grown_gui.sif"), label="replay"):
    """The session log the window wrote so far, played by the batch mode in a
    fresh directory (root/replay, with the work directory's deck) with the
    same settings, writes the same SIF tables; the replay's directory."""
    replay = os.path.join(root, "replay")
    os.makedirs(replay)
    shutil.copy(os.path.join(work, "block.inp"), replay)
    with open(os.path.join(work, "session01.log")) as f:
        statements = f.read().splitlines()
    env = dict(e2e_common.solver_env(), HOME=home, ASAN_OPTIONS="detect_leaks=0")
    env.pop("USERPROFILE", None)
    code, _, _ = e2e_common.run_batch(program, replay, "replay", statements, env)
    check(code == 0, "%s: zorva3d -batch of the session log exits 0, got %s" % (label, code))
    for name in tables:
        path = os.path.join(replay, name)
        if check(os.path.isfile(path), "%s: the session log writes %s again" % (label, name)):
            same_tables("%s: %s equals the window's table" % (label, name), e2e_common.read_table(path),
                        e2e_common.read_table(os.path.join(work, name)), 1e-6)
    return replay


def reopen_saved_database(program, home, work):
    """The database File / Save As wrote opens in the batch mode with the
    files it names, and gives the grown crack's SIFs, stored and computed
    again."""
    statements = [e2e_common.UNITS,
                  "OpenZdbModel(file_name='saved.zdb', orig_mesh_file='block.inp', mesh_file='saved.inp', "
                  "resp_file='saved.dtp')",
                  "WriteSif(file_name='stored.sif', flags=%s)" % e2e_common.TABLE_FLAGS,
                  "ComputeSif()",
                  "WriteSif(file_name='recomputed.sif', flags=%s)" % e2e_common.TABLE_FLAGS]
    env = dict(e2e_common.solver_env(), HOME=home, ASAN_OPTIONS="detect_leaks=0")
    env.pop("USERPROFILE", None)
    code, _, _ = e2e_common.run_batch(program, work, "reopen", statements, env)
    check(code == 0, "reopen: OpenZdbModel of the saved database exits 0, got %s" % code)
    reference = e2e_common.read_table(os.path.join(work, "grown_gui.sif"))
    for name, tolerance in (("stored.sif", 1e-5), ("recomputed.sif", 1e-4)):
        path = os.path.join(work, name)
        if check(os.path.isfile(path), "reopen: %s written" % name):
            same_tables("reopen: %s equals the window's grown table" % name, e2e_common.read_table(path),
                        reference, tolerance)


def program_from_arguments(usage):
    """The program named on the command line and 0, or None and the status
    to exit with, after saying why the run cannot start."""
    if len(sys.argv) != 2:
        print(usage)
        return None, 2
    if not os.environ.get("DISPLAY"):
        print("FAIL  DISPLAY is not set: run through ctest, which starts Xvfb")
        return None, 1
    return os.path.abspath(sys.argv[1]), 0


def main():
    program, status = program_from_arguments(__doc__)
    if program is None:
        return status
    with tempfile.TemporaryDirectory(prefix="zorva3d_gui_e2e_") as root:
        fresh_start_and_ctrl_q(program, root)
        stored_settings_and_frame_close(program, root)
        playback_and_menu_rules(program, root)
        session = whole_session(program, root)
        if session is not None:
            reopen_saved_database(program, *session)
            replay_session_log(program, root, *session)
        # The 1.1 back-end's growth step starts from the main session's
        # analysed crack rather than analysing one of its own.
        cancelled_insertion_and_pictures(program, root, session[1] if session is not None else None)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
