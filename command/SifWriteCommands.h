#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "command/SifCompParamsMixin.h"
#include "command/SifHistParamMixin.h"
#include "command/ZclCommand.h"
#include "core/Z3DCore.h"

#include <ostream>

namespace ZTools {
struct Units;
}

// The commands that write what the core holds about the cracks to text
// files. Each turns its flag words into codes (an unknown word fails before
// the core is called, so no file is made), its units texts into units words
// and makes one write call; the core owns the formats and the data checks.

/// The codes of flag words by one of the core's word tables; the first word
/// the table lacks throws ZTools::ExceptBase with the error code and the word.
template <class Code>
ZTools::List<Code> CoreFlagCodes(const ZCore::Z3DCore::FlagWord* table, int errorCode,
                                 const ZTools::List<ZTools::String>& words);

/// A units word from a units text; unset (0) for the empty text.
ZTools::Units UnitsFromText(const ZTools::String& text);

/// The parameters shared by the tables of one crack step: the output file,
/// the step, front, load step and substep, the flag words and the units.
class PCmdStepTableBase : public ZclCommand {
public:
    PCmdStepTableBase(const char* name, ZCore::Z3DCore* core, std::ostream* log);
    /// Empties flags and the units texts.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int crackStep = -1;
    int frontId = 0;
    int loadStep = 1;
    int loadSubstep = -1;
    ZTools::List<ZTools::String> flags;
    ZTools::String femUnits;
    ZTools::String displayUnits;

protected:
    /// The block's lines from file_name to flags, the file label as given.
    void PrintStepLines(std::ostream& out, const char* fileLabel) const;
    /// Refuses a written crack step or load step that the growth data does not hold.
    void RefuseStepsNotHeld() const;
    /// The codes of flags by the write SIF table (error 134).
    ZTools::List<ZCore::Z3DCore::WriteSifFlags> SifCodes() const;
    /// The codes of flags by the write resolved table (error 134).
    ZTools::List<ZCore::Z3DCore::WriteResolvedFlags> ResolvedCodes() const;
};

/// "WriteSif": the stress-intensity table.
class PCmdWriteSif : public PCmdStepTableBase, public SifCompParamsMixin {
public:
    PCmdWriteSif(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    /// Printed only; the file does not depend on it.
    ZTools::String formatString;
};

/// "WriteSERR": the energy release rate table.
class PCmdWriteSERR : public PCmdStepTableBase {
public:
    PCmdWriteSERR(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZTools::String formatString;
};

/// "WriteCOD": the crack-opening displacement table.
class PCmdWriteCOD : public PCmdStepTableBase {
public:
    PCmdWriteCOD(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
};

/// "WriteEPJ": the elastic-plastic J table.
class PCmdWriteEPJ : public PCmdStepTableBase {
public:
    PCmdWriteEPJ(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
};

/// "WriteResolvedSif": the resolved shear SIF table.
class PCmdWriteResolved : public PCmdStepTableBase, public SifCompParamsMixin {
public:
    PCmdWriteResolved(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

protected:
    PCmdWriteResolved(const char* name, ZCore::Z3DCore* core, std::ostream* log);
    /// The core's write operation of the table.
    virtual void Write(const ZTools::List<ZCore::Z3DCore::WriteResolvedFlags>& codes, const ZTools::Units& fem,
                       const ZTools::Units& display);
};

/// "WriteResolvedMaxDir": the resolved SIFs in the direction of their maximum.
class PCmdWriteResolvedMaxDir : public PCmdWriteResolved {
public:
    PCmdWriteResolvedMaxDir(ZCore::Z3DCore* core, std::ostream* log);

protected:
    void Write(const ZTools::List<ZCore::Z3DCore::WriteResolvedFlags>& codes, const ZTools::Units& fem,
               const ZTools::Units& display) override;
};

/// The path tables through the growth steps: the output file, front, load
/// step and the substep or material side, the path group, flags and units.
class PCmdPathTableBase : public ZclCommand, public SifPathParamMixin {
public:
    /// thirdName: "load_substep" (default -1) or "front_mat_id" (default 1).
    PCmdPathTableBase(const char* name, const char* thirdName, int thirdDefault, ZCore::Z3DCore* core,
                      std::ostream* log);
    /// Empties flags and the units texts and puts the path back to its defaults.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int frontId = 0;
    int loadStep = 1;
    /// load_substep or front_mat_id.
    int third = -1;
    ZTools::List<ZTools::String> flags;
    ZTools::String femUnits;
    ZTools::String displayUnits;

protected:
    /// Parses the path; a front_id above 0 makes it the path's first and last front.
    void ParsePath();
    /// The block for the resolved path tables.
    void PrintResolvedPath(std::ostream& out);
};

/// "WriteSifPath": SIFs along a path through the growth steps.
class PCmdWriteSifPath : public PCmdPathTableBase {
public:
    PCmdWriteSifPath(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
};

/// "WriteResolvedSifPath": resolved SIFs along a path.
class PCmdWriteResolvedSifPath : public PCmdPathTableBase {
public:
    PCmdWriteResolvedSifPath(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
};

/// "WriteResolvedMaxDirPath": resolved maximum-direction SIFs along a path.
class PCmdWriteResolvedMaxDirPath : public PCmdPathTableBase {
public:
    PCmdWriteResolvedMaxDirPath(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
};

/// "WriteSifHistory": the SIF history along the path SifHistory followed.
class PCmdWriteSifHistory : public ZclCommand {
public:
    PCmdWriteSifHistory(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown word gives error 135.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int frontId = 0;
    ZTools::List<ZTools::String> flags;
    ZTools::String geometryName;
};

/// A whole-model data file: only the file name.
class PCmdDataFileBase : public ZclCommand {
public:
    PCmdDataFileBase(const char* name, ZCore::Z3DCore* core, std::ostream* log);
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "WriteCrackData": the crack growth data file.
class PCmdWriteCrackData : public PCmdDataFileBase {
public:
    PCmdWriteCrackData(ZCore::Z3DCore* core, std::ostream* log) : PCmdDataFileBase("WriteCrackData", core, log) {}
    void Execute() override;
};

/// "WriteKDerivData": the SIF derivative data file.
class PCmdWriteKDerivData : public PCmdDataFileBase {
public:
    PCmdWriteKDerivData(ZCore::Z3DCore* core, std::ostream* log) : PCmdDataFileBase("WriteKDerivData", core, log) {}
    void Execute() override;
};

/// "WriteStdTempData": the standard temperature data file.
class PCmdWriteStdTempData : public PCmdDataFileBase {
public:
    PCmdWriteStdTempData(ZCore::Z3DCore* core, std::ostream* log) : PCmdDataFileBase("WriteStdTempData", core, log)
    {
    }
    void Execute() override;
};

template <class Code>
ZTools::List<Code> CoreFlagCodes(const ZCore::Z3DCore::FlagWord* table, int errorCode,
                                 const ZTools::List<ZTools::String>& words)
{
    ZTools::List<Code> codes;
    for (const ZTools::String& word : words) {
        const ZCore::Z3DCore::FlagWord* entry = table;
        while (entry->value >= 0 && !(word == entry->word))
            ++entry;
        if (entry->value < 0)
            throw ZTools::ExceptBase(errorCode, word);
        codes.Append(static_cast<Code>(entry->value));
    }
    return codes;
}
