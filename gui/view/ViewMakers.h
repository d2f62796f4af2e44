#pragma once

/// Registers the view library's makers with the GUI framework, so that the
/// windows with a 3-D view get real displays. The GUI start-up calls it, and
/// every test that builds such windows.
void RegisterViewMakers();
