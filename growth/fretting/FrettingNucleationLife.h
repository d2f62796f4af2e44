#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FretContactData.h"
#include "growth/fretting/FretDamage.h"

#include <functional>
#include <ostream>

namespace ZTools {

class MeshTools;

/// The triangles of the surface that carries a surface-treatment residual
/// stress, and the distance of a point from it.
class FretResidSurf {
public:
    struct Face {
        Trivex corners[3];
        Trivex normal;              ///< (c2 − c1) × (c3 − c1), not normalised
        Trivex centroid;
        double normalLength = 0.0;  ///< twice the triangle's area
    };

    /// Faces of one element face's node list: (1, 2, 3) of three or six
    /// nodes; (1, 2, 3) and (1, 2, 4) of four or eight; none otherwise. A node
    /// without a position gives a corner at the origin.
    void AddFaces(const List<int>& nodeIds, const Dict<int, Trivex>& positions);
    /// The distance from the point to the plane of the face whose centroid is
    /// nearest (the first on ties); 1e32 without faces.
    double Distance(const Trivex& point) const;

    List<Face> faces;
};

/// A fretting-fatigue nucleation criterion: it reads the stress, strain and
/// contact results of a max and a min load case at every location of a
/// contact pair, reduces them to a damage parameter, finds the most critical
/// location and turns parameters into cycles with the life equation
/// P = a·N^b + c·N^d. This base class holds the inputs, the local contact
/// frames and samplers, the result tables and the critical-location record;
/// its own Evaluate does nothing.
///
/// Calling order: construct; set model, results and pointLocator;
/// SetLoadCases; SetResidualStress (when a residual stress is added);
/// SetContactNodes; SetSurfaces; Evaluate; PrintResult.
class FrettingNucleationLife {
public:
    /// Averaging options: nodal values, facet means, or nodal values averaged
    /// with samples at distance `scale` around each location.
    enum Averaging : int { AverageNone = 0, ElementCentroid = 1, UserDefined = 2 };

    /// The contact partner of a contact node on the second surface.
    struct PairRecord {
        int pairedNode = 0;
        Trivex contactPoint;
    };

    /// Everything empty; the critical record zero with the identity frame.
    explicit FrettingNucleationLife(int averaging = AverageNone);
    virtual ~FrettingNucleationLife() = default;

    /// Runs the criterion; true. The base criterion does nothing.
    virtual bool Evaluate();
    /// The criterion's parameter lines; nothing for the base criterion.
    virtual void PrintParams(std::ostream& out) const;
    /// The whole report: parameters, the rows of both surfaces, the load
    /// cases, the critical location and the summary line. The stream's
    /// precision is restored at the end.
    void PrintResult(std::ostream& out, const String& firstTitle, const String& secondTitle) const;

    // Inputs.

    /// Stores the load cases; the count is 1 when only one is set (or both
    /// are equal), 2 when both are set and differ. Forgets the local frames.
    void SetLoadCases(const ResultsId& maxCase, const ResultsId& minCase);
    /// Adds the residual stress profile (against the distance from the faces
    /// named by the face codes, element id × 10 + face index). A code whose
    /// element the model lacks is skipped.
    void SetResidualStress(const InterpFunc& profile, const List<int>& faceCodes);
    /// Adds contact node i at position i, its normal when the map holds one,
    /// and its partner (paired id i, paired point i). Entries are overwritten,
    /// none removed.
    void SetContactNodes(const List<int>& nodeIds, const List<Trivex>& positions, const Dict<int, Trivex>& normals,
                         const List<int>& pairedIds, const List<Trivex>& pairedPoints);
    /// Replaces the contact-edge lists and the facet lists of both surfaces.
    void SetSurfaces(const List<int>& edgeNodeIds, const List<Trivex>& edgeNodePoints, const List<Basis>& edgeBases,
                     const List<FacetNode>& first, const List<FacetNode>& second);

    /// SetContactNodes and SetSurfaces with the contact pair's nodes,
    /// partners, edge of contact and facets.
    void SetContactData(const FretContactData& contact);

    // Location queries.

    /// Mean area of the surface-model faces at the node; 0 when the surface
    /// model lacks the node or no face could be measured.
    double NodeFaceArea(int nodeId) const;
    /// A node location's nodal stress, or the mean of a facet's corner
    /// stresses that exist, added into `sum`; false when there is none.
    bool AverageFacetStress(const FacetNode& location, const ResultsId& loadCase, ColTensor& sum) const;
    bool AverageFacetStrain(const FacetNode& location, const ResultsId& loadCase, ColTensor& sum) const;
    /// A node location's frame, or the mean (not re-orthonormalised) of the
    /// frames of a facet's corners that have one; false when there is none.
    bool AverageFacetFrame(const FacetNode& location, Basis& frame) const;

    // Local frames and tensors.

    /// x along the relative slip of the node and its partner between the two
    /// load cases, y the node normal, z = x × y (each normalised, zero when
    /// of zero length); false without normal, partner or displacements.
    bool LocalContactBasis(int nodeId, Basis& frame) const;
    /// The frames of every contact node that has one.
    void ComputeLocalBases();
    /// Turns the slip row about the global y axis by the angle (degrees) and
    /// rebuilds the third row from it and the normal.
    static void RotateSlipDirection(Basis& frame, double degrees);
    /// The stress (engineering strain) tensor in the frame.
    static ColTensor RotateStress(const Basis& frame, const ColTensor& tensor);
    static ColTensor RotateStrain(const Basis& frame, const ColTensor& tensor);
    /// The max and min tensors of a node (of a partner's contact point) in the
    /// frame; false, outputs untouched, when they cannot be taken.
    bool LocalNodeStress(int nodeId, const Basis& frame, ColTensor& maxTensor, ColTensor& minTensor) const;
    bool LocalNodeStrain(int nodeId, const Basis& frame, ColTensor& maxTensor, ColTensor& minTensor) const;
    bool LocalPointStress(const PairRecord& pair, const Basis& frame, ColTensor& maxTensor,
                          ColTensor& minTensor) const;
    bool LocalPointStrain(const PairRecord& pair, const Basis& frame, ColTensor& maxTensor,
                          ColTensor& minTensor) const;
    /// The facet's mean tensors in its mean frame (turned by `rotation`
    /// degrees unless 0); frame and tensors written only on success.
    bool LocalFacetStress(const FacetNode& facet, Basis& frame, double rotation, ColTensor& maxTensor,
                          ColTensor& minTensor) const;
    bool LocalFacetStrain(const FacetNode& facet, Basis& frame, double rotation, ColTensor& maxTensor,
                          ColTensor& minTensor) const;
    /// Slip amplitude δ between the load cases and contact shear τ at the max
    /// load case of a contact node (a paired node stands for its owner).
    void SlipAndShear(int nodeId, double& slip, double& shear) const;
    /// The same for a location: a facet's means over its nodes.
    void FacetSlipAndShear(const FacetNode& location, double& slip, double& shear) const;
    /// The property id of the first existing element on the node.
    bool NodeRegion(int nodeId, int& propertyId) const;
    /// The residual stress at the point; 0 without residual or outside the profile.
    double ResidualAt(const Trivex& point) const;
    /// The mean of ResidualAt and the profile at `scale` further away.
    double ResidualAveraged(const Trivex& point, double distance) const;
    /// Adds r to the xx and yy components.
    static void AddResidual(ColTensor& tensor, double r);
    /// The contact nodes with a frame and their slip rows, scaled by twice
    /// the length of the node's max displacement when it has one.
    void SlipDisplayVectors(List<Trivex>& points, List<Trivex>& vectors);

    // Analysis, set by the caller; not owned.
    const FemModel* model = nullptr;
    const FemResults* results = nullptr;
    MeshTools* pointLocator = nullptr;

    ResultsId maxLoadCase{0, -1};
    ResultsId minLoadCase{0, -1};
    int loadCaseCount = 0;
    /// Life equation coefficients a, b, c, d.
    FretLifeCurve curve;

    // Contact data.
    Dict<int, Trivex> contactNodes;
    Dict<int, Trivex> nodeNormals;
    Dict<int, PairRecord> nodePairs;
    Dict<int, int> pairedNodes;
    Dict<int, int> pairOwner;
    List<int> surfaceNodeIds;
    List<Trivex> surfaceNodePoints;
    List<Basis> surfaceNodeBases;
    List<FacetNode> firstFacets;
    List<FacetNode> secondFacets;

    bool basesReady = false;
    Dict<int, Basis> localBases;

    // Results per location: cycles and damage parameter of both surfaces.
    Dict<FacetNode, double> firstCycles;
    Dict<FacetNode, double> secondCycles;
    Dict<FacetNode, double> firstParams;
    Dict<FacetNode, double> secondParams;

    // The critical location: a node id, or a facet's index in its list.
    int criticalId = 0;
    bool criticalIsNode = false;
    bool criticalOnFirst = false;
    Trivex criticalPoint;
    Basis criticalBasis;
    int criticalProperty = 0;
    double angle = 0.0;   ///< critical plane, degrees
    double cycles = 0.0;
    double maxParam = 0.0;
    ColTensor maxStress;
    ColTensor minStress;
    ColTensor maxStrain;
    ColTensor minStrain;

    double scale = 0.0;
    int averaging = AverageNone;
    bool addResidual = false;
    FretResidSurf residualFaces;
    InterpFunc residualProfile;

protected:
    /// What a parameter function sees of one location.
    struct LocationInput {
        ColTensor maxStress;
        ColTensor minStress;
        ColTensor maxStrain;
        ColTensor minStrain;
        double slip = 0.0;
        double shear = 0.0;
    };

    /// One contact location of the node modes: a contact node (first
    /// surface) or its partner's contact point (second surface), with the
    /// contact node's frame and the sampled stresses (strains, slip and shear
    /// as the criterion uses them).
    struct NodeVisit {
        bool onFirst = true;
        int nodeId = 0;       ///< the contact node
        int pairedNode = 0;
        Trivex point;         ///< the node's position, or the contact point
        Basis frame;
        LocationInput input;
    };
    /// Visits the contact nodes that have a partner in the contact nodes'
    /// order, then the partners in the pairs' order.
    void VisitNodeLocations(const std::function<void(const NodeVisit&)>& visit) const;

    void RecordCritical(int id, bool isNode, bool onFirst, const Trivex& point, const Basis& frame,
                        double criticalAngle);
    /// Reads one key of the parameter dictionary; LookupError naming a missing key.
    static double Param(const Dict<String, double>& params, const char* key);
    /// Reads a, b, c and d.
    void ReadCurve(const Dict<String, double>& params);

    /// The summary line of the report; none for the base criterion.
    virtual void PrintSummary(std::ostream& out) const;

    // The plane criteria (GCrit, MSwt, Ruiz, SWT) share one evaluation; these
    // hooks say what each one needs.
    /// Empties the result tables and forms the local frames when needed.
    void StartEvaluation();
    /// The evaluation over nodes (or facets), with the hooks below.
    bool EvaluatePlanes();
    virtual bool UsesStrain() const { return false; }
    virtual bool UsesSlip() const { return false; }
    /// Degrees the slip direction is turned by; 0 for none.
    virtual double SlipRotation() const { return 0.0; }
    /// Whether the critical angle is a plane angle to report (else 0).
    virtual bool ReportsAngle() const { return true; }
    /// Whether the second surface's critical id is the paired node.
    virtual bool CriticalIdIsPaired() const { return false; }
    /// The damage parameter and plane angle (radians) of one location.
    virtual double Parameter(const LocationInput& input, double& planeAngle) const;
    /// The criterion's running maximum.
    virtual double& RunningMax();

    /// The location's stresses (and strains when asked) in its frame, with
    /// the residual added; node, pair point or facet.
    void SampleNode(int nodeId, const Basis& frame, bool strains, LocationInput& input) const;
    void SamplePair(const PairRecord& pair, const Basis& frame, bool strains, LocationInput& input) const;
    /// The frame of a contact node, turned by SlipRotation.
    Basis NodeFrame(int nodeId) const;
    /// Adds the residual stress at the point to both stress tensors (when a
    /// residual is set), the averaged form when asked.
    void AddResidualAt(const Trivex& point, bool averaged, LocationInput& input) const;
    /// Keeps the tensors of the critical location.
    void KeepTensors(const LocationInput& input, bool strains);
    /// Sets the critical property from the critical id after an evaluation.
    void SetCriticalProperty();

private:
    double unusedMax = 0.0;

    bool EvaluateFacets();
    /// The angle in degrees and, after a positive maximum, its cycles, the
    /// critical property and the maximum parameter.
    void FinishEvaluation(bool recorded, double running);
    /// Plain or averaged tensor of a node or a point at one load case.
    bool NodeTensor(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase, ColTensor& tensor) const;
    bool PointTensor(const PairRecord& pair, FemResults::ResultsType type, const ResultsId& loadCase,
                     ColTensor& tensor) const;
    bool AveragedNodeTensor(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase,
                            ColTensor& tensor) const;
    bool AveragedPointTensor(const PairRecord& pair, FemResults::ResultsType type, const ResultsId& loadCase,
                             ColTensor& tensor) const;
    /// Interpolated tensor at a point within a region.
    bool TensorAt(const Trivex& point, FemResults::ResultsType type, const ResultsId& loadCase, int region,
                  ColTensor& tensor) const;
    /// Both load cases of a node or point, by the averaging rules.
    bool NodePair(int nodeId, FemResults::ResultsType type, ColTensor& maxTensor, ColTensor& minTensor) const;
    bool PointPair(const PairRecord& pair, FemResults::ResultsType type, ColTensor& maxTensor,
                   ColTensor& minTensor) const;
    bool LocalFacetTensors(const FacetNode& facet, FemResults::ResultsType type, Basis& frame, double rotation,
                           ColTensor& maxTensor, ColTensor& minTensor) const;
    bool AverageFacetTensor(const FacetNode& location, FemResults::ResultsType type, const ResultsId& loadCase,
                            ColTensor& sum) const;
    /// Writes both tensors rotated into the frame when they were taken.
    static bool WriteRotated(bool taken, const Basis& frame, FemResults::ResultsType type, const ColTensor& maxValue,
                             const ColTensor& minValue, ColTensor& maxTensor, ColTensor& minTensor);
    bool HasNodalValue(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase) const;
    double ScalarAt(int nodeId, FemResults::ResultsType type, const ResultsId& loadCase, bool& present) const;
    void WriteRows(std::ostream& out, const Dict<FacetNode, double>& cyclesTable,
                   const Dict<FacetNode, double>& paramsTable) const;
};

} // namespace ZTools
