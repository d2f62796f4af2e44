#pragma once
// The items of the crack growth history tree. Each container item brings its
// children in line with the growth data on Refresh, reusing the children that
// are already there in place, so that a refresh after an edit keeps what the
// user has expanded and selected. Children exist only below expanded items.
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/CrackGrowthData.h"

#include <fx.h>

namespace ZTools {

class GrowthTreeItem : public FX::FXTreeItem {
public:
    /// Kind codes; the tree window chooses its popups and reads its selection by them.
    enum Kind {
        LABEL = 0,
        TOP_LEVEL,
        STEPS_LIST,
        STEP,
        FRONT,
        POINT_LIST,
        POINT,
        AXES,
        TRIVEX_LIST,
        DBL_LIST,
        LC_LIST,
        FIT_PARAMS
    };

    GrowthTreeItem();
    GrowthTreeItem(const FX::FXString& label, FX::FXTreeList* tree, int kind);

    /// Brings the children in line with the data; nothing while collapsed.
    virtual void Refresh() {}

    bool LabelContains(const char* text) const;
    /// No parent, or the parent's first child.
    bool IsFirstChild() const;
    /// No next sibling.
    bool IsLastChild() const;

    int kind = LABEL;

protected:
    /// Starts placing children at the first child.
    void BeginPlacing();
    /// A value line: the kind-0 child at the cursor when its label holds the key, else a new one.
    void PlaceLabel(const char* key, const FX::FXString& text);
    void PlaceTrivexList(const char* name, const char* prefix, const ZTools::List<ZTools::Trivex>& list);
    void PlaceDblList(const char* name, const char* prefix, const ZTools::List<double>& list);
    /// The child of the kind at the cursor (for a name, also with the name in
    /// its label), else a new one from make() inserted there; the cursor moves past it.
    template <class Item, class Make>
    Item* PlaceTyped(int childKind, const char* name, Make make);
    /// Removes the cursor child and every child after it.
    void RemoveRest();
    /// Refresh with the expansion check and the placing around fill().
    template <class Fill>
    void RefreshChildren(Fill fill);

    FX::FXTreeList* tree = nullptr;
    FX::FXTreeItem* cursor = nullptr;
};

class TopLevelTreeItem : public GrowthTreeItem {
public:
    TopLevelTreeItem(FX::FXTreeList* tree, CrackGrowthData* data);
    void Refresh() override;

private:
    CrackGrowthData* data;
};

class StepsListTreeItem : public GrowthTreeItem {
public:
    StepsListTreeItem(FX::FXTreeList* tree, CrackGrowthData* data);
    void Refresh() override;

private:
    CrackGrowthData* data;
};

class StepTreeItem : public GrowthTreeItem {
public:
    StepTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step);
    /// Stores the index and labels the item by the step's number and name.
    void SetStep(int step);
    int Step() const { return step; }
    void Refresh() override;

private:
    CrackGrowthData* data;
    int step;
};

/// An item that shows a part of one crack front.
class FrontPartTreeItem : public GrowthTreeItem {
public:
    FrontPartTreeItem(const FX::FXString& label, FX::FXTreeList* tree, int kind, CrackGrowthData* data, int step,
                      int front);
    void SetFront(int stepIndex, int frontIndex);
    int Step() const { return step; }
    int Front() const { return front; }

protected:
    CrackGrowthData* data;
    int step;
    int front;
};

class FrontTreeItem : public FrontPartTreeItem {
public:
    FrontTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step, int front);
    /// Stores the indices and labels the item by the front's number.
    void SetFront(int stepIndex, int frontIndex);
    void Refresh() override;
};

class PointListTreeItem : public FrontPartTreeItem {
public:
    PointListTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step, int front);
    void Refresh() override;
};

class PointTreeItem : public GrowthTreeItem {
public:
    PointTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step, int front, int point);
    void SetPoint(int step, int front, int point);
    void Refresh() override;

private:
    CrackGrowthData* data;
    int step;
    int front;
    int point;
};

class AxesTreeItem : public GrowthTreeItem {
public:
    explicit AxesTreeItem(FX::FXTreeList* tree);
    void SetAxes(const ZTools::Trivex axes[3]);
    void Refresh() override;

private:
    ZTools::Trivex axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class TrivexListTreeItem : public GrowthTreeItem {
public:
    TrivexListTreeItem(FX::FXTreeList* tree, const char* name, const char* prefix);
    void SetList(const ZTools::List<ZTools::Trivex>& values) { list = values; }
    void Refresh() override;

private:
    ZTools::List<ZTools::Trivex> list;
    ZTools::String prefix;
};

class DblListTreeItem : public GrowthTreeItem {
public:
    DblListTreeItem(FX::FXTreeList* tree, const char* name, const char* prefix);
    void SetList(const ZTools::List<double>& values) { list = values; }
    void Refresh() override;

private:
    ZTools::List<double> list;
    ZTools::String prefix;
};

/// The step's load factors: shown as an item without children.
class LcListTreeItem : public GrowthTreeItem {
public:
    LcListTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step);
    void Refresh() override {}

private:
    CrackGrowthData* data;
    int step;
};

class FitParamsTreeItem : public FrontPartTreeItem {
public:
    FitParamsTreeItem(FX::FXTreeList* tree, CrackGrowthData* data, int step, int front);
    void Refresh() override;
};

} // namespace ZTools
