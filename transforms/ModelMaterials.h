#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/FixedVector.h"
#include "base/FullTensor.h"
#include "base/InterpFunc.h"
#include "base/Rotations.h"
#include "base/Trivex.h"
#include "femodel/CoordSys.h"
#include "records/HouseFormat.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

class FemModel;

/// The condensed material of one section: property tables against
/// temperature with presence flags. Names follow the material file keywords.
struct MaterialRecord {
    /// Bits of `flags`.
    enum Flag : std::uint32_t {
        HasEX = 1u << 0,
        HasEY = 1u << 1,
        HasEZ = 1u << 2,
        HasNUXY = 1u << 3,
        HasNUYZ = 1u << 4,
        HasNUXZ = 1u << 5,
        HasGXY = 1u << 6,
        HasGYZ = 1u << 7,
        HasGZX = 1u << 8,
        HasCTEX = 1u << 9,
        HasCTEY = 1u << 10,
        HasCTEXY = 1u << 11,
        HasCTERef = 1u << 12,
        HasTEpsX = 1u << 13,
        HasTEpsY = 1u << 14,
        HasD = 1u << 16,
        HasCoordSys = 1u << 17,
        HasPermittivity = 1u << 18,
        IsotropicElastic = 1u << 28,
        IsotropicExpansion = 1u << 29,
        IsotropicThermalStrain = 1u << 30,
        HasIntRot = 1u << 31,
    };
    /// The nine elastic flags.
    static constexpr std::uint32_t ElasticFlags = 0x1FF;

    std::uint32_t flags = 0;
    /// EX, EY, EZ.
    InterpFunc modulus[3];
    /// NUXY, NUYZ, NUXZ (major ratios: ν_xy = -ε_y/ε_x under x stress).
    InterpFunc poisson[3];
    /// GXY, GYZ, GZX.
    InterpFunc shear[3];
    /// Expansion xx, yy, zz, xy, yz, zx: CTEX alone, CTEX with the CTEY pair
    /// (orthotropic), or all six (CTEXY, general).
    InterpFunc expansion[6];
    /// CTE_REF: reference temperature of the coefficients.
    double refTemperature = 0.0;
    /// T_EPS_X, then the T_EPS_Y pair (y, z).
    InterpFunc thermalStrain[3];
    /// D: the lower triangle of the stiffness row by row (D11, D21, D22, D31, ...).
    std::array<InterpFunc, 21> stiffness;
    /// The section's coordinate system.
    Fem::CoordSys coordSys;
    /// MAT_TO_GLOB: the axes of that system (zeros until computed).
    FullTensor matToGlob;
    /// PERMITTIVITY.
    InterpFunc permittivity;
    /// INT_ROT: the axes the material itself brings.
    FullTensor intRot;

    bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
    /// Sets the isotropic elastic, expansion and thermal-strain flags from the
    /// presence flags.
    void SetDerivedFlags();
    /// Whether the section system's axes depend on the position.
    bool AxesDependOnPoint() const;
};

/// Answers questions about the material of a section at a temperature: the
/// stiffness and compliance, isotropic constants, thermal expansion and
/// strain, axes and permittivity, in the model's global axes (turned once
/// more by an orientation when one is set). Reads the model without owning
/// it; the model must outlive the evaluator. Each query keeps its last answer.
class ModelMaterials {
public:
    /// An evaluator over the model with no records yet.
    explicit ModelMaterials(const FemModel& model);

    /// Forgets every cached answer and turns the orientation off.
    void Reset();

    /// 6×6 stiffness in global axes; the point matters only for systems whose
    /// axes depend on the position.
    Matrix6x6 Stiffness(int id, const Trivex& point, double temperature);
    /// 6×6 compliance in global axes.
    Matrix6x6 Compliance(int id, const Trivex& point, double temperature);
    /// E and ν at the temperature (E_x and ν_xy for a non-isotropic material).
    void IsotropicConstants(int id, double temperature, double& E, double& nu);
    /// 3×3 thermal expansion tensor in global axes; zeros without expansion data.
    FullTensor ThermalExpansion(int id, const Trivex& point, double temperature);
    /// 3×3 thermal strain from T0 to T0 + deltaT in global axes.
    FullTensor ThermalStrain(int id, const Trivex& point, double deltaT, double T0);
    /// The section system's axes as last computed; zeros without a system.
    FullTensor MaterialAxes(int id);
    /// The permittivity at the temperature; 0 without a permittivity table.
    double Permittivity(int id, double temperature);
    /// Whether the elastic data is isotropic (EX and NUXY only).
    bool IsIsotropic(int id);
    /// Whether the elastic data is cubic: no D tables, all nine elastic
    /// tables, and equal moduli, equal ratios and equal shear moduli tables.
    bool IsCubic(int id);
    /// Whether any elastic table has more than one point.
    bool IsTempDependent(int id);
    /// Sets the orientation that turns every anisotropic answer on top of the
    /// model's own axes; stays on until Reset.
    void SetOrientation(const FullTensor& axes);

    /// The record of an id, condensed from the model on first use.
    const MaterialRecord& Record(int id);

    /// Writes every record as a material file.
    void WriteMaterials(std::ostream& out);
    /// Resets the caches and replaces every record by those of a material
    /// file read from the stream's start. Throws FileIterator::NumValuesExc for
    /// a short line and MaterialFileError for a truncated or malformed file;
    /// the evaluator is unchanged when the read fails.
    void ReadMaterials(std::istream& in);

    /// A material file that ends early or whose counts do not fit what follows.
    class MaterialFileError : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };

private:
    /// The last answer of one query: its key (id, one or two temperatures and,
    /// for position-dependent axes, the point), the answer, and the answer
    /// turned by the orientation.
    template <class Value>
    struct QueryCache {
        int id = -1;
        double first = 0.0;
        double second = 0.0;
        bool atPoint = false;
        Trivex point;
        Value value{};
        Value turned{};
        bool turnedStale = true;

        bool Matches(int id, double first, double second, bool atPoint, const Trivex& point) const;
        void Store(int id, double first, double second, bool atPoint, const Trivex& point, const Value& value);
    };

    MaterialRecord& BuildRecord(int id);
    void CondenseRecord(int id, MaterialRecord& record) const;
    /// The axes of the section system at the point, stored into the record.
    const FullTensor& AxesAt(MaterialRecord& record, const Trivex& point) const;
    Matrix6x6 ElasticStiffness(MaterialRecord& record, double temperature) const;
    Matrix6x6 ElasticCompliance(MaterialRecord& record, double temperature) const;
    FullTensor ExpansionInModelAxes(MaterialRecord& record, const Trivex& point, double temperature) const;
    template <class Value, class Turn>
    Value Answer(QueryCache<Value>& cache, bool turnable, Turn turn) const;

    const FemModel& model;
    Dict<int, MaterialRecord> records;
    QueryCache<Matrix6x6> stiffnessCache;
    QueryCache<Matrix6x6> complianceCache;
    QueryCache<FullTensor> expansionCache;
    QueryCache<FullTensor> strainCache;
    QueryCache<std::array<double, 2>> constantsCache;
    QueryCache<double> permittivityCache;
    bool orientationOn = false;
    FullTensor orientation;
};

} // namespace ZTools
