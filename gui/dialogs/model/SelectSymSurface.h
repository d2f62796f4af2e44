#pragma once
// The view in which the engineer chooses the one model surface a symmetry
// crack lies on: the candidate surfaces are handed in by name, one is chosen
// with Shift+click and read back with its kind, normal and nodes.
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/view/ViewHandlers.h"

#include <fx.h>

#include <memory>

class SelectSymSurface : public SelectionFrame, public Z3DView::MouseHandler {
    FXDECLARE(SelectSymSurface)
protected:
    SelectSymSurface() = default;

public:
    enum { ID_CANVAS = 54 };

    struct Face {
        ZTools::List<int> corners;
        int faceCode = -1;
        /// The last candidate surface that took the face, or -1.
        int surface = -1;
    };
    struct Surface {
        /// 0 given as a node set, 1 as a set of face codes.
        int kind = 0;
        ZTools::String name;
        bool chosen = false;
        ZTools::List<int> faces;
    };

    SelectSymSurface(FX::FXComposite* parent, const Z3DView::ViewState& viewState, FX::FXuint options = 0,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint = 0,
                     FX::FXint = 0, FX::FXint = 0, FX::FXint = 0, FX::FXint hSpacing = 0, FX::FXint vSpacing = 0);
    ~SelectSymSurface() override;
    void create() override;

    /// Shows the model. The candidate surfaces of the earlier face table go;
    /// the chosen one is chosen again when it is added anew under its name and kind.
    void SetModel(const ZTools::FemModel* model);
    void AddNodeSurface(const ZTools::Dict<int, int>& nodes, const ZTools::String& name);
    void AddFaceCodeSurface(const ZTools::Dict<int, int>& codes, const ZTools::String& name);
    bool HasSelection() const;
    /// The chosen surface: name, kind, unit normal of its first face and its
    /// corner nodes; an empty name and kind -1 (the rest untouched) when none.
    void GetSelected(ZTools::String& name, int& kind, ZTools::Trivex& normal, ZTools::List<int>& nodes) const;
    void UpdateDisplay() override;

    const ZTools::List<Face>& Faces() const { return faces; }
    const ZTools::List<Surface>& Surfaces() const { return surfaces; }
    const Z3DView::ViewState& ViewState() const { return viewState; }
    Z3DCanvas* Canvas() const { return canvas; }
    DisplayObject* Display() const { return display.get(); }

    void MousePress(int, unsigned, int, int) override {}
    void MouseMotion(int, unsigned, int, int, int, int) override {}
    void MouseRelease(int button, unsigned state, int x, int y) override;

private:
    void BuildDisplay();
    void AddSurface(int kind, const ZTools::Dict<int, int>& nodes, const ZTools::String& name);

    const ZTools::FemModel* model = nullptr;
    bool created = false;
    ZTools::List<Face> faces;
    ZTools::List<Surface> surfaces;
    /// Builds the face table and keeps the corner positions.
    ZTools::SurfFaces table;
    std::unique_ptr<DisplayObject> display;
    Z3DView::ViewState viewState;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    std::unique_ptr<ZTools::Dict<int, ZTools::Trivex>> boxMax;
    std::unique_ptr<ZTools::Dict<int, ZTools::Trivex>> boxMin;
    /// The surface chosen before the last SetModel, chosen again when re-added.
    ZTools::String keptName;
    int keptKind = -1;
};
