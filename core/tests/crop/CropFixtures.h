#pragma once
// Small FE models for the crop tests: a block of unit bricks on a node grid,
// and a recording stand-in for the 3D display.
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"
#include "core/tests/crop/StubDisplay.h"
#include "femodel/FemModel.h"

#include <string>
#include <vector>

namespace CropFixtures {

using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// Nodes on the integer grid 0..size per axis, made on first use.
class GridModel {
public:
    explicit GridModel(int size) : size(size) {}

    /// The node at grid point (i, j, k).
    int Node(int i, int j, int k)
    {
        const int id = 1 + i + (size + 1) * (j + (size + 1) * k);
        if (!model.nodes.Contains(id))
            model.AddNode(id, Trivex(i, j, k), 0);
        return id;
    }
    /// The unit brick with its lowest corner at (i, j, k), under the given id.
    int AddBrick(int id, int i, int j, int k, int material = 1)
    {
        List<int> nodes;
        // Brick node n sits at (bit 2, bit 1, bit 0) of n.
        for (int n = 0; n < 8; ++n)
            nodes.Append(Node(i + ((n >> 2) & 1), j + ((n >> 1) & 1), k + (n & 1)));
        model.AddElem(id, material, FemModel::ElemBrick8, nodes);
        return id;
    }
    /// A tetrahedron on four grid points.
    int AddTet(int id, const int (&points)[4][3], int material = 1)
    {
        List<int> nodes;
        for (const auto& p : points)
            nodes.Append(Node(p[0], p[1], p[2]));
        model.AddElem(id, material, FemModel::ElemTet4, nodes);
        return id;
    }
    /// Fills the block with size³ bricks; brick (i, j, k) gets id 1 + i + size·(j + size·k).
    void FillBricks()
    {
        for (int k = 0; k < size; ++k)
            for (int j = 0; j < size; ++j)
                for (int i = 0; i < size; ++i)
                    AddBrick(BrickId(i, j, k), i, j, k);
    }
    int BrickId(int i, int j, int k) const { return 1 + i + size * (j + size * k); }

    int size;
    FemModel model;
};

/// One display call as the recording display saw it.
struct DisplayCall {
    std::string operation;
    std::vector<Trivex> points;
    /// The group name, or empty.
    std::string name;
    /// Size, opacity or visibility (1 shown, 0 hidden).
    double value = 0.0;
    Z3DView::Color color;
};

/// Records every call in order.
class RecordingDisplay : public StubDisplay {
public:
    void PushGroup(const ZTools::String& name) override { Add("PushGroup").name = name.CStr(); }
    void PopGroup() override { Add("PopGroup"); }
    void DeleteGroup(const ZTools::String& name) override { Add("DeleteGroup").name = name.CStr(); }
    void SetGroupVisible(const ZTools::String& name, bool visible) override
    {
        DisplayCall& call = Add("SetGroupVisible");
        call.name = name.CStr();
        call.value = visible ? 1.0 : 0.0;
    }
    void AddFixed(const Trivex& point, double size) override
    {
        DisplayCall& call = Add("AddFixed");
        call.points = {point};
        call.value = size;
    }
    void AddVector(const Trivex& a, const Trivex& b) override { Add("AddVector").points = {a, b}; }
    void AddQuad(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d) override
    {
        Add("AddQuad").points = {a, b, c, d};
    }
    void AddPolygon(const List<Trivex>& points) override
    {
        DisplayCall& call = Add("AddPolygon");
        for (const Trivex& p : points)
            call.points.push_back(p);
    }
    void PushPolyColor(const Z3DView::Color& color) override { Add("PushPolyColor").color = color; }
    void PopPolyColor() override { Add("PopPolyColor"); }
    using StubDisplay::PushMarkerColor;
    using StubDisplay::PushPolyColor;
    void PushMarkerColor(const Z3DView::Color& color) override { Add("PushMarkerColor").color = color; }
    void PopMarkerColor() override { Add("PopMarkerColor"); }
    void PushOpacity(double opacity) override { Add("PushOpacity").value = opacity; }
    void PopOpacity() override { Add("PopOpacity"); }
    void Draw() override { Add("Draw"); }

    /// The operation names in order.
    std::vector<std::string> Operations() const
    {
        std::vector<std::string> names;
        for (const DisplayCall& call : calls)
            names.push_back(call.operation);
        return names;
    }
    /// The calls of one operation.
    std::vector<DisplayCall> CallsOf(const std::string& operation) const
    {
        std::vector<DisplayCall> found;
        for (const DisplayCall& call : calls)
            if (call.operation == operation)
                found.push_back(call);
        return found;
    }

    std::vector<DisplayCall> calls;

private:
    DisplayCall& Add(const char* operation)
    {
        calls.push_back(DisplayCall{operation, {}, {}, 0.0, {}});
        return calls.back();
    }
};

} // namespace CropFixtures
