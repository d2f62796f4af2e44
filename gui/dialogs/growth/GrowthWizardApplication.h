#pragma once
// What the growth wizards need of the application object, declared here so
// that the pages reach it without including the shell: the application's
// core, main window and solver flags, its node coordinates for the 3-D
// views, and the write callback of the SIF viewer. The shell's application
// object implements it.
#include "base/String.h"

#include <memory>

class KsDialogWriteCallback;
class NodeCoordHandler;
class Zorva3DObjectBase;

class GrowthWizardApplication {
public:
    virtual ~GrowthWizardApplication() = default;
    /// The application object (core, main window, availableSolvers).
    virtual Zorva3DObjectBase* Application() = 0;
    /// The node coordinates the pages' 3-D views pick from.
    virtual NodeCoordHandler* NodeHandler() = 0;
    /// The SIF viewer's write callback over the core and the application.
    virtual std::unique_ptr<KsDialogWriteCallback> MakeSifWriteCallback() = 0;
};

/// How the grow crack wizard would write the SIF file of one front: the
/// command that runs the wizard makes one over the core and hands it over;
/// the display page keeps it and destroys it with itself.
class GrowthDialogWriteCallback {
public:
    virtual ~GrowthDialogWriteCallback() = default;
    virtual void Write(const ZTools::String& fileName, int frontId) = 0;

    char separator = ' ';
    bool angle = false;
    bool extension = false;
    bool coordinates = false;
    bool axes = false;
    bool direction = false;
    bool reverse = false;
};
