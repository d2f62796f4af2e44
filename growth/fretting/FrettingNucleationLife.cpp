/*
 * Collects stress, strain, slip, shear and residual stress at contact nodes, their paired points
 * and surface facets, and turns the tensors into a local frame of slip direction, normal and their
 * cross product. The load cases and contact nodes go in first, since ComputeLocalBases derives the
 * frames from displacements at both cases and stores them by node id. The facet methods read those
 * stored frames without building them, so ComputeLocalBases has to run before them. The tensor
 * methods fetch a max and min pair and pass it through WriteRotated, and they report missing data
 * by returning false.
 */
#include "growth/fretting/FrettingNucleationLife.h"

#include "base/Rotations.h"
#include "femodel/ElemFaces.h"
#include "transforms/MeshTools.h"

#include <cmath>

namespace ZTools {

namespace {

// Sample offsets of the user-defined averaging, the point itself first.
const Trivex kSampleOffsets[7] = {Trivex(0, 0, 0),  Trivex(1, 0, 0), Trivex(-1, 0, 0), Trivex(0, 1, 0),
                                  Trivex(0, -1, 0), Trivex(0, 0, 1), Trivex(0, 0, -1)};

// Both numbers must be -1; a case with only one of them at -1 counts as set.
bool IsUnset(const ResultsId& loadCase)
{
    return loadCase.step == -1 && loadCase.subStep == -1;
}

// Multiplies a 6x6 matrix, indexed row by row, with the six tensor components. Row 1, column 2 is
// entry 8. The product goes into a separate tensor because each row needs the complete input.
ColTensor Rotated(const Matrix6x6& matrix, const ColTensor& tensor)
{
    ColTensor rotated;
    for (int i = 0; i < 6; ++i) {
        double sum = 0.0;
        for (int j = 0; j < 6; ++j)
            sum += matrix[6 * i + j] * tensor[j];
        rotated[i] = sum;
    }
    return rotated;
}

} // namespace

// Rotates a fetched pair into the frame, or leaves both outputs untouched when the fetch failed.
// The type has to match the tensor, because the Bond matrices for stress and strain place their
// factors of two differently.
bool FrettingNucleationLife::WriteRotated(bool taken, const Basis& frame, FemResults::ResultsType type,
                                          const ColTensor& maxValue, const ColTensor& minValue, ColTensor& maxTensor,
                                          ColTensor& minTensor)
{
    if (!taken)
        return false;
    const bool stress = type == FemResults::Stress;
    maxTensor = stress ? RotateStress(frame, maxValue) : RotateStrain(frame, maxValue);
    minTensor = stress ? RotateStress(frame, minValue) : RotateStrain(frame, minValue);
    return true;
}

// ---------------------------------------------------------------------------
// Residual surface

void FretResidSurf::AddFaces(const List<int>& nodeIds, const Dict<int, Trivex>& positions)
{
    const auto positionOf = [&positions](int id) {
        const Trivex* position = positions.Find(id);
        return position ? *position : Trivex();
    };
    const auto addFace = [&](int i, int j, int k) {
        Face face;
        face.corners[0] = positionOf(nodeIds[i]);
        face.corners[1] = positionOf(nodeIds[j]);
        face.corners[2] = positionOf(nodeIds[k]);
        // The normal is left unnormalized, with a length of twice the triangle's area. Distance
        // divides by the stored length to make up for it.
        face.normal = (face.corners[1] - face.corners[0]).Cross(face.corners[2] - face.corners[0]);
        face.centroid = (face.corners[0] + face.corners[1] + face.corners[2]) / 3.0;
        face.normalLength = face.normal.Length();
        faces.Append(face);
    };
    const int count = nodeIds.Count();
    // Six and eight node faces are treated by their first three or four nodes, so the corners must
    // come first. Any other count adds no face.
    if (count == 3 || count == 6) {
        addFace(0, 1, 2);
    } else if (count == 4 || count == 8) {
        // The second triangle keeps the first two corners and takes the
        // fourth in place of the third.
        addFace(0, 1, 2);
        addFace(0, 1, 3);
    }
}

// Picks the face with the nearest centroid, the earlier one on a tie, and measures to the plane of
// that face rather than to its outline. For corners (0,0,0), (2,0,0) and (0,2,0) the normal is
// (0,0,4), so the point (5,5,3) gives 12 / 4 = 3.
double FretResidSurf::Distance(const Trivex& point) const
{
    // Without faces the point counts as extremely far away instead of as lying on the surface.
    if (faces.Count() == 0)
        return 1e32;
    int nearest = 0;
    for (int i = 1; i < faces.Count(); ++i)
        if (faces[i].centroid.Distance(point) < faces[nearest].centroid.Distance(point))
            nearest = i;
    const Face& face = faces[nearest];
    return std::fabs((point - face.corners[0]).Dot(face.normal)) / face.normalLength;
}

// ---------------------------------------------------------------------------
// Construction and inputs

FrettingNucleationLife::FrettingNucleationLife(int averagingOption) : averaging(averagingOption) {}

bool FrettingNucleationLife::Evaluate()
{
    return true;
}

double FrettingNucleationLife::Param(const Dict<String, double>& params, const char* key)
{
    return params.Get(String(key));
}

void FrettingNucleationLife::ReadCurve(const Dict<String, double>& params)
{
    curve.a = Param(params, "a");
    curve.b = Param(params, "b");
    curve.c = Param(params, "c");
    curve.d = Param(params, "d");
}

void FrettingNucleationLife::SetLoadCases(const ResultsId& maxCase, const ResultsId& minCase)
{
    maxLoadCase = maxCase;
    minLoadCase = minCase;
    // Counts the distinct cases that are set: two different ones give 2, the same case passed
    // twice gives 1. The pair methods read the min case only when this is 2.
    loadCaseCount = 0;
    if (!IsUnset(maxCase)) {
        loadCaseCount = 1;
        if (!IsUnset(minCase) && !(minCase == maxCase))
            loadCaseCount = 2;
    } else if (!IsUnset(minCase)) {
        loadCaseCount = 1;
    }
    // The stored frames come from displacements at the previous cases, so they are dropped here
    // and built again on demand.
    basesReady = false;
    localBases.Clear();
}

void FrettingNucleationLife::SetResidualStress(const InterpFunc& profile, const List<int>& faceCodes)
{
    addResidual = true;
    residualProfile.CopyFrom(profile);
    // The surface is replaced, not extended. The model must be present by now, because node
    // positions are copied into the faces; without it the surface stays empty.
    residualFaces.faces.Clear();
    if (!model)
        return;
    for (int code : faceCodes) {
        const FemModel::Elem* elem = model->elems.Find(Fem::FaceCodeElem(code));
        if (!elem)
            continue;   // no element, no face
        const int* local = nullptr;
        const int count = Fem::LocalFaceNodes(elem->type, Fem::FaceCodeFace(code), local);
        List<int> nodeIds;
        Dict<int, Trivex> positions;
        for (int i = 0; i < count; ++i) {
            // Indices beyond the element's own node list are skipped. This shortens nodeIds, whose
            // count decides in AddFaces which triangles are made: a face table of six entries on
            // an element that has only the first three still gives one triangle.
            if (local[i] >= elem->nodes.Count())
                continue;
            const int id = elem->nodes[local[i]];
            nodeIds.Append(id);
            if (const FemModel::Node* node = model->nodes.Find(id))
                positions.Set(id, node->position);
        }
        residualFaces.AddFaces(nodeIds, positions);
    }
}

void FrettingNucleationLife::SetContactNodes(const List<int>& nodeIds, const List<Trivex>& positions,
                                             const Dict<int, Trivex>& normals, const List<int>& pairedIds,
                                             const List<Trivex>& pairedPoints)
{
    // The four lists run in parallel, so the shortest one limits the loop and extra entries are
    // ignored. The maps are not emptied first: new ids add to the earlier ones, and a repeated id
    // overwrites its record.
    const int count = std::min({nodeIds.Count(), positions.Count(), pairedIds.Count(), pairedPoints.Count()});
    for (int i = 0; i < count; ++i) {
        const int id = nodeIds[i];
        contactNodes.Set(id, positions[i]);
        // A node without a normal is still stored as a contact node, but LocalContactBasis will
        // give it no frame.
        if (const Trivex* normal = normals.Find(id))
            nodeNormals.Set(id, *normal);
        nodePairs.Set(id, PairRecord{pairedIds[i], pairedPoints[i]});
        pairedNodes.Set(pairedIds[i], 0);
        // This is the way back from partner to contact node that SlipAndShear uses. When two
        // contact nodes share a partner, the later one owns it.
        pairOwner.Set(pairedIds[i], id);
    }
}

void FrettingNucleationLife::SetContactData(const FretContactData& contact)
{
    SetContactNodes(contact.inContactIds, contact.inContactCoords, contact.contactNormals, contact.pairedNodeIds,
                    contact.pairedPoints);
    SetSurfaces(contact.edgeNodeIds, contact.edgeNodeCoords, contact.edgeBases, contact.contactFacets,
                contact.targetFacets);
}

void FrettingNucleationLife::SetSurfaces(const List<int>& edgeNodeIds, const List<Trivex>& edgeNodePoints,
                                         const List<Basis>& edgeBases, const List<FacetNode>& first,
                                         const List<FacetNode>& second)
{
    // These lists are replaced whole on each call, unlike the maps in SetContactNodes.
    surfaceNodeIds = edgeNodeIds;
    surfaceNodePoints = edgeNodePoints;
    surfaceNodeBases = edgeBases;
    firstFacets = first;
    secondFacets = second;
}

// ---------------------------------------------------------------------------
// Location queries

double FrettingNucleationLife::NodeFaceArea(int nodeId) const
{
    // The result is the mean area of the faces around the node, not their sum. It is 0 when the
    // node is not on the surface or no face can be measured.
    if (!pointLocator || !pointLocator->HasSurfNode(nodeId))
        return 0.0;
    List<int> faceIds;
    if (!pointLocator->SurfElemsOfNode(nodeId, faceIds))
        return 0.0;
    double sum = 0.0;
    int counted = 0;
    for (int faceId : faceIds) {
        List<int> nodeIds;
        if (!pointLocator->SurfElemNodes(faceId, nodeIds))
            continue;
        // A quadratic face lists its corners in its first half.
        const int corners = nodeIds.Count() >= 5 ? nodeIds.Count() / 2 : nodeIds.Count();
        if (corners < 3)
            continue;
        List<Trivex> positions;
        for (int i = 0; i < corners; ++i)
            if (const FemModel::Node* node = pointLocator->surfaceModel->nodes.Find(nodeIds[i]))
                positions.Append(node->position);
        // A face with a corner missing from the surface model is left out of both the sum and the
        // count, so it does not pull the mean down.
        if (positions.Count() < corners)
            continue;
        // The cross product spans a parallelogram on two edges from corner 0. Half of it is the
        // triangle: corners (0,0), (2,0) and (0,2) give 4 / 2 = 2. For four corners it is taken
        // whole, which is exact for a parallelogram: a unit square gives 1.
        const double length = (positions[2] - positions[0]).Cross(positions[1] - positions[0]).Length();
        sum += corners == 3 ? length / 2.0 : length;
        ++counted;
    }
    return counted > 0 ? sum / counted : 0.0;
}

// Also covers the case of no results at all. The other methods dereference results only after this
// has returned true.
bool FrettingNucleationLife::HasNodalValue(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase) const
{
    return results && results->HasValue(nodeId, 0, type, loadCase);
}

bool FrettingNucleationLife::AverageFacetTensor(const FacetNode& location, FemResults::ResultsType type,
                                                const ResultsId& loadCase, ColTensor& sum) const
{
    if (location.isNode)
        return NodeTensor(location.nodeId, type, loadCase, sum);
    if (location.nodeIds.Count() == 0)
        return false;
    int contributing = 0;
    for (int id : location.nodeIds) {
        if (!HasNodalValue(id, type, loadCase))
            continue;
        const ColTensor tensor = results->TensorValue(id, 0, type, loadCase);
        // The values are added to what the caller passed in, so the tensor has to arrive zeroed.
        for (int i = 0; i < 6; ++i)
            sum[i] += tensor[i];
        ++contributing;
    }
    if (contributing == 0)
        return false;
    // Only nodes that had a value count. With results at three of four corners the sum is divided
    // by 3.
    for (int i = 0; i < 6; ++i)
        sum[i] /= contributing;
    return true;
}

bool FrettingNucleationLife::AverageFacetStress(const FacetNode& location, const ResultsId& loadCase,
                                                ColTensor& sum) const
{
    return AverageFacetTensor(location, FemResults::Stress, loadCase, sum);
}

bool FrettingNucleationLife::AverageFacetStrain(const FacetNode& location, const ResultsId& loadCase,
                                                ColTensor& sum) const
{
    return AverageFacetTensor(location, FemResults::TotalStrain, loadCase, sum);
}

bool FrettingNucleationLife::AverageFacetFrame(const FacetNode& location, Basis& frame) const
{
    // A node's own frame takes precedence. Without one, the search falls through to the corner
    // ids, if the location has some.
    if (location.isNode) {
        if (const Basis* own = localBases.Find(location.nodeId)) {
            frame = *own;
            return true;
        }
    }
    if (location.nodeIds.Count() == 0)
        return false;
    Basis sum;
    // The rows are summed into below, so whatever a new Basis holds is cleared first.
    for (Trivex& row : sum.rows)
        row = Trivex();
    int contributing = 0;
    for (int id : location.nodeIds) {
        const Basis* corner = localBases.Find(id);
        if (!corner)
            continue;
        for (int r = 0; r < 3; ++r)
            sum.rows[r] += corner->rows[r];
        ++contributing;
    }
    if (contributing == 0)
        return false;
    for (Trivex& row : sum.rows)
        row /= contributing;
    frame = sum;
    return true;
}

// ---------------------------------------------------------------------------
// Frames

bool FrettingNucleationLife::LocalContactBasis(int nodeId, Basis& frame) const
{
    // A frame needs the normal, the pair record and the contact entry of the node, as well as max
    // case displacements on both sides. If one is missing, the node gets no frame.
    const Trivex* normal = nodeNormals.Find(nodeId);
    const PairRecord* pair = nodePairs.Find(nodeId);
    if (!normal || !pair || !contactNodes.Contains(nodeId))
        return false;
    if (!HasNodalValue(nodeId, FemResults::Displacement, maxLoadCase))
        return false;
    Trivex motion = results->VectorValue(nodeId, 0, FemResults::Displacement, maxLoadCase);
    // The motion is the displacement from the min to the max case. With no min value it is the max
    // displacement alone.
    if (!IsUnset(minLoadCase) && HasNodalValue(nodeId, FemResults::Displacement, minLoadCase))
        motion -= results->VectorValue(nodeId, 0, FemResults::Displacement, minLoadCase);
    if (!HasNodalValue(pair->pairedNode, FemResults::Displacement, maxLoadCase))
        return false;
    Trivex partnerMotion = results->VectorValue(pair->pairedNode, 0, FemResults::Displacement, maxLoadCase);
    // The partner's min displacement counts whenever it exists.
    if (HasNodalValue(pair->pairedNode, FemResults::Displacement, minLoadCase))
        partnerMotion -= results->VectorValue(pair->pairedNode, 0, FemResults::Displacement, minLoadCase);
    // Both motions are reduced to directions before they are subtracted, so their sizes do not
    // matter. A motion of (2,0,0) against a partner motion of (0,3,0) gives (1,-1,0), normalized
    // to about (0.71,-0.71,0).
    const Trivex slip = (motion.Normalized() - partnerMotion.Normalized()).Normalized();
    const Trivex unitNormal = normal->Normalized();
    frame.rows[0] = slip;
    frame.rows[1] = unitNormal;
    // The slip need not be perpendicular to the normal, so the cross product can be shorter than
    // one and is normalized again.
    frame.rows[2] = slip.Cross(unitNormal).Normalized();
    return true;
}

void FrettingNucleationLife::ComputeLocalBases()
{
    for (const auto& entry : contactNodes) {
        Basis frame;
        // Nodes without a frame are simply absent from the map, and readers take a failed lookup
        // to mean no frame.
        if (LocalContactBasis(entry.key, frame))
            localBases.Set(entry.key, frame);
    }
    // Set even when some nodes got no frame, so they are not tried again until SetLoadCases resets
    // the flag. Contact nodes therefore have to be added before this runs.
    basesReady = true;
}

// Turns the slip row about the y axis, keeping its y component, and rebuilds the third row to
// match. With normal (0,1,0), 90 degrees takes slip (1,0,0) to (0,0,1) and the third row from
// (0,0,1) to (-1,0,0).
void FrettingNucleationLife::RotateSlipDirection(Basis& frame, double degrees)
{
    const double phi = degrees * std::acos(-1.0) / 180.0;
    const Trivex& slip = frame.rows[0];
    // slip refers to row 0 itself, so the turned vector must be complete before that row is
    // overwritten.
    const Trivex turned(slip.x * std::cos(phi) - slip.z * std::sin(phi), slip.y,
                        slip.x * std::sin(phi) + slip.z * std::cos(phi));
    frame.rows[0] = turned.Normalized();
    frame.rows[2] = frame.rows[0].Cross(frame.rows[1]).Normalized();
}

ColTensor FrettingNucleationLife::RotateStress(const Basis& frame, const ColTensor& tensor)
{
    return Rotated(BondStressMatrix(frame.rows[0], frame.rows[1], frame.rows[2]), tensor);
}

ColTensor FrettingNucleationLife::RotateStrain(const Basis& frame, const ColTensor& tensor)
{
    return Rotated(BondStrainMatrix(frame.rows[0], frame.rows[1], frame.rows[2]), tensor);
}

// ---------------------------------------------------------------------------
// Tensors

bool FrettingNucleationLife::NodeTensor(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase,
                                        ColTensor& tensor) const
{
    if (!HasNodalValue(nodeId, type, loadCase))
        return false;
    tensor = results->TensorValue(nodeId, 0, type, loadCase);
    return true;
}

bool FrettingNucleationLife::TensorAt(const Trivex& point, FemResults::ResultsType type, const ResultsId& loadCase,
                                      int region, ColTensor& tensor) const
{
    if (!pointLocator)
        return false;
    // Any type other than stress is looked up as strain.
    return type == FemResults::Stress ? pointLocator->TensorAtPoint(point, tensor, loadCase, region)
                                      : pointLocator->StrainAtPoint(point, tensor, loadCase, region);
}

bool FrettingNucleationLife::PointTensor(const PairRecord& pair, FemResults::ResultsType type,
                                         const ResultsId& loadCase, ColTensor& tensor) const
{
    int region = 0;
    // The region comes from the paired node, so the contact point is looked up on the partner's
    // side and not on that of the node owning the pair.
    if (!NodeRegion(pair.pairedNode, region))
        return false;
    return TensorAt(pair.contactPoint, type, loadCase, region, tensor);
}

bool FrettingNucleationLife::AveragedNodeTensor(int nodeId, FemResults::ResultsType type,
                                                const ResultsId& loadCase, ColTensor& tensor) const
{
    ColTensor sum;
    int region = 0;
    // The node's own value is required and stands for offset 0, which is why the sampling loop
    // starts at 1.
    if (!NodeTensor(nodeId, type, loadCase, sum) || !NodeRegion(nodeId, region))
        return false;
    const FemModel::Node* node = model ? model->nodes.Find(nodeId) : nullptr;
    int count = 1;
    // A node without a position ends the loop at once, and its own value comes out unchanged.
    for (int k = 1; k < 7 && node; ++k) {
        ColTensor sample;
        // Samples that cannot be taken are dropped from the mean. If four of the six succeed, the
        // sum is divided by 5, counting the node itself.
        if (!TensorAt(node->position + scale * kSampleOffsets[k], type, loadCase, region, sample))
            continue;
        for (int i = 0; i < 6; ++i)
            sum[i] += sample[i];
        ++count;
    }
    for (int i = 0; i < 6; ++i)
        tensor[i] = sum[i] / count;
    return true;
}

bool FrettingNucleationLife::AveragedPointTensor(const PairRecord& pair, FemResults::ResultsType type,
                                                 const ResultsId& loadCase, ColTensor& tensor) const
{
    int region = 0;
    // A missing region is the only reason for returning false; failed samples alone still return
    // true.
    if (!NodeRegion(pair.pairedNode, region))
        return false;
    ColTensor sum;
    int count = 0;
    for (const Trivex& offset : kSampleOffsets) {
        ColTensor sample;
        // Here the centre point is an ordinary sample that may fail like the others, unlike the
        // nodal value in AveragedNodeTensor.
        if (!TensorAt(pair.contactPoint + scale * offset, type, loadCase, region, sample))
            continue;
        for (int i = 0; i < 6; ++i)
            sum[i] += sample[i];
        ++count;
    }
    // With no sample the tensor is not a number, and so is its parameter.
    for (int i = 0; i < 6; ++i)
        tensor[i] = count > 0 ? sum[i] / count : std::nan("");
    return true;
}

bool FrettingNucleationLife::NodePair(int nodeId, FemResults::ResultsType type, ColTensor& maxTensor,
                                      ColTensor& minTensor) const
{
    // User-defined averaging samples around the node, while any other option reads the nodal value
    // directly. Either way, with fewer than two load cases minTensor is not written and its
    // absence is no failure.
    if (averaging == UserDefined) {
        if (!AveragedNodeTensor(nodeId, type, maxLoadCase, maxTensor))
            return false;
        return loadCaseCount <= 1 || AveragedNodeTensor(nodeId, type, minLoadCase, minTensor);
    }
    if (!NodeTensor(nodeId, type, maxLoadCase, maxTensor))
        return false;
    return loadCaseCount < 2 || NodeTensor(nodeId, type, minLoadCase, minTensor);
}

bool FrettingNucleationLife::PointPair(const PairRecord& pair, FemResults::ResultsType type, ColTensor& maxTensor,
                                       ColTensor& minTensor) const
{
    // Follows the same rules as NodePair, but at the contact point and in the region of the paired
    // node.
    if (averaging == UserDefined) {
        if (!AveragedPointTensor(pair, type, maxLoadCase, maxTensor))
            return false;
        return loadCaseCount <= 1 || AveragedPointTensor(pair, type, minLoadCase, minTensor);
    }
    if (!PointTensor(pair, type, maxLoadCase, maxTensor))
        return false;
    return loadCaseCount < 2 || PointTensor(pair, type, minLoadCase, minTensor);
}

bool FrettingNucleationLife::LocalNodeStress(int nodeId, const Basis& frame, ColTensor& maxTensor,
                                             ColTensor& minTensor) const
{
    ColTensor maxValue, minValue;
    // The call in the first argument fills maxValue and minValue. WriteRotated takes both by
    // reference, so it sees the filled values whatever order the arguments are evaluated in.
    return WriteRotated(NodePair(nodeId, FemResults::Stress, maxValue, minValue), frame, FemResults::Stress,
                        maxValue, minValue, maxTensor, minTensor);
}

bool FrettingNucleationLife::LocalNodeStrain(int nodeId, const Basis& frame, ColTensor& maxTensor,
                                             ColTensor& minTensor) const
{
    ColTensor maxValue, minValue;
    return WriteRotated(NodePair(nodeId, FemResults::TotalStrain, maxValue, minValue), frame,
                        FemResults::TotalStrain, maxValue, minValue, maxTensor, minTensor);
}

bool FrettingNucleationLife::LocalPointStress(const PairRecord& pair, const Basis& frame, ColTensor& maxTensor,
                                              ColTensor& minTensor) const
{
    ColTensor maxValue, minValue;
    return WriteRotated(PointPair(pair, FemResults::Stress, maxValue, minValue), frame, FemResults::Stress,
                        maxValue, minValue, maxTensor, minTensor);
}

bool FrettingNucleationLife::LocalPointStrain(const PairRecord& pair, const Basis& frame, ColTensor& maxTensor,
                                              ColTensor& minTensor) const
{
    ColTensor maxValue, minValue;
    return WriteRotated(PointPair(pair, FemResults::TotalStrain, maxValue, minValue), frame,
                        FemResults::TotalStrain, maxValue, minValue, maxTensor, minTensor);
}

bool FrettingNucleationLife::LocalFacetTensors(const FacetNode& facet, FemResults::ResultsType type, Basis& frame,
                                               double rotation, ColTensor& maxTensor, ColTensor& minTensor) const
{
    // The frame is worked on as a copy, so the rotation does not reach the stored node frames. The
    // caller's frame is written only once both tensors have been found.
    Basis mean;
    if (!AverageFacetFrame(facet, mean))
        return false;
    if (rotation != 0.0 || std::isnan(rotation))
        RotateSlipDirection(mean, rotation);
    ColTensor maxValue, minValue;
    // Facets read both load cases whatever their count.
    if (!AverageFacetTensor(facet, type, maxLoadCase, maxValue)
        || !AverageFacetTensor(facet, type, minLoadCase, minValue))
        return false;
    WriteRotated(true, mean, type, maxValue, minValue, maxTensor, minTensor);
    frame = mean;
    return true;
}

bool FrettingNucleationLife::LocalFacetStress(const FacetNode& facet, Basis& frame, double rotation,
                                              ColTensor& maxTensor, ColTensor& minTensor) const
{
    return LocalFacetTensors(facet, FemResults::Stress, frame, rotation, maxTensor, minTensor);
}

bool FrettingNucleationLife::LocalFacetStrain(const FacetNode& facet, Basis& frame, double rotation,
                                              ColTensor& maxTensor, ColTensor& minTensor) const
{
    return LocalFacetTensors(facet, FemResults::TotalStrain, frame, rotation, maxTensor, minTensor);
}

// ---------------------------------------------------------------------------
// Contact quantities and residual

double FrettingNucleationLife::ScalarAt(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase,
                                        bool& present) const
{
    // A missing value reads as 0.0, and only the flag tells it from a real zero.
    present = HasNodalValue(nodeId, type, loadCase);
    return present ? results->ScalarValue(nodeId, 0, type, loadCase) : 0.0;
}

void FrettingNucleationLife::SlipAndShear(int nodeId, double& slip, double& shear) const
{
    // A partner node is replaced by the contact node that owns it, so both sides of a pair report
    // the same slip and shear.
    if (const int* owner = pairOwner.Find(nodeId))
        nodeId = *owner;
    bool present = false;
    const double maxSlip = ScalarAt(nodeId, FemResults::ContactSlip, maxLoadCase, present);
    const double minSlip = ScalarAt(nodeId, FemResults::ContactSlip, minLoadCase, present);
    // Slip of 0.03 at max and 0.01 at min gives 0.02. If both are 0.03 the difference vanishes and
    // the step below returns 0.03.
    slip = std::fabs(maxSlip - minSlip);
    // Equal slip at both load cases is a slip amplitude of its own size.
    if (slip < 1e-8 && maxSlip > 1e-8)
        slip = maxSlip;
    const double friction = ScalarAt(nodeId, FemResults::ContactFriction, maxLoadCase, present);
    // The friction result is preferred when it exists, even if it is zero; the flag set by the
    // call just above decides.
    if (present) {
        shear = friction;
        return;
    }
    bool firstPresent = false;
    bool secondPresent = false;
    const double first = ScalarAt(nodeId, FemResults::ContactShear1, maxLoadCase, firstPresent);
    const double second = ScalarAt(nodeId, FemResults::ContactShear2, maxLoadCase, secondPresent);
    // The two shear components combine as a vector length, so 3 and 4 give 5, and a missing
    // component counts as zero.
    shear = firstPresent || secondPresent ? std::sqrt(first * first + second * second) : 0.0;
}

void FrettingNucleationLife::FacetSlipAndShear(const FacetNode& location, double& slip, double& shear) const
{
    if (location.isNode) {
        SlipAndShear(location.nodeId, slip, shear);
        return;
    }
    slip = 0.0;
    shear = 0.0;
    if (location.nodeIds.Count() == 0)
        return;
    for (int id : location.nodeIds) {
        double nodeSlip = 0.0;
        double nodeShear = 0.0;
        SlipAndShear(id, nodeSlip, nodeShear);
        slip += nodeSlip;
        shear += nodeShear;
    }
    // The mean is taken over every listed node, including those without results, which add zero.
    // One node with slip 0.04 among four gives 0.01. AverageFacetTensor, by contrast, leaves such
    // nodes out.
    slip /= location.nodeIds.Count();
    shear /= location.nodeIds.Count();
}

bool FrettingNucleationLife::NodeRegion(int nodeId, int& propertyId) const
{
    if (!model)
        return false;
    model->BuildNodeElemMap();
    const auto* elemIds = model->nodeElemMap.Find(nodeId);
    if (!elemIds || !*elemIds)
        return false;
    // The first element found in the model decides the property, so a node shared by several
    // properties reports just one of them.
    for (int elemId : **elemIds) {
        if (const FemModel::Elem* elem = model->elems.Find(elemId)) {
            propertyId = elem->propId;
            return true;
        }
    }
    return false;
}

double FrettingNucleationLife::ResidualAt(const Trivex& point) const
{
    if (!addResidual)
        return 0.0;
    const double distance = residualFaces.Distance(point);
    // Outside the range of the profile there is no residual stress, rather than an extrapolated
    // one.
    return residualProfile.InRange(distance) ? residualProfile.Value(distance) : 0.0;
}

// Averages the residual at the point's own depth with the one at `distance` further from the
// surface. A depth out of range counts as zero but still takes its half: 200 at the point and
// nothing further in gives 100.
double FrettingNucleationLife::ResidualAveraged(const Trivex& point, double distance) const
{
    if (!addResidual)
        return 0.0;
    const double further = residualFaces.Distance(point) + distance;
    const double outer = residualProfile.InRange(further) ? residualProfile.Value(further) : 0.0;
    return (ResidualAt(point) + outer) / 2.0;
}

// Changes the first two components and leaves the other four. The result therefore depends on the
// frame the tensor is in, and adding before a rotation is not the same as adding after it.
void FrettingNucleationLife::AddResidual(ColTensor& tensor, double r)
{
    tensor[0] += r;
    tensor[1] += r;
}

void FrettingNucleationLife::SlipDisplayVectors(List<Trivex>& points, List<Trivex>& vectors)
{
    // Unlike the facet methods, this one builds the frames itself when they are not ready.
    if (!basesReady)
        ComputeLocalBases();
    for (const auto& entry : contactNodes) {
        const Basis* frame = localBases.Find(entry.key);
        if (!frame)
            continue;
        // A point and its vector are appended in the same pass, so the two lists stay matched by
        // index. Entries already in the caller's lists are kept.
        points.Append(entry.value);
        double length = 0.0;
        if (HasNodalValue(entry.key, FemResults::Displacement, maxLoadCase))
            length = results->VectorValue(entry.key, 0, FemResults::Displacement, maxLoadCase).Length();
        // The arrow is twice as long as the max case displacement: a displacement of (0,3,4) has
        // length 5 and gives an arrow of 10. A zero or missing displacement falls back to the bare
        // slip direction, so the node still gets an arrow.
        vectors.Append(length > 0.0 ? frame->rows[0] * (2.0 * length) : frame->rows[0]);
    }
}

} // namespace ZTools
