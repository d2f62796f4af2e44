#pragma once
#include "base/FileIterator.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

/// The parameters of a stress-intensity computation: the extraction method,
/// the optional terms of the domain integral and the flags of the extra
/// result data that a computation produced.
class SifCompParams {
public:
    /// A keyword that does not match where one is required.
    class FormatException : public HouseFormat::SectionError {
        using SectionError::SectionError;
    };
    /// A version other than 1.
    class VersionException : public HouseFormat::SectionError {};

    enum Method : std::int32_t { M_INTEGRAL = 0, DISP_CORR = 1, VCCT = 2, VCE = 3, EDI_J = 4 };

    /// An initial stress or strain field from an outside analysis.
    struct InitialField {
        bool present = false;
        std::int32_t modelType = 0;   ///< solver code of the field's analysis
        ZTools::String meshFile;
        ZTools::String resultsFile;
        std::int32_t step = 1;
        std::int32_t subStep = -1;
        double scale = 1.0;

        bool operator==(const InitialField&) const = default;
    };

    /// Compares every member except the run-time switches (finite strains,
    /// J rings, run-time pressure terms).
    bool operator==(const SifCompParams& other) const;
    bool operator!=(const SifCompParams& other) const { return !(*this == other); }

    /// Writes the "SIF_COMP_PARAMS" section.
    void Write(std::ostream& out) const;
    /// Reads the section; its name line may have been consumed by the caller.
    /// Members the section does not name keep their values. Throws
    /// FormatException, VersionException or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in);

    std::int32_t method = M_INTEGRAL;
    bool correctMidside = false;       ///< not stored
    bool thermalTerms = false;
    double refTemperature = -10000.0;  ///< -10000: unset
    bool pressureTerms = false;
    bool crackFaceContact = false;
    bool largeRotations = false;
    InitialField initStress;
    InitialField initStrain;
    bool doEpj = false;
    bool pressureDataPresent = false;  ///< not stored
    bool contactDataPresent = false;   ///< not stored
    bool haveEpjData = false;
    bool midsideDispCorr = false;
    bool finiteStrains = false;        ///< not stored and not compared
    /// J over the ring domains instead of the method's SIFs: set by the J-rings
    /// operation, cleared by the SIF operation; not stored and not compared.
    bool jRings = false;
    /// J values only from the M-integral (a void's fronts have no K): set by
    /// the SIF commands from the current flaw; not stored and not compared.
    bool jOnly = false;
    /// Crack-face pressure terms of this run: follows DO_PRESSURE_TERMS where
    /// the parameters are handed out, cleared by Read; not stored and not compared.
    bool pressureTermsRunTime = false;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    void ReadInitialField(ZTools::FileIterator& in, InitialField& field, const char* filesKeyword,
                          const char* stepKeyword);
};

} // namespace ZTools
