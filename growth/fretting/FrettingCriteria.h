#pragma once
#include "growth/fretting/FrettingNucleationLife.h"

#include <memory>

namespace ZTools {

/// The fatigue properties of the SWT criteria; only printed (the life
/// equation uses its own coefficients).
struct FretSwtMaterial {
    double elasticModulus = 0.0;
    double sf = 0.0;
    double ef = 0.0;
    double bp = 0.0;
    double cp = 0.0;

    /// Reads "E", "sf", "ef", "B" and "C".
    void Read(const Dict<String, double>& params);
    /// The lines "E: ", "Sf: ", "Ef: ", "bp: ", "cp: ".
    void Print(std::ostream& out) const;
};

// The five fretting nucleation criteria. Each constructor reads its keys from
// the parameter dictionary (case-sensitive; a missing key throws LookupError
// naming it) and stores the averaging option.

/// Critical shear plane: P = (|τ1| / G) · (1 − R)^m.
class FrettingNucleationGCrit : public FrettingNucleationLife {
public:
    /// Keys "a", "b", "c", "d", "G", "m", "scale".
    FrettingNucleationGCrit(const Dict<String, double>& params, int averaging);
    bool Evaluate() override;
    void PrintParams(std::ostream& out) const override;

    double shearModulus = 0.0;
    double m = 0.0;
    double gcritMax = 0.0;

protected:
    void PrintSummary(std::ostream& out) const override;
    double Parameter(const LocationInput& input, double& planeAngle) const override;
    double& RunningMax() override { return gcritMax; }
};

/// Smith-Watson-Topper parameter with the fretting factor of slip and shear.
class FrettingNucleationMSwt : public FrettingNucleationLife {
public:
    /// Keys "a", "b", "c", "d", "E", "sf", "ef", "B", "C", "td_th", "td_C",
    /// "td_m", "td_n", "scale".
    FrettingNucleationMSwt(const Dict<String, double>& params, int averaging);
    bool Evaluate() override;
    void PrintParams(std::ostream& out) const override;

    FretSwtMaterial material;
    FretSlipFactor slipFactor;
    double modifiedSwtMax = 0.0;

protected:
    void PrintSummary(std::ostream& out) const override;
    bool UsesStrain() const override { return true; }
    bool UsesSlip() const override { return true; }
    double Parameter(const LocationInput& input, double& planeAngle) const override;
    double& RunningMax() override { return modifiedSwtMax; }
};

/// Ruiz parameter δ·τ·σxx, with the slip direction turned by `rotate` degrees.
class FrettingNucleationRuiz : public FrettingNucleationLife {
public:
    /// Keys "a", "b", "c", "d", "scale", "rotate".
    FrettingNucleationRuiz(const Dict<String, double>& params, int averaging);
    bool Evaluate() override;
    void PrintParams(std::ostream& out) const override;

    double rotate = 0.0;
    double ruizMax = 0.0;

protected:
    void PrintSummary(std::ostream& out) const override;
    bool UsesSlip() const override { return true; }
    double SlipRotation() const override { return rotate; }
    bool ReportsAngle() const override { return false; }
    bool CriticalIdIsPaired() const override { return true; }
    double Parameter(const LocationInput& input, double& planeAngle) const override;
    double& RunningMax() override { return ruizMax; }
};

/// Smith-Watson-Topper parameter on the critical plane.
class FrettingNucleationSWT : public FrettingNucleationLife {
public:
    /// Keys "a", "b", "c", "d", "E", "sf", "ef", "B", "C", "scale".
    FrettingNucleationSWT(const Dict<String, double>& params, int averaging);
    bool Evaluate() override;
    void PrintParams(std::ostream& out) const override;

    FretSwtMaterial material;
    double swtMax = 0.0;

protected:
    void PrintSummary(std::ostream& out) const override;
    bool UsesStrain() const override { return true; }
    double Parameter(const LocationInput& input, double& planeAngle) const override;
    double& RunningMax() override { return swtMax; }
};

/// Effective equivalent stress with the area correction of each surface.
class FrettingNucleationSeq : public FrettingNucleationLife {
public:
    /// Keys "a", "b", "c", "d", "w", "alpha", "fs1", "scale".
    FrettingNucleationSeq(const Dict<String, double>& params, int averaging);
    bool Evaluate() override;
    void PrintParams(std::ostream& out) const override;

    double w = 0.0;
    double alpha = 0.0;
    double fs1 = 0.0;
    double seqMax = 0.0;               ///< before the area correction
    double areaCorrectedSeqMax = 0.0;

protected:
    void PrintSummary(std::ostream& out) const override;

private:
    /// One location's uncorrected value and area.
    struct SeqValue {
        FacetNode location;
        double value = 0.0;
        double area = 0.0;
    };
    void EvaluateSeqNodes(List<SeqValue>& first, List<SeqValue>& second);
    void EvaluateSeqFacets(List<SeqValue>& first, List<SeqValue>& second);
    void RecordSeq(double s, int id, bool isNode, bool onFirst, const Trivex& point, const Basis& frame,
                   const LocationInput& input);
    void CorrectSurface(const List<SeqValue>& values, Dict<FacetNode, double>& cyclesTable,
                        Dict<FacetNode, double>& paramsTable);
};

/// Criterion codes: 0 Seq, 1 GCrit, 2 SWT, 3 Ruiz, 4 modified SWT; any other
/// code gives the base criterion, which evaluates nothing.
std::unique_ptr<FrettingNucleationLife> CreateFrettingCriterion(int code, const Dict<String, double>& params,
                                                                int averaging);

} // namespace ZTools
