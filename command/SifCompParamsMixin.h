#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "records/SifCompParams.h"

#include <ostream>

/// The stress-intensity computation settings of a batch command (method,
/// thermal and pressure terms, contact, initial stress, EPJ), into a
/// SifCompParams record the command hands to its core operation.
class SifCompParamsMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Completes the record. Throws SifCompParams::FormatException for an
    /// unknown method word and error 104 for an unknown initial-stress model
    /// type when an initial-stress file is given.
    void Parse();
    void Print(std::ostream& out) const;

    ZTools::String sifMethod;
    ZTools::String crackFacePressType;
    double crackFacePress = 0.0;
    ZTools::String initialModelType;
    ZTools::String initialMeshFile;
    ZTools::String initialStressFile;
    ZTools::SifCompParams params;
};
