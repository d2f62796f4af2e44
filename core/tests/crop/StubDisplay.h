/*
 * Implements the display interface with empty bodies and fixed answers, so that a test can derive
 * from it and override just the calls it watches. No call stores anything: what a setter, an Add
 * or a Push receives is dropped, and the getters answer the same whatever came before. Out
 * parameters stay as the caller left them, except the id that Pick sets.
 */
#pragma once
// A display that does nothing, for tests of code that only needs a few of the
// display's operations: derive from it and override those.
#include "core/crop/DisplayManager.h"

namespace CropFixtures {

class StubDisplay : public Z3DView::DisplayManager {
public:
    using Trivex = ZTools::Trivex;
    using Vec2D = ZTools::Vec2D;

    void SetCanvas(Z3DView::Canvas*) override {}
    // Makes a plain stub, not an object of the derived class: a test whose code clones the display
    // must override this too, or the clone loses the test's overrides.
    std::unique_ptr<Z3DView::DisplayManager> Clone() const override { return std::make_unique<StubDisplay>(); }
    // Both corners keep the values they had on entry, so a caller that reads them must have set
    // them first.
    void GetBoundingBox(Trivex&, Trivex&) const override {}
    void GetBoundingSphere(Trivex&, double&) const override {}
    void SetWindowSize(int, int) override {}
    void SetCamera(const Z3DView::Camera&) override {}
    // Does not follow SetCamera; a test that needs the camera back has to override both.
    Z3DView::Camera GetCamera() const override { return {}; }
    void Draw() override {}
    void SetShowMarkers(bool) override {}
    void SetShowPolygons(bool) override {}
    void SetShowText(bool) override {}
    void SetShowVectors(bool) override {}
    void SetShowAxes(bool) override {}
    void SetDiffFaceSides(bool) override {}
    void SetClipPlane(int, bool, double) override {}
    void ClearClipPlane(int) override {}
    // The answers from here on are constants, so switching markers off, for example, still reads
    // back as true.
    bool GetShowMarkers() const override { return true; }
    bool GetShowPolygons() const override { return true; }
    bool GetShowText() const override { return true; }
    bool GetShowVectors() const override { return true; }
    bool GetShowAxes() const override { return true; }
    bool GetDiffFaceSides() const override { return false; }
    bool IsPerspective() const override { return true; }
    void AddMarker(const Trivex&) override {}
    void AddVector(const Trivex&, const Trivex&) override {}
    void AddText(const Trivex&, const ZTools::String&) override {}
    void AddTriangle(const Trivex&, const Trivex&, const Trivex&) override {}
    void AddQuad(const Trivex&, const Trivex&, const Trivex&, const Trivex&) override {}
    void AddPolygon(const ZTools::List<Trivex>&) override {}
    void AddMarker2D(const Vec2D&) override {}
    void AddVector2D(int, int, int, int) override {}
    void AddVector2D(const Vec2D&, const Vec2D&) override {}
    void AddText2D(const Vec2D&, const ZTools::String&) override {}
    void AddQuad2D(const Vec2D&, const Vec2D&, const Vec2D&, const Vec2D&) override {}
    void AddPolygon2D(const ZTools::List<Vec2D>&) override {}
    void AddFixed(const Trivex&, double) override {}
    void DeleteGroup(const ZTools::String&) override {}
    void ClearSecondLists() override {}
    void ClearFixed() override {}
    void ClearAll() override {}
    // There is no stack behind the Push and Pop calls, so unbalanced pairs go unnoticed.
    // Overriding just one of two overloads in a derived class hides the other for calls made
    // through that class.
    void PushMarkerColor(const unsigned char[4]) override {}
    void PushMarkerColor(const Z3DView::Color&) override {}
    void PushVectorColor(const unsigned char[4]) override {}
    void PushVectorColor(const Z3DView::Color&) override {}
    void PushTextColor(const unsigned char[4]) override {}
    void PushTextColor(const Z3DView::Color&) override {}
    void PushPolyColor(const unsigned char[4]) override {}
    void PushPolyColor(const Z3DView::Color&) override {}
    void PushGroup(const ZTools::String&) override {}
    void PushLineWidth(double) override {}
    void PushMarkerType(MarkerType) override {}
    void PushOpacity(double) override {}
    void PopMarkerColor() override {}
    void PopVectorColor() override {}
    void PopTextColor() override {}
    void PopPolyColor() override {}
    void PopGroup() override {}
    void PopLineWidth() override {}
    void PopMarkerType() override {}
    void PopOpacity() override {}
    Z3DView::PickRay PixelToRay(unsigned, unsigned, unsigned) const override { return {}; }
    bool Pick(const Z3DView::PickRay&, Trivex&, int& id) const override
    {
        // Reports a miss: the id becomes -1, and the hit point is left as it was.
        id = -1;
        return false;
    }
    Z3DView::WindowPoint Project(const Trivex&) const override { return {}; }
    // Hands back the caller's own image with its pixels unchanged, so the result lives just as
    // long as that argument.
    Z3DView::PixelImage& ReadPixels(Z3DView::PixelImage& image) override { return image; }
    void SetGroupVisible(const ZTools::String&, bool) override {}
    void SetDisplayMode(int) override {}
};

} // namespace CropFixtures
