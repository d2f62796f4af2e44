#!/usr/bin/env python3
"""Takes the user's guide's pictures from the real window: zorva3d without
-batch on the X display of DISPLAY, driven from outside as the end-to-end GUI
test drives it (Drivers/tests/gui_e2e.py): import of a C3D20R block, the flaw
wizard (and its crack-type page), the static analysis with the ABAQUS
stand-in (CalculiX), the SIF viewer, Grow Crack with the growth wizards,
Save As. Each wizard page or
window named in PICTURES is captured the first time it shows, cropped to it;
the main window with the SIF viewer over it is the README's picture.

Usage: screenshots.py ZORVA3D_PROGRAM OUTPUT_DIRECTORY
(scripts/screenshots.sh starts an X server and writes into docs/images.)"""
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Drivers", "tests"))
import gui_e2e  # noqa: E402

MAX_BYTES = 150 * 1024
# Window title → picture name; "+main" also shows the main window beside it.
PICTURES = {
    r"^Select Type of Import$": ("import-wizard.png", False),
    r"^Flaw insertion$": ("flaw-wizard.png", False),
    r"^Static analysis$": ("analysis-wizard.png", False),
    r"^Stress intensity factors \(interaction / M-integral\)$": ("main-window.png", True),
    r"^Cyclic loading growth model$": ("growth-model.png", False),
    r"^Crack growth$": ("grow-crack.png", False),
}

taken = set()
output = None
main_window = None


def capture(name, x, y, width, height):
    """The rectangle of the screen as a PNG, at half size when the whole one
    is larger than the guide's pictures may be."""
    path = os.path.join(output, name)
    x, y = max(0, x), max(0, y)
    width, height = min(width, 1280 - x), min(height, 1024 - y)
    w, h, rows = gui_e2e.screen_capture(path, x, y, width, height)
    if os.path.getsize(path) > MAX_BYTES:
        gui_e2e.write_png(path, *gui_e2e.shrink(w, h, rows))
    print("wrote %s (%d bytes)" % (path, os.path.getsize(path)), flush=True)


def window_rectangle(window):
    """(x, y, width, height) of a shown window on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], capture_output=True,
                         text=True).stdout
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def capture_windows(name, rectangles):
    """The smallest rectangle of the screen that holds all the windows."""
    left = min(r[0] for r in rectangles) - 2
    top = min(r[1] for r in rectangles) - 2
    right = max(r[0] + r[2] for r in rectangles) + 2
    bottom = max(r[1] + r[3] for r in rectangles) + 2
    capture(name, left, top, right - left, bottom - top)


class PictureDialog(gui_e2e.Dialog):
    """The test's dialog, pictured the first time its title shows."""

    def __init__(self, pattern, limit=60):
        super().__init__(pattern, limit)
        if pattern not in PICTURES or pattern in taken:
            return
        taken.add(pattern)
        name, with_main = PICTURES[pattern]
        time.sleep(1.0)   # the page's first paint
        shown = [(self.x, self.y, self.width, self.height)]
        if with_main and main_window is not None:
            shown.append(window_rectangle(main_window))
        capture_windows(name, shown)


def crack_type_page(run, window):
    """The flaw wizard's crack-type page (its nine pictures), the wizard then
    closed with Escape before the session's own insertion."""
    gui_e2e.menu_item(window, 2, 0)
    wizard = PictureDialog("^Flaw insertion$")
    wizard.at(843, 557)               # Next: a crack
    gui_e2e.settle(run)
    time.sleep(1.0)
    capture_windows("crack-type.png", [(wizard.x, wizard.y, wizard.width, wizard.height)])
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    if not wizard.gone():
        raise gui_e2e.SessionError("the flaw wizard did not close with Escape")
    gui_e2e.settle(run)


def main(args):
    global output, main_window
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    program, output = os.path.abspath(args[0]), os.path.abspath(args[1])
    os.makedirs(output, exist_ok=True)
    gui_e2e.Dialog = PictureDialog
    with tempfile.TemporaryDirectory(prefix="zorva3d_pictures_") as root:
        run, _, work, window = gui_e2e.start_with_block(program, root, "pictures", "-glv4")
        if window is None:
            print("the main window did not show")
            return 1
        main_window = window
        titles = [gui_e2e.window_name(window)]
        try:
            gui_e2e.import_block(run, window)
            gui_e2e.wait_title(run, r"^ZORVA3D: block$", 120, titles)
            gui_e2e.settle(run)
            capture_windows("imported.png", [window_rectangle(window)])
            crack_type_page(run, window)
            gui_e2e.flaw_wizard(run, window)
            gui_e2e.wait_idle(run, gui_e2e.INSERT_TIMEOUT)
            gui_e2e.show_crack_view(window)
            gui_e2e.settle(run)
            capture_windows("inserted.png", [window_rectangle(window)])
            gui_e2e.static_analysis(run, window, "block_crack")
            gui_e2e.wait_title(run, r"^ZORVA3D: block_crack\.zdb/", gui_e2e.SOLVE_TIMEOUT, titles)
            gui_e2e.export_sifs(run, window, "crack_gui.sif")
            gui_e2e.grow_crack(run, window)
            gui_e2e.Dialog("^Flaw Extension Status$", 60)
            gui_e2e.wait_idle(run, gui_e2e.INSERT_TIMEOUT)
            gui_e2e.settle(run)
            capture_windows("grown.png", [window_rectangle(window)])
        except gui_e2e.SessionError as error:
            gui_e2e.screen_capture(os.path.join(work, "failure_screen.png"))
            print("failed: %s (the screen: %s)" % (error, os.path.join(work, "failure_screen.png")))
            run.process.kill()
            run.wait()
            return 1
        gui_e2e.quit_program(run, window)
    missing = [name for pattern, (name, _) in PICTURES.items() if pattern not in taken]
    if missing:
        print("not taken: %s" % ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
