#pragma once
// The File menu's model commands: open a model database, import an uncracked
// FE model, export the model as a solver deck, save the database under a new
// name; and the database open with its check of the files the database names.
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// Opens the model database at the path: reads its header, settles each file
/// it names (found where named, beside the database, located by the user or
/// gone without), then has the core read it. True when the core opened it
/// (a database without its submodel node map counts as opened).
bool OpenModelDatabase(Zorva3DObjectBase& application, const ZTools::String& path);
