#pragma once
#include "gui/framework/ZuiCommand.h"

/// The main window's menus, in menu-bar order, ended by a null name. The
/// optional "Fretting", "SingleCrystal" and "Electrical" menus are in it;
/// the application object leaves out those the settings do not ask for.
extern const Zui::ZuiMenu Z3DMenuTable[];

/// The names of the catalogue's commands in registration order, ended by null.
extern const char* const Z3DCommandNames[];
