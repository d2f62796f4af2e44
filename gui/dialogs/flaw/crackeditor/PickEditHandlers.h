#pragma once
// The editor's operations on what the user picks in the 3-D view: a face
// closing a corner of the boundary, deleting and splitting faces, splitting
// edges, extending a crack front along the boundary and pulling a free
// boundary vertex outward.
#include "base/List.h"
#include "base/Pair.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"

/// Adds the triangle that closes the boundary corner next to a picked boundary vertex.
class AddFacesHandler : public CrackEditHandler {
public:
    AddFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                    Z3DView::DisplayManager* display);
    void Start() override;
    void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd) override;
    void Apply() override;

    /// 0 waiting for a vertex, 1 two candidates shown, 2 a face chosen.
    int stage = 0;
    int vertex = -1;
    int boundaryEdge[2] = {-1, -1};
    int near[2] = {-1, -1};
    int beyond[2] = {-1, -1};
    int firstFace[2] = {-1, -1};
    int chosen[3] = {-1, -1, -1};
    /// Each candidate's corners in the order that faces the side of its neighbour face.
    int candidate[2][3] = {{-1, -1, -1}, {-1, -1, -1}};

private:
    void PickVertex(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd);
    void Choose(int which);
    void Draw();
};

/// A selection of faces picked one by one; deleting or splitting them.
class FaceSelectHandler : public CrackEditHandler {
public:
    using CrackEditHandler::CrackEditHandler;
    void Start() override;
    void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd) override;

    ZTools::List<int> selected;

private:
    void Draw();
};

class DelFacesHandler : public FaceSelectHandler {
public:
    DelFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                    Z3DView::DisplayManager* display);
    /// Deletes the selected faces and the vertices they leave without faces.
    void Apply() override;
};

class SplitFacesHandler : public FaceSelectHandler {
public:
    SplitFacesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                      Z3DView::DisplayManager* display);
    void Apply() override;
};

class SplitEdgesHandler : public CrackEditHandler {
public:
    SplitEdgesHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                      Z3DView::DisplayManager* display);
    void Start() override;
    void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd) override;
    void Apply() override;

    ZTools::List<int> selected;

private:
    void Draw();
};

/// Extends crack fronts along the boundary by the edges picked beyond their ends.
class AddFrontHandler : public CrackEditHandler {
public:
    /// A boundary edge that would continue a front beyond one of its ends.
    struct CEdge {
        int edge = -1;       ///< positive edge id
        int farVertex = -1;  ///< the edge's vertex away from the front end
        int front = -1;      ///< the front it would extend
    };

    AddFrontHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                    Z3DView::DisplayManager* display);
    void Start() override;
    void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd) override;
    void Apply() override;

    ZTools::List<CEdge> candidates;
    /// (edge, front) in the order of the picks.
    ZTools::List<ZTools::UPair<int>> chosen;

private:
    /// Adds the boundary edge at `end` other than `notEdge` unless it is on a
    /// front or already a candidate.
    void AddCandidateBeyond(int end, int notEdge, int front);
    void Draw();
};

/// Moves one free boundary vertex outward, away from the inside of the surface.
class PullVtxHandler : public CrackEditHandler {
public:
    PullVtxHandler(FX::FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                   Z3DView::DisplayManager* display);
    void Start() override;
    void OnPick(const ZTools::Trivex& rayStart, const ZTools::Trivex& rayEnd) override;
    void Apply() override;

    int selected = -1;
    ZTools::Trivex target;

private:
    void Draw();
};
