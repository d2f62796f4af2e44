/*
 * Copies an intersection curve that runs along a mesh edge onto the neighbouring face when that
 * face has no curve there. AddEdgeCurves walks the curves of each face and picks those whose two
 * ends share a side; ProcessEdgeCurve compares the faces at that side through CurvesNearEdge and
 * decides whether a copy is due. AddEdgeCurve then projects the curve onto the neighbour and
 * translates the end codes to its side numbering, and AddCurve stores the record. The methods
 * share the curve table and the lists of curve ids per face, both of which grow during the walk.
 */
#include "mesher/IntsctEdgeTopo.h"
#include "mesher/MesherStreams.h"
#include "mesher/SolidModel.h"

#include <cstdlib>
#include <ostream>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

void IntsctEdgeTopo::AddEdgeCurves() {
    for (int face : model->FaceIds()) {
        const List<int>* listed = faceCurves->Find(face);
        if (listed == nullptr) continue;
        // Curves copied onto this face meanwhile wait for the next walk.
        const List<int> ids = *listed;
        const List<int> vertices = VerticesOfFace(model, face);
        if (vertices.Count() != 3) continue;
        for (int id : ids) {
            const IntersectionCurve* curve = curves->Find(id);
            if (curve == nullptr || curve->kind != 1) continue;
            const int s = curve->SideOf(face);
            // The AND keeps only sides that both ends have. If one end is at the corner of sides 0
            // and 2 and the other on side 0, side 0 is left; ends on different sides leave nothing
            // and the curve is skipped.
            const EdgeCode common(curve->EndFlags(0, s) & curve->EndFlags(1, s));
            if (!common.IsNonZero()) continue;
            const int i = common.FirstSide();
            if (i < 0) continue;
            // Side i runs from vertex i to vertex (i + 1) % 3, so side 2 joins vertices 2 and 0.
            const int a = vertices[i];
            const int b = vertices[(i + 1) % 3];
            if (IsVertexOnEdge(curve->startId, a, b) || IsVertexOnEdge(curve->endId, a, b)) continue;
            ProcessEdgeCurve(face, *curve, common);
        }
    }
}

void IntsctEdgeTopo::ProcessEdgeCurve(int face, const IntersectionCurve& curve, EdgeCode commonCode) {
    const int otherFace = curve.OtherPatch(face);
    const int i = commonCode.FirstSide();
    const List<int> vertices = VerticesOfFace(model, face);
    if (i < 0 || vertices.Count() != 3) return;
    const int a = vertices[i];
    const int b = vertices[(i + 1) % 3];
    const List<int> edgeFaces = model->FacesOfVertexPair(a, b);
    bool alongEdge = false;
    const List<IntCurveNearEdge> near = CurvesNearEdge(a, b, otherFace, edgeFaces, alongEdge);
    if (near.Count() != 2) return;  // more than two faces: coincident edge stretches, not handled here
    const IntCurveNearEdge& first = near[0];
    const IntCurveNearEdge& second = near[1];
    // One face can give both entries when two of its curves run along the edge; there is then no
    // second face to copy to.
    if (std::abs(first.face) == std::abs(second.face)) return;
    // True when exactly one of the two faces has a curve here. An edge with curves on both sides
    // therefore gets no further copy when the walk reaches it again.
    if ((first.curve == nullptr) != (second.curve == nullptr)) {
        const IntCurveNearEdge& with = first.curve != nullptr ? first : second;
        const IntCurveNearEdge& without = first.curve != nullptr ? second : first;
        AddEdgeCurve(with.face, without.face, otherFace, commonCode, curve);
    }
    // Both faces with their own curves (the same ends or not), or neither: nothing is copied here.
}

// Gives one entry for each curve against otherFace with both ends on the edge a-b, and one entry
// with a null curve for a face that has no such curve. A face whose curve only reaches another
// side gives no entry, so with two faces at the edge the caller may get one entry and stops.
List<IntsctEdgeTopo::IntCurveNearEdge> IntsctEdgeTopo::CurvesNearEdge(int a, int b, int otherFace,
                                                                      const List<int>& edgeFaces, bool& alongEdge) {
    List<IntCurveNearEdge> near;
    for (int signedFace : edgeFaces) {
        const int face = std::abs(signedFace);
        bool gave = false;
        bool touchesOtherSide = false;
        if (const List<int>* ids = faceCurves->Find(face)) {
            const int k = EdgeIndexInFace(VerticesOfFace(model, face), a, b);
            for (int index = 0; index < ids->Count(); ++index) {
                const int id = (*ids)[index];
                IntersectionCurve* curve = curves->Find(id);
                if (curve == nullptr || curve->kind != 1) continue;
                // The side is this face's own slot in the record, 0 for A and 1 for B: if
                // otherFace is patch A, this face is B. Curves against other faces are passed
                // over.
                int side = -1;
                if (curve->patchA == otherFace)
                    side = 1;
                else if (curve->patchB == otherFace)
                    side = 0;
                else
                    continue;
                const EdgeCode start = curve->EndFlags(0, side);
                const EdgeCode end = curve->EndFlags(1, side);
                if (start.SideBit(k) && end.SideBit(k)) {
                    IntCurveNearEdge entry;
                    entry.face = face;
                    entry.index = index;
                    entry.curveId = id;
                    entry.ascending = true;
                    entry.curve = curve;
                    near.Append(entry);
                    alongEdge = curve->alongEdge;
                    gave = true;
                } else if (start.OnOtherSide(k) || end.OnOtherSide(k)) {
                    touchesOtherSide = true;
                }
            }
        }
        if (!gave && !touchesOtherSide) {
            IntCurveNearEdge entry;
            entry.face = face;
            near.Append(entry);
        }
    }
    return near;
}

namespace {

/// Adds the corner bits when an end vertex (or its mapped id) is a corner of
/// the new face's side e.
void MarkEndCorner(EdgeCode& code, int vertex, int mappedVertex, const List<int>& toFaceVertices) {
    const int e = code.FirstOnSide();
    if (e < 0) return;
    const int atStart = toFaceVertices[e];
    const int atEnd = toFaceVertices[(e + 1) % 3];
    if (vertex == atStart || mappedVertex == atStart) {
        code.SetOn(e);
        // A corner lies on two sides. For e = 0, vertex 0 also ends side 2 and vertex 1 also
        // starts side 1, so the bit of that second side is set as well.
        code.SetOn((e + 2) % 3);
    } else if (vertex == atEnd || mappedVertex == atEnd) {
        code.SetOn(e);
        code.SetOn((e + 1) % 3);
    }
}

} // namespace

bool IntsctEdgeTopo::AddEdgeCurve(int fromFace, int toFace, int otherFace, EdgeCode code,
                                  const IntersectionCurve& curve) {
    const List<int> fromVertices = VerticesOfFace(model, fromFace);
    const List<int> toVertices = VerticesOfFace(model, toFace);
    const CubicBezSurf* toPatch = FacePatch(toFace);
    const int i = code.FirstSide();
    // The same edge usually has another index in the new face, so it is looked up there by its two
    // vertex ids; -1 marks a side that cannot be matched.
    const int e = (i < 0 || fromVertices.Count() != 3 || toVertices.Count() != 3)
                      ? -1
                      : EdgeIndexInFace(toVertices, fromVertices[i], fromVertices[(i + 1) % 3]);
    if (e < 0 || toPatch == nullptr) {
        // Without the shared side the copy would carry no codes: no curve is made.
        MesherStream(MessageStream) << "Error finding edge in IntsctEdgeTopo::AddEdgeCurve" << '\n';
        return false;
    }
    const int n = curve.curve.segmentCount;
    List<Trivex> params;
    // Samples both ends and the points between segments: 4 segments give t = 0, 0.25, 0.5, 0.75
    // and 1. The cast keeps the division from being done in integers, and each foot point's u and
    // v become one parameter point.
    for (int k = 0; k <= n; ++k) {
        Trivex foot;
        double u = 0.0, v = 0.0, distance = 0.0;
        toPatch->ProjectPoint(curve.curve.Evaluate(static_cast<double>(k) / n), foot, u, v, distance, true, -1.0,
                              -1.0);
        params.Append({u, v, 0.0});
    }
    EdgeCode newCodes[2];
    for (int end = 0; end < 2; ++end) {
        EdgeCode& endCode = newCodes[end];
        if (code.AnyOn())
            endCode.SetOn(e);
        else
            endCode.SetPending(e);
        const int vertex = curve.EndId(end);
        // Must follow the marking above, because the corner step reads the side from the code it
        // extends.
        MarkEndCorner(endCode, vertex, MappedVertex(vertex), toVertices);
    }
    const ZTools::BSpline3D paramCurve(params, true);
    const Trivex start = paramCurve.Evaluate(0.0);
    const Trivex end = paramCurve.Evaluate(1.0);
    // The new face takes the slot that fromFace had, A or B. The other face's parameter curve, end
    // parameters and codes pass through unchanged, as does the curve in space.
    if (fromFace == curve.patchA) {
        const EdgeCode otherCodes[2] = {curve.startFlagsB, curve.endFlagsB};
        AddCurve(toFace, otherFace, curve.startId, curve.endId, curve.curve, paramCurve, curve.paramCurveB,
                 curve.start, curve.end, start, end, curve.startB, curve.endB, newCodes, otherCodes);
    } else {
        const EdgeCode otherCodes[2] = {curve.startFlagsA, curve.endFlagsA};
        AddCurve(otherFace, toFace, curve.startId, curve.endId, curve.curve, curve.paramCurveA, paramCurve,
                 curve.start, curve.end, curve.startA, curve.endA, start, end, otherCodes, newCodes);
    }
    return true;
}

int IntsctEdgeTopo::AddCurve(int faceA, int faceB, int vertex0, int vertex1, const ZTools::BSpline3D& curve3D,
                             const ZTools::BSpline3D& paramCurveA, const ZTools::BSpline3D& paramCurveB,
                             const Trivex& end0, const Trivex& end1, const Trivex& paramsA0, const Trivex& paramsA1,
                             const Trivex& paramsB0, const Trivex& paramsB1, const EdgeCode (&codesA)[2],
                             const EdgeCode (&codesB)[2]) {
    // The record is filled before the table changes, as the arguments may refer to a curve held in
    // that table.
    IntersectionCurve record(faceA, faceB, curve3D, paramCurveA, paramCurveB, end0, end1, paramsA0, paramsA1,
                             paramsB0, paramsB1);
    record.startId = vertex0;
    record.endId = vertex1;
    record.startFlagsA = codesA[0];
    record.endFlagsA = codesA[1];
    record.startFlagsB = codesB[0];
    record.endFlagsB = codesB[1];
    // The count serves as the next free id, which holds only while ids run from 0 without gaps.
    const int id = curves->Count();
    curves->Set(id, record);
    for (int face : {faceA, faceB}) {
        // A face without curves has no list yet, and Find would give null for it.
        if (!faceCurves->Contains(face)) faceCurves->Set(face, List<int>());
        faceCurves->Find(face)->Append(id);
    }
    return id;
}

} // namespace Msh3D
