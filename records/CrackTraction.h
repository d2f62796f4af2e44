#pragma once
#include "base/FileIterator.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"
#include "records/InterpTable.h"
#include "records/ResidSurf.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace ZTools {

/// A load on both faces of an inserted crack. Each kind writes and reads its
/// own block of the "CRACK_TRACT_LIST" section and gives its value at a point.
class CrackTraction {
public:
    /// A keyword that does not match where one is required in an entry.
    class FormatException : public HouseFormat::SectionError {};

    enum Kind : std::int32_t {
        NONE = 0,
        CONSTANT = 1,
        RAD_1D_DIST = 2,
        RAD_2D_DIST = 3,
        POLY_1D_DIST = 4,
        SURFACE_TREAT = 5,
        EXTERNAL_DIST = 6,
    };

    virtual ~CrackTraction() = default;
    /// Writes the kind's block.
    virtual void Write(std::ostream& out) const = 0;
    /// Reads the kind's block; the iterator stands before its first line.
    virtual void Read(ZTools::FileIterator& in) = 0;
    /// The traction (a pressure, with the user's sign) at a crack-face point.
    virtual double Evaluate(const ZTools::Trivex& point) const = 0;

    std::int32_t loadCase = 1;
    std::int32_t kind = NONE;
    std::int32_t id = -1;
    ZTools::String name;
    bool newCase = true;
    std::int32_t listVersion = 0;
    std::int32_t temperatureSource = 0;
    double constantTemperature = 0.0;
    std::int32_t temperatureStep = -1;
    ZTools::String temperatureFile;
    bool thermalExpansion = true;
    ZTools::String amplitude;

protected:
    explicit CrackTraction(std::int32_t kindCode, std::int32_t defaultLoadCase = 1)
        : loadCase(defaultLoadCase), kind(kindCode)
    {
    }
};

class ConstantCrackTraction : public CrackTraction {
public:
    ConstantCrackTraction() : CrackTraction(CONSTANT) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;

    double pressure = 0.0;
};

/// A pressure over the distance from an axis through an offset point.
class Radial1DCrackTraction : public CrackTraction {
public:
    Radial1DCrackTraction() : CrackTraction(RAD_1D_DIST) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;

    std::int32_t axis = 0;   ///< 0 X, 1 Y, 2 Z
    ZTools::InterpFunc table;
    ZTools::Trivex offset;
};

/// A pressure over the distance from an axis through the origin (rows) and
/// the position along it (columns).
class Radial2DCrackTraction : public CrackTraction {
public:
    Radial2DCrackTraction() : CrackTraction(RAD_2D_DIST, 0) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;

    std::int32_t axis = 0;
    /// Mutable: a lookup sorts the table's axes first.
    mutable InterpTable table;
    double tolerance = 0.01;
};

/// A traction along a force direction, a polynomial in the distance along a
/// variation direction; the load writers apply it, so Evaluate gives 1.
class Polynomial1DCrackTraction : public CrackTraction {
public:
    Polynomial1DCrackTraction() : CrackTraction(POLY_1D_DIST, 0) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;

    ZTools::Trivex forceDirection;
    ZTools::Trivex variationDirection;
    ZTools::Trivex origin;
    ZTools::List<double> coefficients;
};

/// The residual stress of a treated surface over the depth below it.
class SurfTreatCrackTraction : public CrackTraction {
public:
    SurfTreatCrackTraction() : CrackTraction(SURFACE_TREAT) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;
    /// Checks the surface's extent against the nodes (ResidSurf::CheckExtent).
    void CheckSurface(const ZTools::Dict<int, ZTools::Trivex>& nodes) { surface.CheckExtent(nodes); }
    /// Rescales every record so that its values integrate to the refined integral.
    void IntegrateElements(ZTools::List<ResidElemTract>& records) const;

    ZTools::InterpFunc table;
    /// Element id × 10 + the element class's face index.
    ZTools::List<int> faces;
    ResidSurf surface;
};

/// The stresses of an outside analysis mapped onto the crack faces; the load
/// writers apply them, so Evaluate gives 1.
class ExternalCrackTraction : public CrackTraction {
public:
    ExternalCrackTraction() : CrackTraction(EXTERNAL_DIST) {}
    void Write(std::ostream& out) const override;
    void Read(ZTools::FileIterator& in) override;
    double Evaluate(const ZTools::Trivex& point) const override;

    std::int32_t solverCode = 0;
    ZTools::String meshFile;
    ZTools::String stressFile;
    std::int32_t loadStep = -1;
    std::int32_t substep = -1;
    double stressScale = 1.0;
    bool modal = false;
    std::int32_t secondSubstep = -1;   ///< not stored
    std::int32_t secondLoadStep = -1;  ///< not stored
};

/// Every crack-face traction of the model, with the next free id.
class CrackTractionList {
public:
    /// A missing or misplaced required keyword of the list, or an unknown kind word.
    class FormatException : public HouseFormat::SectionError {};
    /// A version outside 1 to 4.
    class VersionException : public HouseFormat::SectionError {};

    /// Writes the "CRACK_TRACT_LIST" section.
    void Write(std::ostream& out) const;
    /// Replaces the list by the section (its name line may have been consumed),
    /// read through a line iterator of its own; a failure leaves the list
    /// unchanged. Throws the list's or CrackTraction's exceptions or
    /// FileIterator::NumValuesExc.
    void Read(std::istream& in);

    std::int32_t nextId = 0;
    ZTools::List<std::unique_ptr<CrackTraction>> tractions;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
};

} // namespace ZTools
