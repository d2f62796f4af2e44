#!/usr/bin/env python3
"""The real program's window branch, driven from outside: zorva3d without
-batch on the X display of DISPLAY, each run with a fresh HOME, the window
found by its title, keys and the frame's close request sent as a user (or a
window manager) would. Standard input is not a terminal, so the start
directory follows the settings.

Usage: gui_e2e.py <zorva3d program>
"""
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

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


def close_by_frame(window):
    """What a window manager sends when the user closes a window by its
    frame: the WM_DELETE_WINDOW request of the WM_PROTOCOLS message."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    event = XEvent()
    event.message.type = 33   # ClientMessage
    event.message.window = int(window)
    event.message.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0   # CurrentTime
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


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
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
