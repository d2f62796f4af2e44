#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/AnOptParamMixin.h"
#include "command/FitFrontParamMixin.h"
#include "command/GrowthParamMixin.h"
#include "command/GrowthPlanMixin.h"
#include "command/GrowthVariablesMixin.h"
#include "command/SifCompParamsMixin.h"
#include "command/TemplateParamsMixin.h"
#include "command/ZclCommand.h"
#include "core/CoreRecords.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that grow the crack: one step from the SIFs, from front
// points in files or with merging fronts, the automatic growth loop, and the
// check of the growth state. They grow with the growth parameters the core
// already holds.

/// "GrowCrack": one growth step from the current SIFs. The growth-parameter
/// group is accepted so that scripts may carry it, but it is not used.
class PCmdGrowCrack : public ZclCommand,
                      public SifCompParamsMixin,
                      public GrowthVariablesMixin,
                      public TemplateParamsMixin,
                      public FitFrontParamMixin,
                      public GrowthParamMixin {
public:
    PCmdGrowCrack(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties the fit lists.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    bool checkFit = true;
};

/// "GrowCrackFromFile": one growth step whose new front points come from
/// files, one file per front.
class PCmdGrowCrackFromFile : public ZclCommand,
                              public SifCompParamsMixin,
                              public TemplateParamsMixin,
                              public FitFrontParamMixin {
public:
    PCmdGrowCrackFromFile(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties read_files and front_indices.
    void ResetParams() override;

    /// Front number (from 1) to its file: a file takes the front its
    /// position names in the indices, else the front of the file before it
    /// (the first file front 1); a later file of a front replaces an earlier.
    ZTools::Dict<int, ZTools::String> FrontFiles() const;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> readFiles;
    ZTools::List<int> frontIndices;
    ZTools::String saveFile;
};

/// The merge lists of a merging growth step, with the earlier fronts'
/// points and normals that the statement may carry for the merge.
struct CrackMergeData : ZCore::FrontMergeDescription {
    ZTools::List<ZTools::Trivex> oldPoints;
    ZTools::List<ZTools::Trivex> norms;
};

/// "GrowMergeCrack": one growth step that merges crack fronts. It holds the
/// growth-parameter group's members but declares none of its parameters.
class PCmdGrowMergeCrack : public ZclCommand,
                           public SifCompParamsMixin,
                           public GrowthVariablesMixin,
                           public TemplateParamsMixin,
                           public FitFrontParamMixin,
                           public GrowthParamMixin {
public:
    PCmdGrowMergeCrack(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties the merge lists and the fit lists; old points and normals stay.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    CrackMergeData merge;
};

/// "AutoGrowth": analysis, SIFs and growth, step after step, until the
/// plan's termination criteria hold. The growth-parameter group is accepted
/// but not used: the loop grows with the core's growth parameters.
class PCmdAutoGrowth : public ZclCommand,
                       public SifCompParamsMixin,
                       public GrowthPlanMixin,
                       public TemplateParamsMixin,
                       public FitFrontParamMixin,
                       public AnOptParamMixin,
                       public GrowthParamMixin {
public:
    PCmdAutoGrowth(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    /// Maps model_type first: an unknown word fails here (104).
    void Print(std::ostream& out) override;
    /// Empties the surface label lists, the fit lists and the analysis lists.
    void ResetParams() override;

    /// A step given as GrowCrack takes it (const_median_step, or
    /// const_cycles_step when the growth goes by cycles) and not as
    /// const_step_size becomes the plan's constant step.
    void TakeStepSizeOfGrowCrack();

    ZCore::Z3DCore* core;
    ZTools::String modelType;
    int curStep = 0;
    ZTools::String fileName;
    bool checkFit = true;
};

/// "CheckGrowthStatus": classifies the growth state of a crack step and
/// optionally writes its table and prints its word.
class PCmdCheckGrowthStatus : public ZclCommand {
public:
    PCmdCheckGrowthStatus(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Forgets the table file.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;
    bool print = false;
    bool sxTransition = false;
    double tranLambda = 1.0;
    bool debugPairsPlot = false;
};
