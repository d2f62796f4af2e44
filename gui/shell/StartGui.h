#pragma once
// The window branch of the program: from the toolkit application to the main
// window on the screen, and the services the start-up and the end of a GUI
// run share with the commands.
#include "base/String.h"

#include <fx.h>

#include <memory>

namespace ZCore {
class Z3DCore;
}
class Zorva3DObject;

/// Gives the toolkit its look from the settings and initialises it, fills the
/// settings with the built-in defaults, hands the display units and the
/// crack-front template defaults to the core, settles the start directory and
/// the language, makes the application object (replacing the one in
/// `application`) and shows its main window titled with the version. The
/// display must be reachable. Nothing here stops the start-up: failures are
/// reported by the parts that fail.
void StartGui(int argc, char** argv, ZCore::Z3DCore* core, FX::FXApp* app,
              std::unique_ptr<Zorva3DObject>& application, const char* version);

/// Sends the logger's warnings and errors to "z3d_warn_err.txt" in the
/// directory (made empty now; "." is the working directory), or to standard
/// error when the directory is empty, "/" or the installation directory, when
/// the settings turn the log off, or when the file cannot be made.
void SetUpWarnErrLog(const ZTools::String& directory);

/// Whether the X display of DISPLAY accepts a connection now.
bool DisplayReachable();

/// Whether the program was started from a terminal rather than the desktop:
/// its standard input is a terminal.
bool StartedFromTerminal();

/// The start directory when started from the desktop: the first existing of
/// "SETTINGS" / "directory", the file dialogs' first remembered directory and
/// "prog_defs" / "def_dir" ("~" is HOME), else the current directory.
ZTools::String DesktopStartDirectory();

/// Copies every entry of the toolkit registry's "SETTINGS" section into the
/// settings store's "SETTINGS" section, in the registry's order.
void CopyToolkitSettingsBack(FX::FXApp* app);

/// Writes the wall-clock timings of a GUI run to standard output and/or to
/// "z3d_timing.txt" in the start directory, as the settings ask.
void WriteGuiTimingReport();

/// Writes the wall-clock timings of a batch run to "z3d_timing_batch.txt"
/// in the start directory when the settings ask for it and a timer ran.
void WriteBatchTimingReport();
