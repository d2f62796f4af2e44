#pragma once
#include "gui/view/DisplayBackend.h"

#include <vector>

/// The back-end for OpenGL 1.1: each group's primitives are compiled into
/// display lists when they change, and a frame calls the lists in a fixed
/// order with the fixed-function pipeline.
class DisplayBackendGlV1 : public DisplayBackend {
public:
    explicit DisplayBackendGlV1(DisplayObject* display) : DisplayBackend(display) {}

    void Build() override;
    void Render(int unused) override;
    /// Keeps the group's list names for deletion at the next Build (the
    /// context need not be current here).
    void GroupCleared(DisplayObject::Group& group) override;
    void Resize() override {}
    Z3DView::PixelImage ReadPixels() override { return RenderAndRead(); }

    using TransTriItem = Z3DView::TransparentItem;

private:
    struct V1GroupData;

    void FirstFrame();
    void DrawSpheres();
    void DrawTransparent();
    void DrawCallouts();
    void DrawOverlays();
    void DrawTriad();
    void LoadDisplayMatrices();
    /// x and y in window pixels, for callouts and overlays.
    void LoadPixelMatrices();

    bool firstFrame = true;
    int triadList = -1;
    int clearList = -1;
    int lightsList = -1;
    ZTools::List<int> markerLists;
    ZTools::List<int> vectorLists;
    ZTools::List<int> triangleLists;
    ZTools::List<int> textLists;
    ZTools::List<int> overlayMarkerVectorLists;
    ZTools::List<int> overlayTriangleLists;
    ZTools::List<int> overlayTextLists;
    ZTools::List<DisplayObject::DispData*> sphereRecords;
    ZTools::List<DisplayObject::DispData*> calloutRecords;
    std::vector<TransTriItem> transparentItems;
    /// Lists of cleared groups, deleted at the next Build.
    std::vector<unsigned> orphanedLists;
};
