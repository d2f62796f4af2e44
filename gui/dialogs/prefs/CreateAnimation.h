#pragma once
// The animation window's panel: a series of model databases read into one
// display each, stepped through in a 3-D view of the panel's own with the
// camera kept from frame to frame, and written as an AVI movie.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3DRleIcon;
class Z3DViewOptPanel;

namespace ZTools {
class SearchTreePoly;
class SearchTreeSpline;
} // namespace ZTools

class CreateAnimation : public FX::FXVerticalFrame, public Z3DMenuedMixin, public MeshOnOffHandler {
    FXDECLARE(CreateAnimation)
protected:
    CreateAnimation() = default;

public:
    enum {
        ID_PREV = 54,
        ID_FIRST = 55,
        ID_AVI = 56,
        ID_LAST = 57,
        ID_NEXT = 58,
        ID_READ_FILES = 60,
        ID_FRAME_RATE = 62,
        ID_ANGLE_THRESHOLD = 63,
    };

    /// The lists name the model files a database may point to, for the
    /// chooser that locates a moved mesh.
    CreateAnimation(FX::FXComposite* parent, const ZTools::List<ZTools::String>& extensions,
                    const ZTools::List<ZTools::String>& typeNames);
    ~CreateAnimation() override;

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    /// Every frame shows its mesh or its solid; the current one is redrawn when asked.
    void SetMeshDisplay(bool showMesh, bool redraw) override;

    /// Reads the chosen databases into frames, replacing the former ones.
    void ReadFiles(const ZTools::List<ZTools::String>& databases);
    /// Writes every frame into the movie file and shows the former frame
    /// again; false when the file cannot be written.
    // Writes the movie; false with the writer's refusal (empty when the file
    // could not be written).
    bool WriteAvi(const ZTools::String& fileName, ZTools::String& refusal);
    /// Shows the current frame in the view.
    void ShowFrame();
    /// The step buttons as the frame count and the current frame allow.
    void UpdateButtons();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdStep(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadFiles(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFrameRate(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAngleThreshold(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool viewFitted = false;
    ZTools::List<ZTools::String> modelFileExtensions;
    ZTools::List<ZTools::String> modelFileTypeNames;
    std::unique_ptr<DisplayObject> emptyDisplay;
    Z3DView::ViewState savedViewState;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* viewPanel = nullptr;
    FX::FXButton* prevButton = nullptr;
    FX::FXButton* firstButton = nullptr;
    FX::FXButton* aviButton = nullptr;
    FX::FXButton* lastButton = nullptr;
    FX::FXButton* nextButton = nullptr;
    std::unique_ptr<Z3DRleIcon> nextIcon;
    std::unique_ptr<Z3DRleIcon> prevIcon;
    ZTools::List<std::unique_ptr<DisplayObject>> frames;
    ZTools::List<std::unique_ptr<ZTools::SearchTreeSpline>> patchTrees;
    ZTools::List<std::unique_ptr<ZTools::SearchTreePoly>> polygonTrees;
    int currentFrame = -1;
    int previousFrame = -1;
    int defaultWidth = 0;
    int defaultHeight = 0;
    int framesPerSecond = 2;
    /// Edge angle (degrees) of the frames read next; not above 0 keeps the reconstruction's own.
    double angleThreshold = -1.0;

private:
    /// The display of one database; none, after a warning, when it is skipped.
    std::unique_ptr<DisplayObject> ReadFrame(const ZTools::String& database,
                                             std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                             std::unique_ptr<ZTools::SearchTreePoly>& polygonTree);
};
