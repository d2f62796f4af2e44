#pragma once
// The editor's operations on the whole surface: each computes its result on a
// copy of the model (merging works on the model itself), shows it in the
// group "edit", and replaces the editor's model only when applied.
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/ObsValue.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"
#include "gui/framework/DialogBox.h"

#include <iosfwd>

class Z3DEnableGroupObs;

/// An operation whose result is a preview model that Apply moves into the editor.
class PreviewHandler : public CrackEditHandler {
public:
    using CrackEditHandler::CrackEditHandler;
    ~PreviewHandler() override;
    /// The preview replaces the editor's model.
    void Apply() override;

    std::unique_ptr<ZTools::EditCrackGeom> preview;

protected:
    /// Every edge of the preview in the first colour.
    void DrawPreviewEdges();
    /// The preview's edges alone in the group "edit"; the apply button enabled.
    void ShowEdgePreview();
};

/// Advances the crack fronts to points read from a file.
class AdvanceHandler : public PreviewHandler {
public:
    AdvanceHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                   Z3DView::DisplayManager* display);
    void Start() override;
    /// The preview from the front points read, drawn.
    void MakePreview();

    ZTools::Dict<int, ZTools::List<ZTools::Trivex>> frontPoints;
};

/// Reads the operation's front points from the stream (a crack propagation
/// file with the flag, else a text file of points); a malformed file is
/// reported in the box "No Front Advance" and leaves no points. False then.
bool ReadFrontAdvanceFile(AdvanceHandler& operation, std::istream& in, bool isCrackFrontFile);

/// Shows coincident vertex pairs and merges them.
class MergePtsHandler : public CrackEditHandler {
public:
    MergePtsHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                    Z3DView::DisplayManager* display);
    void Start() override;
    void Apply() override;

    /// (kept vertex, duplicate vertex), the kept one the lower id.
    ZTools::List<ZTools::UPair<int>> pairs;
};

/// Maps the crack onto a circular crack of a radius and centre the user gives.
class MapCrackHandler : public PreviewHandler {
public:
    MapCrackHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                    Z3DView::DisplayManager* display);
    void Start() override;
    /// The preview of the mapping, drawn over the faded current surface.
    void MakePreview(double radius, const ZTools::Trivex& centre);
};

class SmoothHandler : public PreviewHandler {
public:
    SmoothHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                  Z3DView::DisplayManager* display);
    void Start() override;
};

class CoarsenHandler : public PreviewHandler {
public:
    CoarsenHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                   Z3DView::DisplayManager* display);
    void Start() override;
};

/// Flattens the surface onto its fitted plane, optionally stretching the free boundary.
class FlattenHandler : public PreviewHandler, public ZTools::DoubleObserver {
public:
    FlattenHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                   Z3DView::DisplayManager* display);
    ~FlattenHandler() override;
    void Start() override;
    /// A new stretch while Flatten runs gives a new preview.
    void OnChange(double value, int id) override;
    using PreviewHandler::OnChange;

    ZTools::ObsValue<double> stretch;
    std::unique_ptr<Z3DEnableGroupObs> enableGroup;

private:
    void MakePreview();
};

/// The radius and centre of the circular crack of the map-crack operation.
class MappedCrackPanel : public Z3DDialogPanel {
    FXDECLARE(MappedCrackPanel)
protected:
    MappedCrackPanel() = default;

public:
    MappedCrackPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~MappedCrackPanel() override;
    /// A circle needs a radius above 0: the dialog stays open after a warning otherwise.
    bool CanAccept() override;

    ZTools::ObsValue<double> radius;
    ZTools::ObsValue<double> centreX;
    ZTools::ObsValue<double> centreY;
    ZTools::ObsValue<double> centreZ;
};
