#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/FaceCode.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "femodel/FemWarning.h"
#include "femodel/RecordedFaces.h"

#include <cmath>
#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// The element class's faces 0 to 5 to ANSYS face numbers, by element kind.
const int kTet4FaceNumbers[6] = {2, 3, 5, 1, -1, -1};
const int kTet10FaceNumbers[6] = {2, 3, 4, 1, -1, -1};
// The 5-node class numbers its triangles otherwise than the 13-node one.
const int kPyramid5FaceNumbers[6] = {1, 4, 5, 3, 2, -1};
const int kPyramid13FaceNumbers[6] = {1, 4, 3, 2, 5, -1};
const int kWedgeFaceNumbers[6] = {5, 2, 3, 1, 6, -1};
const int kBrickFaceNumbers[6] = {5, 3, 1, 6, 4, 2};
const int kTriangleFaceNumbers[6] = {1, 2, 3, -1, -1, -1};
const int kQuadFaceNumbers[6] = {1, 2, 3, 4, -1, -1};

// Positions of the corners, in ANSYS order, in the node lists of the solids;
// a linear solid lists its corners as the quadratic one of its shape does.
const List<int>& AnsysCorners(int modelType)
{
    static const List<int> tet{0, 1, 3, 2};
    static const List<int> pyramid{3, 2, 1, 0, 4};
    static const List<int> wedge{0, 2, 1, 3, 5, 4};
    static const List<int> brick{1, 5, 4, 0, 3, 7, 6, 2};
    static const List<int> none;
    switch (modelType) {
    case FemModel::ElemTet4:
    case FemModel::ElemTet10: return tet;
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13: return pyramid;
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15: return wedge;
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20: return brick;
    default: return none;
    }
}

// The corners of ANSYS faces 1 to 6 as positions in the ANSYS corner list; -1
// repeats the corner before it, a row of -1 is no face.
using FaceCorners = int[6][4];
const FaceCorners kTetFaceCorners = {{1, 0, 2, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1},
                                     {-1, -1, -1, -1}, {-1, -1, -1, -1}};
const FaceCorners kPyramidFaceCorners = {{1, 0, 3, 2}, {0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1},
                                         {3, 0, 4, -1}, {-1, -1, -1, -1}};
const FaceCorners kWedgeFaceCorners = {{1, 0, 2, -1}, {0, 1, 4, 3}, {1, 2, 5, 4}, {-1, -1, -1, -1},
                                       {2, 0, 3, 5}, {3, 4, 5, -1}};
const FaceCorners kBrickFaceCorners = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                       {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};

const FaceCorners* FaceCornersOf(int modelType)
{
    switch (modelType) {
    case FemModel::ElemTet4:
    case FemModel::ElemTet10: return &kTetFaceCorners;
    case FemModel::ElemPyramid5:
    case FemModel::ElemPyramid13: return &kPyramidFaceCorners;
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15: return &kWedgeFaceCorners;
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20: return &kBrickFaceCorners;
    default: return nullptr;
    }
}

// The face codes of a face-set or node-set target: the set's face codes, or
// the faces the model chooses from the node set's nodes (exterior faces of
// its loaded sides whose corners all lie in it, none on a crack surface).
List<int> TargetFaces(const FemModel& model, const FemModel::BoundCond& condition)
{
    List<int> faces;
    if (condition.targetKind == FemModel::BoundCond::SurfSetTarget) {
        if (const FemModel::Set* set = model.surfSets.Find(condition.targetId))
            set->GetData(faces, true);
        return faces;
    }
    const FemModel::Set* set = model.nodeSets.Find(condition.targetId);
    return set ? model.PressureFacesOnNodes(condition, *set, true) : faces;
}

} // namespace

int AnsysFaceNumber(int modelType, int localFace)
{
    if (localFace < 0 || localFace > 5)
        return -1;
    const int* row = kTet4FaceNumbers;
    switch (modelType) {
    case FemModel::ElemTet10: row = kTet10FaceNumbers; break;
    case FemModel::ElemPyramid5: row = kPyramid5FaceNumbers; break;
    case FemModel::ElemPyramid13: row = kPyramid13FaceNumbers; break;
    case FemModel::ElemWedge6:
    case FemModel::ElemWedge15: row = kWedgeFaceNumbers; break;
    case FemModel::ElemBrick8:
    case FemModel::ElemBrick20: row = kBrickFaceNumbers; break;
    case FemModel::ElemTri3:
    case FemModel::ElemTri6: row = kTriangleFaceNumbers; break;
    case FemModel::ElemQuad4:
    case FemModel::ElemQuad8: row = kQuadFaceNumbers; break;
    default: break;
    }
    return row[localFace];
}

bool IsQuadraticSolid(int modelType)
{
    return modelType == FemModel::ElemTet10 || modelType == FemModel::ElemPyramid13
           || modelType == FemModel::ElemWedge15 || modelType == FemModel::ElemBrick20;
}

List<int> AnsysFaceCorners(int modelType, int ansysFace, const List<int>& nodes)
{
    List<int> corners;
    const FaceCorners* table = FaceCornersOf(modelType);
    if (!table || ansysFace < 1 || ansysFace > 6)
        return corners;
    const List<int>& ansysCorners = AnsysCorners(modelType);
    for (int corner : (*table)[ansysFace - 1]) {
        if (corner < 0)
            break;
        const int position = ansysCorners[corner];
        if (position >= nodes.Count())
            return List<int>();
        corners.Append(nodes[position]);
    }
    return corners;
}

void FaceCornerValues(int modelType, int ansysFace, const List<int>& nodes, const Dict<int, double>& values,
                      double corners[4])
{
    for (int i = 0; i < 4; ++i)
        corners[i] = 0.0;
    // The linear solids too: left at 0, a pressure per node on them was lost
    // from the deck written. Their corners are read the way the SFE reader
    // reads them: a tetrahedron written as a collapsed brick calls its fourth
    // face 5.
    const bool tetrahedron = modelType == FemModel::ElemTet4 || modelType == FemModel::ElemTet10;
    const List<int> cornerNodes = AnsysFaceCorners(modelType, tetrahedron && ansysFace == 5 ? 4 : ansysFace, nodes);
    for (int i = 0; i < cornerNodes.Count(); ++i) {
        if (const double* value = values.Find(cornerNodes[i]))
            corners[i] = *value;
    }
    // A triangle repeats its last corner.
    for (int i = cornerNodes.Count(); i > 0 && i < 4; ++i)
        corners[i] = corners[i - 1];
}

void AnsysDeckTranslator::AddFacePressure(const List<FemModel::NativePress>& entries, const Dict<String, int>& faceMap)
{
    FemModel::BoundCond& condition = AddFaceSetPressure(12, entries, faceMap);
    if (entries.Count() > 0)
        condition.tableName = entries[0].tableName;
}

void AnsysDeckWriter::WriteFaceLine(int faceCode, const char* tail)
{
    const int elemId = faceCode / 10;
    const FemModel::Elem* elem = model->elems.Find(elemId);
    const int face = elem ? AnsysFaceNumber(elem->type, faceCode % 10) : -1;
    *deck << "SFE, " << elemId << ", " << face << ", PRES,1," << tail;
}

void AnsysDeckWriter::WritePressureValues(const double values[4])
{
    std::ostream& out = *deck;
    for (int i = 0; i < 4; ++i)
        out << " " << std::setw(15) << std::setprecision(7) << -values[i];
    out << "\n";
}

void AnsysDeckWriter::WriteFacePressure(const FemModel::BoundCond& condition)
{
    std::ostream& out = *deck;
    const bool faceSet = condition.targetKind == FemModel::BoundCond::SurfSetTarget;
    const bool nodeSet = condition.targetKind == FemModel::BoundCond::NodeSetTarget;
    if (condition.type == 13 || condition.type == 14) {
        FemWarning("Condition %s not written: ANSYS takes no surface traction", condition.name.CStr());
        return;
    }
    // A node table is written at the face corners; any other pressure face
    // by face with each face's own value, whichever format it was read from.
    const bool nodeTable = condition.type == 10 && nodeSet && condition.fromSetValues;
    Dict<int, double> faceValues;
    const bool tabled = condition.type == 12 && (faceSet || nodeSet);
    if (!tabled && !nodeTable && !ConstantFacePressures(*model, condition, faceValues)) {
        FemWarning("Condition %s not written: ANSYS takes a pressure on element faces or on the faces of a node "
                   "set, not on this target",
                   condition.name.CStr());
        return;
    }
    out << std::scientific;
    if (tabled) {
        for (int face : TargetFaces(*model, condition)) {
            WriteFaceLine(face, condition.tableName.CStr());
            out << "\n";
        }
    } else if (!nodeTable) {
        List<int> faces;
        for (const auto entry : faceValues)
            faces.Append(entry.key);
        faces.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
        for (int face : faces) {
            const double value = faceValues.Get(face);
            if (std::fabs(value) < 1e-15)
                continue;
            const double values[4] = {value, value, value, value};
            WriteFaceLine(face, "R5.0\n");
            WritePressureValues(values);
        }
    } else {
        const FemModel::Set* set = model->nodeSets.Find(condition.targetId);
        const bool hasValues =
            set && condition.setValueList >= 0 && condition.setValueList < set->distributions.Count();
        const Dict<int, double> none;
        const Dict<int, double>& nodal = hasValues ? set->distributions[condition.setValueList] : none;
        // The faces the deck's cards named keep their own pressures: the
        // table holds their means where they meet.
        const bool recorded =
            set && condition.memberValues.Count() > 0 && RecordedFaces(*model).Hold(condition, *set);
        List<int> faces;
        if (recorded) {
            for (const auto entry : condition.memberValues)
                faces.Append(entry.key);
            faces.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
        } else {
            faces = TargetFaces(*model, condition);
        }
        for (int face : faces) {
            const FemModel::Elem* elem = model->elems.Find(face / 10);
            if (!elem)
                continue;
            double values[4];
            if (recorded) {
                double value = 0.0;
                for (double pressure : condition.memberValues.Get(face))
                    value += pressure;
                for (double& corner : values)
                    corner = value;
            } else {
                FaceCornerValues(elem->type, AnsysFaceNumber(elem->type, face % 10), elem->nodes, nodal, values);
            }
            bool any = false;
            for (double value : values)
                any = any || std::fabs(value) > 1e-15;
            if (!any)
                continue;
            WriteFaceLine(face, "R5.0\n");
            WritePressureValues(values);
        }
    }
    out.unsetf(std::ios::floatfield);
    out << std::flush;
}

} // namespace ZTools
