#pragma once
#include "base/String.h"
#include "core/crop/SavedViews.h"

#include <istream>
#include <memory>
#include <ostream>

namespace ZCore {

class CropModel;

/// Progress of a flaw insertion or re-meshing. An implementation cancels by
/// throwing from SetStage.
class Z3DCoreStatusHandler {
public:
    virtual ~Z3DCoreStatusHandler() = default;
    /// The stage under way (0 geometry reconstruction, 1 intersecting faces,
    /// 3 adding the flaw geometry, 4 surface meshes, 5 volume region with its
    /// number as value, 7 nodal smoothing) and its value.
    virtual void SetStage(int stage, int value) = 0;
    /// Called before the insertion.
    virtual void Show() = 0;
    /// Called after it; true when no cancel was seen.
    virtual bool Hide() = 0;
    /// Called before Show.
    virtual void DisableStages() = 0;
};

/// Progress of automatic growth. An implementation cancels by throwing
/// Z3DCore::CancelException from SetStep.
class Z3DCoreGrowthStatus {
public:
    virtual ~Z3DCoreGrowthStatus() = default;
    /// The step and its phase: 0 before the crack-face traction load steps
    /// are prepared, 1 before the analysis, 2 before growth and re-insertion.
    virtual void SetStep(int step, int phase) = 0;
    /// Called once before the first step.
    virtual void Show() = 0;
    /// Called at the end; true when no cancel was seen.
    virtual bool Hide() = 0;
    virtual void DisableStages() = 0;
};

/// Reads and writes the saved 3D views of the model database.
class Z3DCoreViewMngrWrapper {
public:
    virtual ~Z3DCoreViewMngrWrapper() = default;
    /// Reads the saved-views section from the model database being read.
    virtual void ReadViews(std::istream& in) = 0;
    /// Writes the saved-views section to the model database being written.
    virtual void WriteViews(std::ostream& out) = 0;
};

/// The view wrapper a core starts with, for runs without a GUI: it keeps the
/// views of the database it read, so that saving again writes them back.
class BaseViewMngrWrapper : public Z3DCoreViewMngrWrapper {
public:
    void ReadViews(std::istream& in) override;
    void WriteViews(std::ostream& out) override;

    Z3DView::SavedViews views;
};

/// The interactive choice of a submodel's local region.
class SubmodelSelector {
public:
    virtual ~SubmodelSelector() = default;
    /// Starts the selection; the first argument is 0, the second the output
    /// format word.
    virtual void Start(int mode, const ZTools::String& formatWord) = 0;
    /// The selected crop model, handed over.
    virtual std::unique_ptr<CropModel> TakeCropModel() = 0;
};

} // namespace ZCore
