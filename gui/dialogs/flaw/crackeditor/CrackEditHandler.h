#pragma once
// The common part of the crack geometry editor's edit operations: one row of
// a label, a start toggle and an apply toggle, and the protocol by which an
// operation starts, takes picks, previews, applies and stops. Only one
// operation runs at a time; the editor disables the other rows meanwhile.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"

#include <fx.h>

#include <memory>

class CrackEditHandler;
class Z3DToggleButtonObs;

namespace ZTools {
class EditCrackGeom;
class CubicBezCurve;
class CubicBezSurf;
}

/// What the editor and its operations draw alike.
namespace CrackEditDrawing {
/// Every marker of the editor.
inline constexpr int kMarkerType = 4;
/// The width of "thick" lines.
inline constexpr double kThickWidth = 3.0;
inline constexpr Z3DView::Color kFrontColour{0.0F, 0.5F, 1.0F, 1.0F};
inline constexpr Z3DView::Color kBoundaryColour{0.65F, 0.0F, 0.8F, 1.0F};

/// The curve as three segments through its points at 0, the two inner parameters and 1.
void AddCurve(Z3DView::DisplayManager& display, const ZTools::CubicBezCurve& curve, double third, double twoThirds);
/// The front edges thick in the group "fronts" and the boundary edges thick in
/// the group "bdry", each group made only when it gets edges.
void DrawFrontAndBoundary(Z3DView::DisplayManager& display, const ZTools::EditCrackGeom& model,
                          const ZTools::List<int>& frontEdges, const ZTools::List<int>& boundaryEdges,
                          double third, double twoThirds);
} // namespace CrackEditDrawing

/// What an edit operation asks of the editor that runs it. The editor
/// implements it, so that the operations need not know the editor's panel.
class CrackEditHost {
public:
    virtual ~CrackEditHost() = default;
    /// The operation becomes the running one; with picking the view picks.
    virtual void BeginOperation(CrackEditHandler* operation, bool pick) = 0;
    /// Stops the running operation and returns to idle.
    virtual void EndOperation() = 0;
    /// EndOperation, then the feature display rebuilt.
    virtual void AfterApply() = 0;
    /// The running operation, null when none runs.
    virtual CrackEditHandler* ActiveOperation() const = 0;
    /// The highlight colours: 1 first, 2 second, 3 third.
    virtual const Z3DView::Color& HighlightColour(int which) const = 0;
    /// The owner of the operations' message boxes and dialogs.
    virtual FX::FXWindow* EditorWindow() = 0;
};

class CrackEditHandler : public ZTools::BoolObserver {
public:
    using ModelSlot = std::unique_ptr<ZTools::EditCrackGeom>;

    /// Builds the row (label, start toggle, apply toggle) in the editor's matrix.
    CrackEditHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                     Z3DView::DisplayManager* display, const char* label, const char* startText,
                     const char* applyText);
    ~CrackEditHandler() override;
    CrackEditHandler(const CrackEditHandler&) = delete;
    CrackEditHandler& operator=(const CrackEditHandler&) = delete;

    /// id 0: the start toggle (Start when on, the editor's EndOperation when
    /// off); id 1: the apply toggle (Apply when on).
    void OnChange(bool value, int id) override;
    /// Begins the operation; calls the editor's BeginOperation first.
    virtual void Start() = 0;
    /// One pick in the 3-D view: the near and far points of the pick ray.
    virtual void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd);
    /// Carries the operation out on the model and ends it (AfterApply).
    virtual void Apply() = 0;
    /// Both toggles off without further reactions and the highlights gone;
    /// safe when the operation does not run.
    virtual void Stop();
    /// Idle row: start enabled, apply disabled.
    virtual void EnableControls();
    /// Another operation runs: both buttons disabled.
    virtual void DisableControls();

    CrackEditHost* editor = nullptr;
    ModelSlot* model = nullptr;
    Z3DView::DisplayManager* display = nullptr;
    Z3DToggleButtonObs* startButton = nullptr;
    Z3DToggleButtonObs* applyButton = nullptr;
    ZTools::ObsValue<bool> active;
    ZTools::ObsValue<bool> apply;
    bool stopping = false;

protected:
    /// The editor's model.
    ZTools::EditCrackGeom& Model() const { return **model; }
    /// The editor's highlight colours: 1 first, 2 second, 3 third.
    const Z3DView::Color& Highlight(int which) const;
    /// Empties the group "edit" and makes it current (the start of every highlight drawing).
    void BeginHighlight();
    /// Ends the group "edit" and draws.
    void EndHighlight();
    /// The curve as three segments through its points at the parameters.
    void AddCurve(const ZTools::CubicBezCurve& curve, double third, double twoThirds);
    /// The patch as a flat triangle through its points at (0, 1), (0, 0), (1, 0).
    void AddPatchTriangle(const ZTools::CubicBezSurf& patch);
    /// The owner of the operation's message boxes and dialogs.
    FX::FXWindow* ParentWindow() const;
};
