#!/usr/bin/env python3
"""The real program's window branch, driven from outside: zorva3d without
-batch on the X display of DISPLAY, each run with a fresh HOME, the window
found by its title, keys, clicks on its menus and dialogs and the frame's
close request sent as a user (or a window manager) would; a menu item's
greying is read from the screen. Standard input is not a terminal, so the
start directory follows the settings.

Usage: gui_e2e.py <zorva3d program>
"""
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

import e2e_common

START_TIMEOUT = 120    # seconds until the main window shows (sanitizer builds start slowly)
EXIT_TIMEOUT = 60      # seconds from the quit request to the process's end
TITLE = r"^ZORVA3D Version [0-9]+\.[0-9]+\.[0-9]+$"

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


class Run:
    """One start of the program in its own HOME and working directory."""

    def __init__(self, program, home, work):
        env = dict(os.environ)
        env["HOME"] = home
        env.pop("USERPROFILE", None)
        env.pop("ZORVA3D_PATH", None)
        # The toolkit's fonts and the GL driver keep allocations until the
        # process ends; the in-process GUI tests check the program's own leaks.
        env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
        self.stderr = open(os.path.join(work, "stderr.txt"), "w+")
        self.process = subprocess.Popen([program], cwd=work, env=env, stdin=subprocess.DEVNULL,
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
    # The toolkit tracks the item under the pointer from its motion events.
    subprocess.run(["xdotool", "mousemove", str(x - 3), str(y - 3)], check=True)
    time.sleep(0.15)
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.15)
    subprocess.run(["xdotool", "click", "1"], check=True)


def window_named(pattern):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], capture_output=True,
                           text=True).stdout.split()
    return found[0] if found else None


def open_menu(window, index):
    """Posts the index-th menu of the main window's menu bar and returns its
    items as screen rectangles (x, y, width, height) from the top; None when
    no menu showed."""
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
    pane = wait_for(shown_pane, 5)
    if pane is None:
        return None
    items = [c for c in child_windows(pane) if c[2] > 10]
    return [(c[3], c[4], c[1], c[2]) for c in sorted(items, key=lambda c: c[4])]


def close_menu():
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    time.sleep(0.3)


def item_states(window, index):
    items = open_menu(window, index)
    if items is None:
        return None
    states = [has_black_text(x, y, w, h) for (x, y, w, h) in items]
    close_menu()
    return states, items


def choose_file(title, directory, name):
    """In the open-file dialog of that title, which lists the directory's
    ".log" files after "..", picks the file and accepts."""
    dialog = wait_for(lambda: window_named("^" + re.escape(title) + "$"), 30)
    if dialog is None:
        return False
    time.sleep(0.5)
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", dialog], capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    x, y, width, height = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
    files = sorted(f for f in os.listdir(directory) if f.endswith(".log"))
    row = 1 + files.index(name)
    # The file list fills the right of the dialog below its header; its rows
    # are 19 pixels apart; the accept button is the bottom right one.
    click(x + 250, y + 66 + 19 * row)
    time.sleep(0.3)
    click(x + width - 47, y + height - 22)
    return True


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


def start(program, root, name, settings=None):
    home = os.path.join(root, name, "home")
    work = os.path.join(root, name, "work")
    os.makedirs(home)
    os.makedirs(work)
    if settings is not None:
        with open(os.path.join(home, "zorva3d.ini"), "w") as f:
            f.write(settings)
    return Run(program, home, work), home, work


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


def check_items(window, menu, labels, expected, what):
    found = item_states(window, menu)
    if found is None:
        check(False, what + ": the menu shows")
        return
    states, _ = found
    got = {label: state for label, state in zip(labels, states)}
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


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("FAIL  DISPLAY is not set: run through ctest, which starts Xvfb")
        return 1
    with tempfile.TemporaryDirectory(prefix="zorva3d_gui_e2e_") as root:
        fresh_start_and_ctrl_q(program, root)
        stored_settings_and_frame_close(program, root)
        playback_and_menu_rules(program, root)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
