#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/FlawInsertMixin.h"
#include "command/TemplateParamsMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that insert flaws whose geometry is not built from shape
// numbers: flaw files, a flaw merged with the inserted ones, user boundary
// points and user surface meshes. Each hands the core a batch progress
// handler on the log for the time of the insertion.

/// "InsertFileFlaw": a flaw read from a flaw file; the file's own front
/// element and notch template settings win over the statement's.
class PCmdInsertFileFlaw : public ZclCommand, public FlawInsertMixin, public TemplateParamsMixin {
public:
    PCmdInsertFileFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// A flaw file that cannot be opened is error 101, one that cannot be
    /// read an error naming it; nothing is inserted then.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Resets both groups.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "InsertMergedFlaw": a flaw file's flaw merged with the flaws already
/// inserted.
class PCmdInsertMergedFlaw : public ZclCommand, public FlawInsertMixin, public TemplateParamsMixin {
public:
    PCmdInsertMergedFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// Refuses an unreadable flaw file as InsertFileFlaw does.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Resets both groups.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "InsertMultFileFlaw": several flaw files inserted together.
class PCmdInsertMultFileFlaw : public ZclCommand {
public:
    PCmdInsertMultFileFlaw(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties file_names.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> fileNames;
};

/// "InsertUserBdryFlaw": a flaw through user boundary points, given in the
/// statement or, when none are, read from a points file by the core.
class PCmdInsertUserBdryFlaw : public ZclCommand, public FlawInsertMixin, public TemplateParamsMixin {
public:
    PCmdInsertUserBdryFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// A zero-length local axis is warned about and both axes take their
    /// defaults.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties the points, flags and file name and resets both groups.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::Trivex> points;
    ZTools::List<int> frontFlags;
    ZTools::String fileName;
    int numSmooth = 0;
};

/// "InsertUserMeshFlaw": a crack, notch or void given as a surface mesh.
class PCmdInsertUserMeshFlaw : public ZclCommand, public FlawInsertMixin, public TemplateParamsMixin {
public:
    PCmdInsertUserMeshFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown flaw_type is error 119, found before the core is called.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Back to an empty mesh and front selection, scaling 1, no reversal,
    /// and both groups reset.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String flawType = "CRACK";
    ZTools::String meshFile;
    ZTools::List<ZTools::String> frontGroups;
    ZTools::List<ZTools::Trivex> frontPoints;
    double scaling = 1.0;
    bool doReverse = false;
};
