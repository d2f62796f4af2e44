#include "transforms/MapBc.h"

#include "base/IdRoom.h"
#include "femodel/ElemClass.h"
#include "femodel/FemWarning.h"
#include "transforms/NodalForceDensity.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>

namespace ZTools {

namespace {

constexpr int kMaxShapeCount = 27;

// The members of a set (every node of the owner for a whole-model set).
List<int> MembersOf(const FemModel::Set& set)
{
    List<int> ids;
    set.GetData(ids, true);
    return ids;
}

} // namespace

MapBc::MapBc(FemModel& source, FemModel& target)
    : sourceModel(&source), targetModel(&target), sourceTools(source), targetTools(target),
      sizedFaces(source.lastElemId, source.elems.Count())
{
}

MapBc::~MapBc() = default;

double MapBc::InterpolationSize(double smallestSegment) const
{
    if (targetSurfNodes.Count() == 0)
        return smallestSegment;
    double largest = 0.0;
    for (const auto& entry : targetSurfNodes)
        largest = std::max(largest, entry.value);
    return 0.01 * largest;
}

const MapBc::ElemInfo* MapBc::ShapesAtTargetNode(int node, const ElemLocator& locator, double r0, double* shapes,
                                                 int& count)
{
    const FemModel::Node* record = targetModel->nodes.Find(node);
    if (!record)
        return nullptr;
    Trivex natural;
    const ElemInfo* elem = ContainingElem(record->position, locator, r0, natural);
    if (elem)
        count = Shapes(*elem, natural, shapes);
    return elem;
}

List<int> MapBc::TargetNodesCoveredBy(const FemModel::Set& source)
{
    Dict<int, int> members;
    source.GetData(members, true);
    List<int> covered;
    VisitTargetNodesInSource(
        [&](int node, FemModel::Node&, const FemModel::Node&) {
            if (members.Contains(node))
                covered.Append(node);
        },
        [&](int node, FemModel::Node&, const List<int>& weighing) {
            if (std::all_of(weighing.begin(), weighing.end(), [&members](int id) { return members.Contains(id); }))
                covered.Append(node);
        });
    return covered;
}

Dict<int, int> MapBc::TargetExtraNodeIds(const List<int>& members)
{
    // Positions closer than this share a node.
    double extent = 0.0;
    for (const auto& entry : targetModel->nodes)
        extent = std::max(extent, entry.value.position.Length());
    const double tolerance = 1e-9 * std::max(extent, 1.0);
    const auto nodeAt = [tolerance](const Dict<int, FemModel::Node>& table, const Trivex& position) {
        for (const auto& entry : table)
            if (entry.value.position.Distance(position) <= tolerance)
                return entry.key;
        return -1;
    };

    Dict<int, int> ids;
    for (int member : members) {
        const FemModel::Node* node = sourceModel->nativeNodes.Find(member);
        if (!node)
            node = sourceModel->nodes.Find(member);
        if (!node) {
            FemWarning("MapBc: node %d not in model", member);
            continue;
        }
        int id = nodeAt(targetModel->nativeNodes, node->position);
        if (id < 0)
            id = nodeAt(targetModel->nodes, node->position);
        if (id < 0) {
            // The remeshed model may use the source id for a mesh node of its own.
            id = member;
            if (targetModel->nodes.Contains(id) || targetModel->nativeNodes.Contains(id)) {
                id = targetModel->lastNodeId;
                for (const auto* table : {&targetModel->nodes, &targetModel->nativeNodes})
                    for (const auto& entry : *table)
                        id = std::max(id, entry.key);
                RequireIdRoom(id, 1, "node");
                ++id;
            }
            targetModel->AddNativeNode(id, *node);
        }
        ids.Set(member, id);
    }
    return ids;
}

void MapBc::InterpolateField(Dict<int, double>& result, const FemModel::Set& /*sourceSet*/,
                             const FemModel::Set& targetSet, const Dict<int, double>& sourceValues)
{
    result.Clear();
    double smallestSegment = 0.0;
    const std::unique_ptr<ElemLocator> locator = BuildElemTree(smallestSegment);
    const double r0 = InterpolationSize(smallestSegment);
    for (int node : MembersOf(targetSet)) {
        double shapes[kMaxShapeCount];
        int count = 0;
        const ElemInfo* elem = ShapesAtTargetNode(node, *locator, r0, shapes, count);
        if (!elem)
            continue; // logged by the search; the node keeps no value
        double value = 0.0;
        for (int i = 0; i < count; ++i)
            if (const double* v = sourceValues.Find(elem->nodes[i]))
                value += shapes[i] * *v;
        result.Set(node, value);
    }
}

void MapBc::InterpolateNodalValues()
{
    if (interpSetNames.Count() == 0)
        return;
    double smallestSegment = 0.0;
    const std::unique_ptr<ElemLocator> locator = BuildElemTree(smallestSegment);
    const double r0 = InterpolationSize(smallestSegment);
    for (const String& name : interpSetNames) {
        const FemModel::Set* source = SourceNodeSet(name);
        const int* targetId = targetModel->nodeSetIds.Find(name);
        FemModel::Set* target = targetId ? targetModel->nodeSets.Find(*targetId) : nullptr;
        if (!source || !target)
            continue;
        const int tableCount = source->distributions.Count();
        target->distributions.Clear();
        for (int l = 0; l < tableCount; ++l)
            target->distributions.AppendDefault();

        // A value the source lacks takes the table's default where its load
        // steps give one; a target node where only such values weigh in keeps
        // none, so that the default stays what applies there.
        List<int> missing;
        List<int> defaulted;
        List<double> defaults;
        List<char> hasDefault;
        for (int l = 0; l < tableCount; ++l) {
            missing.Append(0);
            defaulted.Append(0);
            double value = 0.0;
            hasDefault.Append(SourceDefaultValue(*source, l, value) ? 1 : 0);
            defaults.Append(value);
        }
        // A shape value below this does not make a node weigh in.
        constexpr double kNoWeight = 1e-9;
        for (int node : MembersOf(*target)) {
            double shapes[kMaxShapeCount];
            int count = 0;
            const ElemInfo* elem = ShapesAtTargetNode(node, *locator, r0, shapes, count);
            if (!elem)
                continue;
            for (int l = 0; l < tableCount; ++l) {
                const Dict<int, double>& values = source->distributions[l];
                double value = 0.0;
                bool given = false;
                bool lacking = false;
                for (int i = 0; i < count; ++i) {
                    if (const double* v = values.Find(elem->nodes[i])) {
                        value += shapes[i] * *v;
                        given = given || std::abs(shapes[i]) > kNoWeight;
                    } else {
                        value += shapes[i] * defaults[l];
                        lacking = lacking || std::abs(shapes[i]) > kNoWeight;
                    }
                }
                if (lacking)
                    ++(hasDefault[l] ? defaulted[l] : missing[l]);
                if (hasDefault[l] && !given)
                    continue;
                target->distributions[l].Set(node, value);
            }
        }
        for (int l = 0; l < tableCount; ++l) {
            if (missing[l] > 0)
                FemWarning("Boundary condition is missing nodal values: at %d nodes of the remeshed model, values "
                           "of set %s's table %d that the source lacks count as zero",
                           missing[l], name.CStr(), l + 1);
            if (defaulted[l] > 0)
                FemWarning("Boundary condition is missing nodal values: at %d nodes of the remeshed model, values "
                           "of set %s's table %d that the source lacks take its default %g",
                           defaulted[l], name.CStr(), l + 1, defaults[l]);
        }
    }
}

bool MapBc::SourceDefaultValue(const FemModel::Set& set, int table, double& value) const
{
    // The temperature conditions reading the table, and a uniform
    // temperature beside them in one of their load steps on the whole model
    // or the same set.
    for (const auto& entry : sourceModel->boundConds) {
        const FemModel::BoundCond& tabled = entry.value;
        if (entry.key < 1 || tabled.type != 16 || tabled.targetKind != FemModel::BoundCond::NodeSetTarget ||
            tabled.targetId != set.id || !tabled.fromSetValues || tabled.setValueList != table)
            continue;
        for (const FemModel::LoadStep& step : sourceModel->loadSteps) {
            if (std::find(step.bcIds.begin(), step.bcIds.end(), tabled.id) == step.bcIds.end())
                continue;
            for (int id : step.bcIds) {
                const FemModel::BoundCond* uniform = sourceModel->boundConds.Find(id);
                if (uniform && uniform->type == 17 && uniform->targetKind == FemModel::BoundCond::NodeSetTarget &&
                    (uniform->targetId == 0 || uniform->targetId == set.id)) {
                    value = uniform->value;
                    return true;
                }
            }
        }
    }
    return false;
}

void MapBc::NodalForceDensity(const FemModel::Set& sourceSet, int targetId, int tableIndex)
{
    Dict<int, double> none;
    const Dict<int, double>& forces =
        tableIndex >= 0 && tableIndex < sourceSet.distributions.Count() ? sourceSet.distributions[tableIndex] : none;
    NodalDensities result = NodalForceDensities(sourceTools, sourceSet, forces, sourceModel->fromLinear);
    const SetTableKey key{targetId, tableIndex};
    densityTables.Set(key, std::move(result.density));
    densityTotals.Set(key, result.total);
}

void MapBc::MapByGeometry(const Dict<int, int>& crackNodes, const Trivex& crackNormal)
{
    UseTable useTable;
    FaceRefTable faceRefTable;
    EdgeRefTable edgeRefTable;
    double useSize = 0.0;
    double refSize = 0.0;
    // The target's exterior first: only its nodes look for the source's
    // uses, and the collection leaves out the uses none of them can reach.
    // Its sizes are the mapping's once it goes on (tables filled before
    // take them as they would have then). The exterior faces' records read
    // on the way are those the matching reads, and the target does not
    // change before it does: they go into its cache. (The sizes of its
    // edges, which nothing here reads, are left out.)
    Dict<int, double> surfNodes;
    Dict<int, double> surfFaces;
    targetTools.ExteriorFaceSizes(surfNodes, surfFaces, &targetFaceCache);
    // A mapping without an exterior of its own yet (as a rule) takes this
    // one, and the uses its exterior nodes offer, which depend on the target
    // alone, are made meanwhile on threads of their own: the collection
    // and the trees below read the source and only the target's nodes. Four
    // threads are enough beside a collection that takes longer, and leave
    // the cores to the collection's own. (Run at the lookups when no thread
    // can be started.)
    const bool ownExterior = targetSurfNodes.Count() == 0 && targetSurfFaces.Count() == 0;
    std::future<ExteriorNodeUses> offeredJob;
    if (ownExterior) {
        targetSurfNodes = std::move(surfNodes);
        targetSurfFaces = std::move(surfFaces);
        offeredJob = std::async(std::launch::async | std::launch::deferred, [this, &crackNodes, &crackNormal] {
            return OfferedExteriorUses(crackNodes, crackNormal, 4);
        });
    }
    CollectUses(useTable, faceRefTable, edgeRefTable, useSize, refSize, ownExterior ? &targetSurfNodes : &surfNodes);
    if (useTable.Count() == 0 && faceRefTable.Count() == 0 && edgeRefTable.Count() == 0 && unreachableUses == 0) {
        // Nothing to map: the thread is waited for, and the mapping keeps
        // no exterior, as it would not have taken one.
        offeredJob = std::future<ExteriorNodeUses>();
        if (ownExterior) {
            targetSurfNodes = Dict<int, double>();
            targetSurfFaces = Dict<int, double>();
        }
        return;
    }
    if (!ownExterior)
        targetTools.ExteriorFaceSizes(targetSurfNodes, targetSurfFaces);
    const double unset = std::numeric_limits<double>::max();
    if (refSize == unset && useSize != unset)
        refSize = useSize;
    // The edge tree first: its edge records may rebuild the source's
    // adjacency, which nothing may do while the jobs below read the source.
    std::unique_ptr<RangeSearchTree> edgeTree;
    if (edgeRefTable.Count() > 0) {
        List<EdgeId> edges;
        for (const auto& entry : edgeRefTable)
            edges.Append(entry.key);
        edgeTree = BuildEdgeTree(edges);
    }
    // The face tree only reads the models and fills what nothing else
    // touches meanwhile, so it is made beside the clusters; the job is run
    // here when no thread can be started.
    List<int> faces;
    for (const auto& entry : faceRefTable)
        faces.Append(entry.key);
    std::future<std::unique_ptr<RangeSearchTree>> faceTreeJob =
        std::async(std::launch::async | std::launch::deferred, [&faces, this]() -> std::unique_ptr<RangeSearchTree> {
            return faces.Count() > 0 ? BuildFaceTree(faces, sourceTools, &sourceFaceBoxes) : nullptr;
        });
    PointUseTable pointUseTable;
    const std::unique_ptr<NodeUseClusters> clusters =
        BuildNodeUseClusters(useTable, 0.1 * useSize, 0.5236, &pointUseTable);
    const std::unique_ptr<RangeSearchTree> faceTree = faceTreeJob.get();
    // The tree holds the boxes now.
    sourceFaceBoxes = FaceBoxes();

    MatchTable matches;
    ExteriorNodeUses offered;
    if (offeredJob.valid())
        offered = offeredJob.get();
    MatchTargetNodes(*clusters, useTable, faceRefTable, edgeRefTable, faceTree.get(), edgeTree.get(), pointUseTable,
                     matches, crackNodes, crackNormal, refSize, ownExterior ? &offered : nullptr);
    if (pointUseTable.Count() > 0)
        MatchPointUses(pointUseTable, 0.25 * refSize, useTable, matches);
    const Dict<String, List<int>> fallbackNames = ApplyMatches(matches, 0.1 * refSize, faceTree.get());
    if (pointUseTable.Count() > 0)
        SpreadPointLoads(pointUseTable, fallbackNames);
    CarryRecordedFaces();
    KeepNodalLoads();
}

const FemModel::Set* MapBc::SourceNodeSet(const String& name) const
{
    const int* id = sourceModel->nodeSetIds.Find(name);
    return id ? sourceModel->nodeSets.Find(*id) : nullptr;
}

const FemModel::Set* MapBc::SourceSurfSet(const String& name) const
{
    const int* id = sourceModel->surfSetIds.Find(name);
    return id ? sourceModel->surfSets.Find(*id) : nullptr;
}

const FemModel::Set* MapBc::SourceElemSet(const String& name) const
{
    const int* id = sourceModel->elemSetIds.Find(name);
    return id ? sourceModel->elemSets.Find(*id) : nullptr;
}

} // namespace ZTools
