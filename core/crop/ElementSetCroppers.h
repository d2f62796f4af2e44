#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "core/crop/Cropper.h"
#include "femodel/FemModel.h"

namespace ZCore {

/// A cropper that names its elements instead of classifying nodes: every
/// node is 0 and the crop step keeps (ElementSetFlag true) or drops
/// (false) the elements of `elements`. It draws nothing.
class ElementSetCropper : public CropperDisp {
public:
    int Classify(const ZTools::Trivex&, double) const override { return KeptSide; }
    bool UsesElementSet() const override { return true; }
    bool ElementSetFlag() const override { return keepSet; }
    const ZTools::Dict<int, int>* ElementSet() const override { return &elements; }
    void Draw(Z3DView::DisplayManager&, const ZTools::Trivex&, double, const ZTools::Trivex&,
              const ZTools::Trivex&) const override
    {
    }
    void Undraw(Z3DView::DisplayManager&) const override {}

    /// Element ids (keys; values unused).
    ZTools::Dict<int, int> elements;

protected:
    ElementSetCropper(int kind, bool keepSet, bool keepInside, bool requireAllNodes)
        : CropperDisp(kind, keepInside, requireAllNodes), keepSet(keepSet)
    {
    }

private:
    bool keepSet;
};

/// Elements picked one by one, which the crop step drops.
class EBECropper : public ElementSetCropper {
public:
    /// Starts with no element; the crop panel adds the picked ids.
    EBECropper(bool keepInside, bool requireAllNodes)
        : ElementSetCropper(ElementByElement, false, keepInside, requireAllNodes)
    {
    }
};

/// Keeps the elements of the chosen materials.
class ByMaterialCropper : public ElementSetCropper {
public:
    /// Every element of the model whose material number is listed; an empty
    /// list names no element, so the crop step drops them all.
    ByMaterialCropper(const ZTools::List<int>& materials, const ZTools::FemModel& model);
};

/// Keeps the elements of the chosen element sets.
class ByElemGroupCropper : public ElementSetCropper {
public:
    /// The members of every element set whose name equals one of the names,
    /// ignoring case; sets named "fes_..." are never taken.
    ByElemGroupCropper(const ZTools::List<ZTools::String>& names, const ZTools::FemModel& model);
};

/// Keeps the elements listed in a retained-elements file.
class FromFileCropper : public ElementSetCropper {
public:
    /// Takes a copy of the ids read from the file.
    explicit FromFileCropper(const ZTools::Dict<int, int>& ids)
        : ElementSetCropper(FromFile, true, true, true)
    {
        elements = ids;
    }
};

/// Adds (value 0) the members of every element set of the model whose name
/// equals one of the names, ignoring case; with skipFesSets, sets whose name
/// begins with "fes_" (case-sensitive) are passed over.
void CollectNamedElemSets(const ZTools::FemModel& model, const ZTools::List<ZTools::String>& names,
                          bool skipFesSets, ZTools::Dict<int, int>& out);

} // namespace ZCore
