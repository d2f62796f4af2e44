#include "core/crop/CropModel.h"

#include "base/Logger.h"
#include "base/ParallelParts.h"
#include "base/TextCatalog.h"
#include "core/crop/Cropper.h"
#include "core/crop/ElementSetCroppers.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FaceParity.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZCore {

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// How many of an element's first nodes the node rule looks at: its corners
/// for solids, four for the surface kinds, none for the planar kinds (which a
/// node rule never drops); never more than the element has.
int CornerCount(const FemModel::Elem& elem)
{
    int corners = 0;
    switch (elem.type) {
    case FemModel::ElemTet4:
    case FemModel::ElemTet10:
        corners = 4;
        break;
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13:
        corners = 5;
        break;
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15:
        corners = 6;
        break;
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20:
        corners = 8;
        break;
    case FemModel::ElemTri3:
    case FemModel::ElemTri6:
    case FemModel::ElemQuad4:
    case FemModel::ElemQuad8:
        return 0;
    default:
        corners = 4;
        break;
    }
    return std::min(corners, elem.nodes.Count());
}

/// Whether a kind is removed when all its faces are exposed: a lone tetrahedron
/// still meshes a sliver of the part, a pyramid, wedge or brick on an edge is
/// left over from a cut.
bool CanDangle(FemModel::ElemType type) { return type >= FemModel::ElemPyramid5 && type <= FemModel::ElemBrick20; }

/// The least and the greatest coordinates of the nodes along each axis, as
/// one walk taking the first node's and then each smaller or larger one finds
/// them: a first coordinate that is not a number stays, any other is passed
/// over.
struct NodeBox {
    Trivex low;
    Trivex high;
};

NodeBox BoxOf(const Dict<int, FemModel::Node>& nodes)
{
    struct Part {
        bool any = false;
        Trivex first;
        Trivex low;
        Trivex high;
    };
    // A large table is walked in parts side by side (the walks ask for the
    // records ahead of their visits: a whole part's records lie scattered in
    // memory); each part's box leaves out what is not a number.
    const std::size_t partCount = ZTools::PartsFor(static_cast<std::size_t>(nodes.Count()));
    std::vector<Part> parts(partCount);
    ZTools::WalkInParts(nodes, partCount, [](int, const FemModel::Node&) {},
                        [&parts](std::size_t at, int, const FemModel::Node& node) {
                            Part& part = parts[at];
                            const Trivex& p = node.position;
                            if (!part.any) {
                                part.any = true;
                                part.first = p;
                                for (int axis = 0; axis < 3; ++axis)
                                    part.low[axis] = part.high[axis] = std::numeric_limits<double>::quiet_NaN();
                            }
                            for (int axis = 0; axis < 3; ++axis) {
                                if (std::isnan(p[axis]))
                                    continue;
                                if (std::isnan(part.low[axis]) || p[axis] < part.low[axis])
                                    part.low[axis] = p[axis];
                                if (std::isnan(part.high[axis]) || p[axis] > part.high[axis])
                                    part.high[axis] = p[axis];
                            }
                        });
    NodeBox box;
    const Part* first = nullptr;
    for (const Part& part : parts) {
        if (!part.any)
            continue;
        if (!first) {
            first = &part;
            box.low = part.low;
            box.high = part.high;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (std::isnan(box.low[axis]) || part.low[axis] < box.low[axis])
                box.low[axis] = part.low[axis];
            if (std::isnan(box.high[axis]) || part.high[axis] > box.high[axis])
                box.high[axis] = part.high[axis];
        }
    }
    if (!first)
        return box;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::isnan(first->first[axis]))
            box.low[axis] = box.high[axis] = first->first[axis];
    }
    return box;
}

} // namespace

CropModel::CropModel(const FemModel* source)
{
    SetModel(source);
}

CropModel::CropModel(const FemModel& source, Viewing) : model(&source)
{
    Reset();
}

CropModel::~CropModel() = default;

void CropModel::SetModel(const FemModel* source)
{
    if (!source)
        return;
    copy = std::make_unique<FemModel>(*source);
    model = copy.get();
    Reset();
}

void CropModel::Reset()
{
    nodePositions.Clear();
    retained.Clear();
    nodeClasses.Clear();
    history.Clear();
    redoStack.Clear();
    previewCount = 0;
    minCorner = maxCorner = centre = Trivex();
    halfSize = tolerance = 0.0;
    if (!model)
        return;
    // A viewed model has its positions itself: a table of a whole part's
    // positions would cost a node table again.
    if (copy) {
        model->nodes.WalkAhead([](int, const FemModel::Node&) {},
                               [&](int id, const FemModel::Node& node) { nodePositions.Set(id, node.position); });
    }
    const NodeBox box = BoxOf(model->nodes);
    minCorner = box.low;
    maxCorner = box.high;
    centre = (minCorner + maxCorner) * 0.5;
    const Trivex sides = maxCorner - minCorner;
    halfSize = 0.5 * std::max({sides.x, sides.y, sides.z});
    tolerance = 1e-5 * halfSize;
    // One bulk add, which leaves the table as adding one id after another would.
    std::vector<ZTools::Pair<int, bool>> all;
    all.reserve(static_cast<std::size_t>(model->elems.Count()));
    model->elems.WalkAhead([](int, const FemModel::Elem&) {},
                           [&](int id, const FemModel::Elem&) { all.push_back({id, true}); });
    retained.AddAll(all.data(), static_cast<int>(all.size()));
}

void CropModel::Crop(const Cropper& cropper)
{
    redoStack.Clear();
    history.Append(List<int>());
    List<int> record;
    if (model) {
        if (cropper.UsesElementSet())
            CropBySet(cropper, record);
        else
            CropByNodes(cropper, record);
    }
    history[-1] = std::move(record);
    RemoveDangling();
}

void CropModel::CropBySet(const Cropper& cropper, List<int>& record)
{
    static const Dict<int, int> kNoElements;
    const Dict<int, int>* set = cropper.ElementSet();
    if (!set)
        set = &kNoElements;
    const bool keepSet = cropper.ElementSetFlag();
    for (auto entry : retained) {
        if (!entry.value || set->Contains(entry.key) == keepSet)
            continue;
        entry.value = false;
        record.Append(entry.key);
    }
}

void CropModel::CropByNodes(const Cropper& cropper, List<int>& record)
{
    // The model's own positions, which the copy's table repeats.
    const ZTools::NodesWhere dropped(model->nodes, [&](const Trivex& position) {
        return cropper.Classify(position, tolerance) == Cropper::DroppedSide;
    });
    const bool requireAll = cropper.RequireAllNodes();
    // Each element is judged on its own: a large table is walked in parts
    // side by side, and the dropped ones are taken in the walk's order.
    const std::size_t partCount = ZTools::PartsFor(static_cast<std::size_t>(model->elems.Count()));
    std::vector<std::vector<ZTools::Pair<int, bool*>>> drops(partCount);
    const auto ahead = [](int, const FemModel::Elem& soon) { ZTools::PrefetchNodeList(soon); };
    ZTools::WalkInParts(model->elems, partCount, ahead, [&](std::size_t part, int id, const FemModel::Elem& elem) {
        bool* kept = retained.Find(id);
        if (!kept || !*kept)
            return;
        const int corners = CornerCount(elem);
        if (corners == 0)
            return;
        int outside = 0;
        for (int i = 0; i < corners; ++i) {
            // A node the model lacks has no position to judge: it counts as kept.
            if (dropped.Contains(elem.nodes[i]))
                ++outside;
        }
        if (requireAll ? outside > 0 : outside == corners)
            drops[part].push_back({id, kept});
    });
    for (const std::vector<ZTools::Pair<int, bool*>>& part : drops) {
        for (const auto& [id, kept] : part) {
            *kept = false;
            record.Append(id);
        }
    }
}

void CropModel::RetainSets(const List<ZTools::String>& names)
{
    for (auto entry : retained)
        entry.value = false;
    if (model) {
        Dict<int, int> members;
        CollectNamedElemSets(*model, names, false, members);
        for (const auto entry : members) {
            if (bool* kept = retained.Find(entry.key))
                *kept = true;
        }
    }
    RemoveDangling();
}

void CropModel::GetRetainedElems(List<int>& out) const
{
    out.Clear();
    for (const auto entry : retained) {
        if (entry.value)
            out.Append(entry.key);
    }
}

bool CropModel::IsRetained(int elemId) const
{
    const bool* kept = retained.Find(elemId);
    return kept && *kept;
}

bool CropModel::Undo() { return MoveNewestStep(history, redoStack, true); }

bool CropModel::Redo() { return MoveNewestStep(redoStack, history, false); }

bool CropModel::MoveNewestStep(List<List<int>>& from, List<List<int>>& to, bool retain)
{
    if (from.Count() == 0)
        return false;
    for (int elemId : from[-1]) {
        if (bool* kept = retained.Find(elemId))
            *kept = retain;
    }
    to.Append(std::move(from[-1]));
    from.RemoveLast();
    return true;
}

void CropModel::RemoveDangling()
{
    if (!model)
        return;
    // A face met twice among the retained solids is shared; the faces met once
    // are the exposed ones. Faces of elements of two different non-zero
    // materials do not cancel, so an inclusion of another material whose
    // neighbours are all of the first one counts as exposed.
    ZTools::Fem::FaceParity parity;
    // The retained elements are found in parts side by side and then walked
    // in the table's order.
    const std::vector<ZTools::Pair<int, const FemModel::Elem*>> kept =
        ZTools::CollectInParts<ZTools::Pair<int, const FemModel::Elem*>>(
            model->elems, ZTools::PartsFor(static_cast<std::size_t>(model->elems.Count())),
            [](int, const FemModel::Elem&) {}, [this](int id, const FemModel::Elem&) { return IsRetained(id); },
            [](int id, const FemModel::Elem& elem) { return ZTools::Pair<int, const FemModel::Elem*> {id, &elem}; });
    for (const auto& [id, pointer] : kept) {
        const FemModel::Elem& elem = *pointer;
        const ZTools::ElemClass* elemClass = ZTools::Fem::SolidElemClassOf(elem.type);
        // Surface and other kinds have no solid class; an element with too
        // few nodes for its class has no faces to walk.
        if (!elemClass || elem.type > FemModel::ElemBrick20 || elem.nodes.Count() < elemClass->NodeCount())
            continue;
        for (int face = 0; face < elemClass->FaceCount(); ++face) {
            ZTools::Fem::FaceParity::Met met;
            met.cornerCount = elemClass->FaceCornerCount(face);
            const int* corners = elemClass->FaceCorners(face);
            for (int c = 0; c < met.cornerCount; ++c)
                met.corners[c] = elem.nodes[corners[c]];
            met.tag = elem.propId;
            met.elemId = id;
            met.localFace = face;
            parity.Toggle(met);
        }
    }
    Dict<int, int> exposed;
    for (const ZTools::Fem::FaceParity::Met& met : parity.Kept()) {
        if (int* count = exposed.Find(met.elemId))
            ++*count;
        else
            exposed.Set(met.elemId, 1);
    }
    std::vector<int> dangling;
    for (const auto entry : exposed) {
        const FemModel::Elem& elem = model->elems.Get(entry.key);
        if (!CanDangle(elem.type) || entry.value < 3)
            continue;
        if (entry.value == ZTools::Fem::SolidElemClassOf(elem.type)->FaceCount())
            dangling.push_back(entry.key);
    }
    if (dangling.empty())
        return;
    std::sort(dangling.begin(), dangling.end());
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Warning("%s", ZTools::TextCatalog::Instance().TranslateC("Removing dangling element(s) from local submodel:"));
    for (int elemId : dangling) {
        retained.Get(elemId) = false;
        log.Warning("%d ", elemId);
    }
}

} // namespace ZCore
