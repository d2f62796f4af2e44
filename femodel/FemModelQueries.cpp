/*
 * Answers questions about a finite element model from its tables: which zero-valued supports lie
 * on flat planes, whether solid materials differ, which set names to list and which nodes serve as
 * references. The plane search goes from a boundary condition to its target set and on to node
 * positions, fits a plane and compares its normal with the constrained axis. The material checks
 * share one route, from element to section to material id, and compare only the first value of
 * each property table.
 */
#include "femodel/CrackSetNames.h"
#include "femodel/FemModel.h"

#include <cmath>
#include <cstring>

namespace ZTools {

namespace {

// Least absolute cosine between a fitted plane normal and the fixed direction.
constexpr double SymmetryAlignment = 0.99985;

// Appends the value of the table's first point, when it has one.
void AppendFirstValue(const InterpFunc* table, List<double>& values)
{
    // A missing or empty table adds nothing, so an undefined property stays out of the comparison
    // instead of counting as a different value.
    if (table && table->Count() > 0)
        values.Append(table->Points()[0].second);
}

// Whether two of the values differ (a NaN differs from everything).
bool AnyTwoDiffer(const List<double>& values)
{
    // Comparing with the first value is enough: values that all equal it also equal each other. An
    // empty or one-value list gives false.
    for (int i = 1; i < values.Count(); ++i) {
        if (!(values[i] == values[0]))
            return true;
    }
    return false;
}

// The name is lowered before comparing but the table entries are not, so an entry must be in lower
// case to match. "Main_Side_3" becomes "main_side_3" and is hidden by its prefix.
bool IsHiddenSetName(const String& name)
{
    static const char* const wholeNames[] = {"all", "all_nodes", Fem::AllMainSideNodesName,
                                             Fem::AllMateSideNodesName, Fem::AllFrontNodesName,
                                             Fem::AllCrackNodePairsName};
    static const char* const prefixes[] = {"main_side_", "mate_side_", Fem::FrontNodesPrefix,
                                           Fem::FrontTempNodesPrefix};
    const String lower = name.Lower();
    for (const char* whole : wholeNames) {
        if (std::strcmp(lower.CStr(), whole) == 0)
            return true;
    }
    for (const char* prefix : prefixes) {
        if (std::strncmp(lower.CStr(), prefix, std::strlen(prefix)) == 0)
            return true;
    }
    return false;
}

// The axis a local system constrains for a component bit (1, 2 or 4) at the
// point, normalised; false when the system gives no plane for it.
bool LocalConstrainedAxis(const FemModel::CoordSys& system, std::uint32_t component, const Trivex& point,
                          Trivex& axis)
{
    using CoordSys = FemModel::CoordSys;
    if (system.flags & CoordSys::Spherical)
        return false;
    if (system.flags & CoordSys::Cylindrical) {
        // Here the two vectors are points on the cylinder axis; in the last case below they are
        // directions. Component 1 is radial, and a surface of constant radius is not a plane.
        const Trivex along = system.firstVector - system.secondVector;
        if (component == 1 || along.Length() == 0.0)
            return false;
        const Trivex unitAlong = along.Normalized();
        if (component == 4) {
            axis = unitAlong;
            return true;
        }
        const Trivex fromAxis = point - system.firstVector;
        // Removing the part along the axis leaves the radial direction; its cross product with the
        // axis is tangential. For axis (0,0,1) through the origin and point (5,0,3), radial is
        // (1,0,0) and the result (0,-1,0). The sign is free, as the caller takes the absolute
        // cosine.
        const Trivex radial = (fromAxis - unitAlong * fromAxis.Dot(unitAlong)).Normalized();
        axis = radial.Cross(unitAlong).Normalized();
        return true;
    }
    if (component == 1)
        axis = system.firstVector.Normalized();
    else if (component == 2)
        axis = system.secondVector.Normalized();
    else
        axis = system.firstVector.Cross(system.secondVector).Normalized();
    return true;
}

} // namespace

// The five lists run in parallel: the same index in each describes one plane. Plane kinds 0, 1 and
// 2 are the global axes and 3 a local system; set kind 0 is a node set and 2 a surface set. A
// condition that fails a test is skipped silently.
void FemModel::SymmetryPlanes(List<Dict<int, int>>& planeNodes, List<int>& planeKinds, List<Trivex>& normals,
                              List<String>& setNames, List<int>& setKinds)
{
    planeNodes.Clear();
    planeKinds.Clear();
    normals.Clear();
    setNames.Clear();
    setKinds.Clear();
    for (auto entry : boundConds) {
        const BoundCond& condition = entry.value;
        if (condition.id <= 0 || (condition.type != 1 && condition.type != 2) || condition.value != 0.0)
            continue;
        const std::uint32_t component = condition.components;
        // A mask that combines several components equals none of these and is skipped.
        if (component != BoundCond::X && component != BoundCond::Y && component != BoundCond::Z)
            continue;
        // Keys are unique, so a node listed twice counts once, which the count test below relies
        // on.
        Dict<int, int> candidates;
        String setName;
        int setKind = 0;
        if (condition.targetKind == BoundCond::NodeSetTarget) {
            const Set* set = nodeSets.Find(condition.targetId);
            if (!set)
                continue;
            SetIter it = set->Begin();
            for (it.First(); it.More(); it.Advance())
                candidates.Set(it.Current(), 0);
            setName = set->name;
        } else if (condition.targetKind == BoundCond::SurfSetTarget) {
            const Set* set = surfSets.Find(condition.targetId);
            if (!set)
                continue;
            candidates = set->CollectFaceNodes();
            setName = set->name;
            setKind = 2;
        } else {
            continue;
        }
        // A set naming a node the model lacks cannot be shown to be flat.
        const Dict<int, int>& nodeIds = candidates;
        List<Trivex> points;
        for (auto member : nodeIds) {
            const Node* node = nodes.Find(member.key);
            if (!node)
                break;
            points.Append(node->position);
        }
        // The loop above stops at a missing node, leaving fewer points than ids. A plane needs at
        // least three points.
        if (points.Count() != nodeIds.Count() || points.Count() <= 2)
            continue;
        Trivex low = points[0], high = points[0];
        for (const Trivex& point : points) {
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
            }
        }
        // Scales with the bounding box: extents of 30, 40 and 0 give a diagonal of 50 and a
        // tolerance of 0.05, so the triangle sought below needs an area of at least 0.0025.
        const double tolerance = 0.001 * (high - low).Length();
        const Trivex& a = points[0];
        const Trivex ab = points[1] - a;
        Trivex span;
        bool spanned = false;
        // Points 0 and 1 stay fixed while a third is sought far enough off their line.
        for (int i = 2; i < points.Count() && !spanned; ++i) {
            span = ab.Cross(points[i] - a);
            spanned = 0.5 * span.Length() >= tolerance * tolerance;
        }
        if (!spanned)
            continue;
        const Trivex fitted = span.Normalized();
        const double offset = -fitted.Dot(a);

        const Node& first = nodes.Get((*nodeIds.begin()).key);
        int kind = 3;
        Trivex normal = fitted;
        if (first.coordSys == 0) {
            const int axis = component == BoundCond::X ? 0 : component == BoundCond::Y ? 1 : 2;
            // The limit allows a tilt of just under one degree, with the fitted normal pointing
            // either way.
            if (std::fabs(fitted[axis]) < SymmetryAlignment)
                continue;
            kind = axis;
            // The exact positive axis is reported, not the fit. A local system keeps the fitted
            // normal, whose sign depends on the order of the points.
            normal = Trivex();
            normal[axis] = 1.0;
        } else {
            const CoordSys* system = coordSystems.Find(first.coordSys);
            Trivex axis;
            if (!system || !LocalConstrainedAxis(*system, component, first.position, axis) ||
                std::fabs(fitted.Dot(axis)) < SymmetryAlignment)
                continue;
        }
        // The fit used three points only, so each point is now tested. For the plane z = 2 with
        // normal (0,0,1) the offset is -2, and a point at z = 2.03 lies 0.03 away.
        bool flat = true;
        for (const Trivex& point : points) {
            if (std::fabs(fitted.Dot(point) + offset) > tolerance) {
                flat = false;
                break;
            }
        }
        if (!flat)
            continue;
        planeNodes.Append(nodeIds);
        planeKinds.Append(kind);
        normals.Append(normal);
        setNames.Append(setName);
        setKinds.Append(setKind);
    }
}

void FemModel::SolidMaterialIds(Dict<int, int>& out) const
{
    out.Clear();
    // The elements of a section mostly follow one another in the walk: an id
    // like the one before is not looked up again.
    Dict<int, int> propIds;
    // Zero could be a real section id, so a flag marks the first element. Ids 5, 5, 7, 5 cause
    // three writes and leave two keys.
    bool first = true;
    int previous = 0;
    elems.WalkAhead([](int, const Elem&) {}, [&](int, const Elem& elem) {
        if (!first && elem.propId == previous)
            return;
        first = false;
        previous = elem.propId;
        propIds.Set(previous, 0);
    });
    for (auto entry : propIds) {
        // Ids without a section and sections of other kinds contribute no material.
        const Section* section = sections.Find(entry.key);
        if (section && section->kind == Section::Solid)
            out.Set(section->matId, 0);
    }
}

bool FemModel::HasMultipleDensities() const
{
    if (materials.Count() < 2)
        return false;   // two values to differ need two materials
    Dict<int, int> materialIds;
    SolidMaterialIds(materialIds);
    if (materialIds.Count() < 2)
        return false;
    List<double> densities;
    // Ids with no material record are passed over, so fewer than two densities may remain, which
    // gives false.
    for (auto entry : materialIds) {
        if (const MatProps* material = materials.Find(entry.key))
            AppendFirstValue(material->Table(MatProps::Density, 0), densities);
    }
    return AnyTwoDiffer(densities);
}

bool FemModel::HasMultipleElasticProps() const
{
    if (materials.Count() < 2)
        return false;   // two values to differ need two materials
    Dict<int, int> materialIds;
    SolidMaterialIds(materialIds);
    if (materialIds.Count() < 2)
        return false;
    List<double> moduli, ratios;
    for (auto entry : materialIds) {
        const MatProps* material = materials.Find(entry.key);
        if (!material)
            continue;
        AppendFirstValue(material->Table(MatProps::ElasticModulus, 0), moduli);
        // The minor ratio stands in when the major table is absent or empty, so each material
        // gives at most one ratio.
        const InterpFunc* major = material->Table(MatProps::MajorPoisson, 0);
        AppendFirstValue(major && major->Count() > 0 ? major : material->Table(MatProps::MinorPoisson, 0), ratios);
    }
    return AnyTwoDiffer(moduli) || AnyTwoDiffer(ratios);
}

// Sections count even when no element uses them; a model without sections gives true.
bool FemModel::AllSectionMaterialsDefined() const
{
    for (auto entry : sections) {
        if (!materials.Contains(entry.value.matId))
            return false;
    }
    return true;
}

// Adds to the list without clearing it, unlike UserSetNames.
void FemModel::NodeSetNames(List<String>& out) const
{
    for (auto entry : nodeSets)
        out.Append(entry.value.name);
}

void FemModel::UserSetNames(List<String>& out) const
{
    // Gathering names as keys lists a name shared by a surface and a node set once.
    Dict<String, int> names;
    for (auto entry : surfaces)
        names.Set(entry.value.name, 0);
    for (auto entry : nodeSets)
        names.Set(entry.value.name, 0);
    out.Clear();
    for (auto entry : names) {
        if (!IsHiddenSetName(entry.key))
            out.Append(entry.key);
    }
}

// Adds to what the caller already holds; a node referenced several times appears once.
void FemModel::MpcAndGroupRefNodes(Dict<int, int>& out) const
{
    for (auto entry : mpcs) {
        for (int nodeId : entry.value.refNodes)
            out.Set(nodeId, 0);
    }
    for (auto entry : groups) {
        const AttrTable* attributes = entry.value.attrs.get();
        if (attributes && attributes->Has("ref_node"))
            out.Set(attributes->GetInt("ref_node"), 0);
    }
}

} // namespace ZTools
