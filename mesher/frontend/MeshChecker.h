#pragma once
#include "base/List.h"
#include "femodel/FemModel.h"

namespace Msh3D {

/// The checks a deck reader runs on a freshly imported volume mesh before a
/// crack can be inserted into it: doubled nodes and elements, flat
/// tetrahedra, degenerate exterior faces, faces naming missing nodes,
/// neighbouring faces that fail to match and isolated elements. Findings are
/// logged as warnings; the model handed in is never changed.
class MeshChecker {
public:
    /// Bits of the check options (the deck reader's mesh-check option).
    enum CheckBits : int {
        DoubledNodes = 1,    ///< nodes lying on other nodes
        DoubledElements = 2, ///< elements on the same node ids
        BadAspectRatio = 4,  ///< flat tetrahedra, degenerate faces, missing node ids
        DanglingElements = 8 ///< disconnected and isolated elements
    };
    /// Results of CheckMesh.
    enum Result : int { NoProblem = 0, DoubledProblem = 1, FaceProblem = 2 };

    /// A checker over its own copy of the model.
    explicit MeshChecker(const ZTools::FemModel& model);

    /// Runs the checks selected by options (CheckBits) in bit order; clears
    /// elems and fills it with the offending element ids. Returns the Result
    /// (a face problem wins over a doubled one); a model without volume
    /// elements gives DoubledProblem at once, with no check run and elems untouched.
    int CheckMesh(int options, ZTools::List<int>& elems);

    /// What a deck reader does after reading a model: with options set, checks
    /// it and marks the model: the attribute "status_check_fail" "yes" for a
    /// doubled problem, "maybe" for a face problem; the listed elements go into
    /// the element set "check_elems" (created when missing). Returns the Result.
    static int CheckImportedModel(ZTools::FemModel& model, int options);

    /// Whether a tetrahedron is flat: 6√2·V / l³ ≤ 1e-6 with l the root mean
    /// square of its six edge lengths (1 for a regular one), so the test does
    /// not depend on the model's unit of length.
    static bool IsFlatTetrahedron(const ZTools::Trivex* corners);
    /// Whether a triangle is degenerate: for some edge of non-zero length l
    /// the third corner lies nearer than tolerance × l to the edge's line.
    static bool IsDegenerateTriangle(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                                     double tolerance);

private:
    /// An exterior face: its element, its corner count and corners.
    struct ExteriorFace {
        int element = 0;
        int cornerCount = 0;
        int corners[4] = {-1, -1, -1, -1};
    };

    bool CheckDoubledNodes() const;
    bool CheckDoubledElements() const;
    bool CheckAspectRatios(const ZTools::List<ExteriorFace>& faces, ZTools::List<int>& elems) const;
    bool CheckDangling(const ZTools::List<ExteriorFace>& faces, ZTools::List<int>& elems) const;
    /// The exterior faces of the volume elements, a face met twice dropped.
    ZTools::List<ExteriorFace> CollectExteriorFaces() const;

    ZTools::FemModel model;
    bool hasVolumeElements = false;
    double degenerateTolerance = 0.01;
};

} // namespace Msh3D
