#pragma once
#include <functional>

/// The program: prepares the environment and the logger, reads the command
/// line, creates the core, loads the settings and settles the language, then
/// plays the batch script of "-batch" or, without it, runs the main window
/// until the user quits. Returns the process's exit code: 0 a script played
/// to its end or the window closed, 1 a command-line error, an unopenable
/// script or "playback.log", no display for the window, or a failure before
/// the script ran; 5 a failure
/// after the script started. Errors inside the script end the process from
/// the playback engine with codes 1 to 5.
int ProgramMain(int argc, char** argv);

/// Runs the program's body and returns its code. An exception that leaves it
/// is written to standard error as "Error: " and its text and gives exit code
/// 1 while `scriptStarted` is false, 5 once it is true: a failure of the
/// start-up never aborts the process.
int RunGuarded(const std::function<int()>& body, const bool& scriptStarted);
