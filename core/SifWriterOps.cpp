// The core's SIF result files: SIF, energy release rate, opening
// displacement, elastic-plastic J, electrostatic and resolved shear tables of
// the crack-growth data. Every file is composed in memory and then saved
// whole, so a refused or failing call leaves an existing file as it was.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "core/WriterHelpers.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/CrackGrowthData.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <sstream>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;
using ZTools::Units;

/// The crack-growth data as it was before a temporary recomputation; put
/// back when the writer ends, on every path.
class KeptGrowthData {
public:
    // Holds a reference to the caller's pointer, not to the data, so the pointer must outlive this
    // object. The writers meet this by making it a local variable bound to the core's growthData
    // member.
    explicit KeptGrowthData(std::unique_ptr<ZTools::CrackGrowthData>& data) : data(data) {}
    KeptGrowthData(const KeptGrowthData&) = delete;
    KeptGrowthData& operator=(const KeptGrowthData&) = delete;
    ~KeptGrowthData()
    {
        // An empty `kept` means Keep was never called, so the data was not recomputed and has to
        // stay. Moving without this test would replace the crack-growth data with null on each
        // ordinary call.
        if (kept)
            data = std::move(kept);
    }
    // Has to run before the recomputation and needs non-null data; the writers check with PointHas
    // first. What is put back later is the clone, so references into the earlier growthData object
    // must not be used once the writer has ended.
    void Keep() { kept = data->Clone(); }

private:
    std::unique_ptr<ZTools::CrackGrowthData>& data;
    std::unique_ptr<ZTools::CrackGrowthData> kept;
};

} // namespace

// The closing {-1, nullptr} row must stay last, because FlagWordOf walks the table without a count
// and stops only there. The order of the other rows does not affect a lookup.
const Z3DCore::FlagWord Z3DCore::WriteSifFlagWords[] = {
    {SIF_SPACE, "SPACE"},         {SIF_TAB, "TAB"},           {SIF_COMMA, "COMMA"},
    {SIF_KI, "KI"},               {SIF_KII, "KII"},           {SIF_KIII, "KIII"},
    {SIF_J, "J"},                 {SIF_T, "T"},               {SIF_TEMP, "TEMP"},
    {SIF_CRD, "CRD"},             {SIF_AXES, "AXES"},         {SIF_ANGLE, "ANGLE"},
    {SIF_DIR, "DIR"},             {SIF_REVERSE, "REVERSE"},   {SIF_EXT, "EXT"},
    {SIF_FULL_STEP, "FULL_STEP"}, {SIF_ALL_STEPS, "ALL_STEPS"}, {SIF_GI, "GI"},
    {SIF_GII, "GII"},             {SIF_GIII, "GIII"},         {SIF_COD, "COD"},
    {SIF_CSD, "CSD"},             {SIF_CTD, "CTD"},           {SIF_DCCRD, "DCCRD"},
    {SIF_MODULI, "MODULI"},       {SIF_ALL_SUBS, "ALL_SUBS"}, {SIF_NO_LABELS, "NO_LABELS"},
    {SIF_UNITS, "UNITS"},         {SIF_DARWIN, "DARWIN"},     {-1, nullptr},
};

// Kept apart from the SIF table because its flags belong to another enumeration, so a value has to
// be looked up in the table of its own kind. It needs the same closing row.
const Z3DCore::FlagWord Z3DCore::WriteResolvedFlagWords[] = {
    {RS_SPACE, "SPACE"},   {RS_TAB, "TAB"},         {RS_COMMA, "COMMA"},     {RS_KRSS, "KRSS"},
    {RS_KRNS, "KRNS"},     {RS_RRAT, "RRAT"},       {RS_SPPP, "SPPP"},       {RS_SPNN, "SPNN"},
    {RS_SNPN, "SNPN"},     {RS_SNNP, "SNNP"},       {RS_SSMAX, "SSMAX"},     {RS_ALPHA, "ALPHA"},
    {RS_SPATH, "SPATH"},   {RS_MAX, "MAX"},         {RS_FWD, "FWD"},         {RS_REV, "REV"},
    {RS_G_DIR, "G_DIR"},   {RS_C_DIR, "C_DIR"},     {RS_M_DIR, "M_DIR"},     {RS_M_ALPHA_SP, "M_ALPHA_SP"},
    {RS_CRD, "CRD"},       {RS_AXES, "AXES"},       {RS_REVERSE, "REVERSE"}, {-1, nullptr},
};

// Compares for equality and not by bits, so it names one flag at a time; a combined word has to be
// split by the caller. A value without a row gives an empty text, never null.
const char* Z3DCore::FlagWordOf(const FlagWord* table, int value)
{
    for (; table->value != -1; ++table)
        if (table->value == value)
            return table->word;
    return "";
}

namespace {

/// Records the arguments the SIF table writers share, in their order; the
/// sub-step from 0 on for the writers whose sub-step 0 is a real choice.
template <class Flag>
void RecordTableCall(Z3DCore& core, const char* name, const String& fileName, int crackStep, int frontId,
                     int loadStep, int loadSubstep, bool substepFromZero, const List<Flag>& flags,
                     const Z3DCore::FlagWord* words, const char* extraWord, const ZTools::SifCompParams* sifParams,
                     const Units& femUnits, const Units& displayUnits)
{
    // Arguments that don't select anything are left out of the record instead of being written
    // with their default value. The writers call this before they check for data, so a call later
    // refused for missing data has already been recorded.
    Recorder& recorder = core.recorder;
    recorder.Begin(name);
    recorder.AddString("file_name", fileName);
    const int steps = core.growthData ? core.growthData->steps.Count() : 0;
    // Only an index that exists now is recorded. With three crack steps, 0 to 2 are written while
    // -1 and 3 are left out; without crack-growth data the count is 0 and no index passes.
    if (crackStep >= 0 && crackStep < steps)
        recorder.AddInt("crack_step", crackStep);
    if (frontId > 0)
        recorder.AddInt("front_id", frontId);
    if (loadStep > 0)
        recorder.AddInt("load_step", loadStep);
    // Sub-step 0 is recorded for WriteCOD, WriteEPJ and WriteElectrostaticERR, which pass true,
    // and left out for the other writers, where recording starts at 1. Negative values are dropped
    // in both cases.
    if (substepFromZero ? loadSubstep >= 0 : loadSubstep > 0)
        recorder.AddInt("load_substep", loadSubstep);
    List<String> flagWords = FlagWordList(flags, words);
    // WriteSif passes "ALL_SUBS" here when the sub-step is -3. The test above drops that negative
    // number, so the word is what keeps the choice in the record.
    if (extraWord)
        flagWords.Append(extraWord);
    if (flagWords.Count() > 0)
        recorder.AddStringList("flags", flagWords);
    // Null for the writers that take no SIF parameters, such as WriteCOD; those calls are recorded
    // without them.
    if (sifParams)
        core.RecordSifCompParams(*sifParams);
    if (UnitsComplete(femUnits))
        recorder.AddText("fem_units", femUnits.ToString());
    if (UnitsComplete(displayUnits))
        recorder.AddText("display_units", displayUnits.ToString());
    recorder.Write();
}

/// The separator and bit word of resolved-table flags (the last of SPACE,
/// TAB and COMMA wins).
int ResolvedFlagWord(const List<Z3DCore::WriteResolvedFlags>& flags, char& separator)
{
    // The bits alone can't tell which separator came last, so the separator is tracked beside them
    // in list order. For {RS_TAB, RS_COMMA} the word holds both bits and the separator ends as a
    // comma; with none of the three it stays a space.
    int word = 0;
    separator = ' ';
    for (const Z3DCore::WriteResolvedFlags flag : flags) {
        word |= flag;
        if (flag == Z3DCore::RS_SPACE)
            separator = ' ';
        else if (flag == Z3DCore::RS_TAB)
            separator = '\t';
        else if (flag == Z3DCore::RS_COMMA)
            separator = ',';
    }
    return word;
}

/// Whether a table asks for another method than the current parameters
/// (only the method counts; no current parameters count as the defaults).
bool MethodDiffers(const ZTools::SifCompParams* current, const ZTools::SifCompParams& wanted)
{
    // When there are no current parameters, asking for the default method counts as no difference
    // and nothing is recomputed. Other fields that differ don't trigger a recomputation either.
    return wanted.method != (current ? current->method : ZTools::SifCompParams().method);
}

bool HasCrackSteps(const ZTools::CrackGrowthData* data)
{
    return data && data->steps.Count() > 0;
}

// Looks only at the first point of the first front of the step at index -1 and takes it as
// representative. The crack step asked for by the caller plays no part, so a true result says
// nothing about the other steps or points.
bool PointHas(const ZTools::CrackGrowthData* data, std::uint32_t bit)
{
    // Must come before the indexing below, which needs at least one step. The fronts and points
    // are guarded in the same way by the order of the && terms.
    if (!data || data->steps.Count() == 0)
        return false;
    const ZTools::CrackStep& step = data->steps[-1];
    return step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
           (step.fronts[0].points[0].presence & bit) != 0;
}

/// Runs a table's writer; its refusal for the missing data (`code`) says
/// what is missing and what computes it.
template <class Write>
void SayingWhatComputesThem(bool hasData, int code, const char* missing, Write write)
{
    try {
        write();
    } catch (const ExceptionBase& error) {
        // Only the refusal for missing data gets the new text. Errors with another code, or raised
        // although the data is there, are rethrown with a plain `throw`, which keeps their
        // original type and content.
        if (hasData || error.code != code)
            throw;
        throw ExceptionBase(code, missing);
    }
}

} // namespace

// Replaces the crack-growth results in place, so a writer has to call KeptGrowthData::Keep first.
// Both checks come before sifCompParams is replaced, so a refusal here leaves the current
// parameters alone.
void Z3DCore::RecomputeForTable(const ZTools::SifCompParams& sifParams)
{
    if (!femModel)
        throw ExceptionBase(151, String());
    RequireCurrentResults(152, 0);
    // ComputeSifs takes its parameters by non-const reference, so it is given the core's own copy
    // and the caller's const object stays unchanged.
    sifCompParams = std::make_unique<ZTools::SifCompParams>(sifParams);
    ComputeSifs(*femModel, *femResults, *sifCompParams);
}

void Z3DCore::WriteSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::List<WriteSifFlags>& flags, const ZTools::SifCompParams& sifParams,
                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    // Lives until the function returns or throws, so the whole write, including a recomputation,
    // runs within this one recorded operation.
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Sif File (%s)", fileName.CStr());
    if (recording)
        RecordTableCall(*this, "WriteSif", fileName, crackStep, frontId, loadStep, loadSubstep, false, flags,
                        WriteSifFlagWords, loadSubstep == -3 ? "ALL_SUBS" : nullptr, &sifParams, femUnits,
                        displayUnits);
    // Either K or J values are enough for this table, while the resolved tables insist on K.
    // Passing this test also proves growthData non-null with at least one step, which Keep and the
    // loop over the steps below rely on.
    if (!PointHas(growthData.get(), ZTools::FrontPoint::HAS_KS) &&
        !PointHas(growthData.get(), ZTools::FrontPoint::HAS_JS))
        throw ExceptionBase(192, String());

    // The table of another method is computed for this file only: the
    // crack-growth data is put back whatever happens from here on.
    KeptGrowthData kept(growthData);
    // Keep comes first because RecomputeForTable can throw; the destructor of `kept` then still
    // has the earlier data to put back.
    if (MethodDiffers(sifCompParams.get(), sifParams)) {
        kept.Keep();
        RecomputeForTable(sifParams);
    }

    char separator = ' ';
    const int word = TableFlagWord(flags, separator);
    // The flags are tried in a fixed order: DARWIN first, then FULL_STEP, then ALL_STEPS. Given
    // FULL_STEP and ALL_STEPS together, only the full data is written. The DARWIN branch writes
    // its own pair of files and returns, so the save at the end is not reached.
    if (word & SIF_DARWIN) {
        WriteDarwinFiles(fileName, fileName.PathWithoutExtension() + ".flaw");
        return;
    }
    std::ostringstream out;
    if (word & SIF_FULL_STEP) {
        growthData->Write(out);
    } else if (!(word & SIF_ALL_STEPS)) {
        WriteSifTable(out, crackStep, frontId, loadStep, loadSubstep, separator, word, femUnits, displayUnits);
    } else {
        // Here crackStep is ignored and each step gets a title, its table and a blank line. The
        // front, load step and sub-step choices apply to each of the tables alike.
        for (int i = 0; i < growthData->steps.Count(); ++i) {
            out << "Crack Step: " << i << "\n";
            WriteSifTable(out, i, frontId, loadStep, loadSubstep, separator, word, femUnits, displayUnits);
            out << "\n";
        }
    }
    SaveFileWhole(fileName, out.str());
}

// Shared body of the writers that never recompute. The caller decides beforehand whether its data
// is there and which code refuses it, and passes the table as a member function pointer. `command`
// is the recorded name, while `kind` only appears in the log.
void Z3DCore::WriteSifTables(const char* command, const char* kind, bool hasData, int refusal,
                             bool substepFromZero, const ZTools::String& fileName, int crackStep, int frontId,
                             int loadStep, int loadSubstep, const ZTools::List<WriteSifFlags>& flags,
                             const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                             void (Z3DCore::*table)(std::ostream&, int, int, int, int, char, int,
                                                    const ZTools::Units&, const ZTools::Units&))
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write %s File (%s)", kind, fileName.CStr());
    if (recording)
        RecordTableCall(*this, command, fileName, crackStep, frontId, loadStep, loadSubstep, substepFromZero, flags,
                        WriteSifFlagWords, nullptr, nullptr, femUnits, displayUnits);
    // The callers derive hasData from PointHas or HasCrackSteps, both false for null or empty
    // crack-growth data. Past this line growthData can therefore be dereferenced; a new caller has
    // to keep to that.
    if (!hasData)
        throw ExceptionBase(refusal, String());
    char separator = ' ';
    const int word = TableFlagWord(flags, separator);
    std::ostringstream out;
    // ALL_STEPS is the only flag that changes the course here. The complete word is still handed
    // on, so the table function can act on the other bits.
    if (!(word & SIF_ALL_STEPS)) {
        (this->*table)(out, crackStep, frontId, loadStep, loadSubstep, separator, word, femUnits, displayUnits);
    } else {
        for (int i = 0; i < growthData->steps.Count(); ++i) {
            out << "Crack Step: " << i << "\n";
            (this->*table)(out, i, frontId, loadStep, loadSubstep, separator, word, femUnits, displayUnits);
            out << "\n";
        }
    }
    SaveFileWhole(fileName, out.str());
}

void Z3DCore::WriteSERR(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                        const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                        const ZTools::Units& displayUnits)
{
    // SIFs of the M-integral may well be there: say what is missing.
    const bool hasRates = PointHas(growthData.get(), ZTools::FrontPoint::HAS_GS);
    // Uses the same WriteSifTable as WriteSif; what differs is the condition, HAS_GS instead of K
    // or J values. The code 192 appears twice and must match, as the wrapper recognises the
    // refusal of WriteSifTables by it.
    SayingWhatComputesThem(hasRates, 192,
                           "no strain energy release rates: the virtual crack closure computes them (ComputeSif "
                           "with sif_method=VCCT)",
                           [&] {
                               WriteSifTables("WriteSERR", "SERR", hasRates, 192, false, fileName, crackStep,
                                              frontId, loadStep, loadSubstep, flags, femUnits, displayUnits,
                                              &Z3DCore::WriteSifTable);
                           });
}

void Z3DCore::WriteCOD(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits)
{
    // Crack steps alone would give a table of zeros: the openings are there
    // only after ComputeCOD.
    const bool hasOpenings = PointHas(growthData.get(), ZTools::FrontPoint::HAS_CODS);
    // Code 193 has to be the same in both calls, or the refusal would pass through with its empty
    // text.
    SayingWhatComputesThem(hasOpenings, 193, "no crack opening displacements: ComputeCOD computes them", [&] {
        WriteSifTables("WriteCOD", "COD", hasOpenings, 193, true, fileName, crackStep, frontId, loadStep,
                       loadSubstep, flags, femUnits, displayUnits, &Z3DCore::WriteCodTable);
    });
}

void Z3DCore::WriteEPJ(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                       const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                       const ZTools::Units& displayUnits)
{
    // Having crack steps is enough here; no presence bit of the front points is tested. A refusal
    // with 194 reaches the caller without explanatory text, since no wrapper adds one.
    WriteSifTables("WriteEPJ", "EPJ", HasCrackSteps(growthData.get()), 194, true, fileName, crackStep, frontId,
                   loadStep, loadSubstep, flags, femUnits, displayUnits, &Z3DCore::WriteEpjTable);
}

void Z3DCore::WriteElectrostaticERR(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                                    int loadSubstep, const ZTools::List<WriteSifFlags>& flags,
                                    const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    // Tests for crack steps only, like WriteEPJ, but refuses with 196, so a caller can tell the
    // two apart by the code.
    WriteSifTables("WriteElectrostaticERR", "Electrostatic ERR", HasCrackSteps(growthData.get()), 196, true,
                   fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits,
                   &Z3DCore::WriteElectrostaticErrTable);
}

void Z3DCore::WriteResolvedSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                               int loadSubstep, const ZTools::List<WriteResolvedFlags>& flags,
                               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                               const ZTools::Units& displayUnits)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Resolved Sif File (%s)", fileName.CStr());
    if (recording)
        RecordTableCall(*this, "WriteResolvedSif", fileName, crackStep, frontId, loadStep, loadSubstep, false, flags,
                        WriteResolvedFlagWords, nullptr, &sifParams, femUnits, displayUnits);
    // J values alone don't suffice, because the resolved tables are built on K. The test runs on
    // the data as it stands before any recomputation, so asking for another method does not get
    // round a lack of K values.
    if (!PointHas(growthData.get(), ZTools::FrontPoint::HAS_KS))
        throw ExceptionBase(192, String());
    KeptGrowthData kept(growthData);
    if (MethodDiffers(sifCompParams.get(), sifParams)) {
        kept.Keep();
        RecomputeForTable(sifParams);
    }

    char separator = ' ';
    const int word = ResolvedFlagWord(flags, separator);
    std::ostringstream out;
    // The callback runs once per direction asked for, all into the same stream, so the tables end
    // up in one file in the order maximum, forward, reverse.
    WriteResolvedDirections(out, word, [&](int direction) {
        WriteResolvedSifTable(out, direction, crackStep, frontId, loadStep, loadSubstep, separator, word, femUnits,
                              displayUnits);
    });
    SaveFileWhole(fileName, out.str());
}

void Z3DCore::WriteResolvedMaxDir(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                                  int loadSubstep, const ZTools::List<WriteResolvedFlags>& flags,
                                  const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                  const ZTools::Units& displayUnits)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("Write Resolved Max Dir File (%s)", fileName.CStr());
    if (recording)
        RecordTableCall(*this, "WriteResolvedMaxDir", fileName, crackStep, frontId, loadStep, loadSubstep, false,
                        flags, WriteResolvedFlagWords, nullptr, &sifParams, femUnits, displayUnits);
    if (!PointHas(growthData.get(), ZTools::FrontPoint::HAS_KS))
        throw ExceptionBase(192, String());
    KeptGrowthData kept(growthData);
    if (MethodDiffers(sifCompParams.get(), sifParams)) {
        kept.Keep();
        RecomputeForTable(sifParams);
    }

    char separator = ' ';
    const int word = ResolvedFlagWord(flags, separator);
    std::ostringstream out;
    // One table for the call, without the split by direction: the RS_MAX, RS_FWD and RS_REV bits
    // are only passed along in the word.
    WriteResolvedMaxDirTable(out, crackStep, frontId, loadStep, loadSubstep, separator, word, femUnits,
                             displayUnits);
    SaveFileWhole(fileName, out.str());
}

// Passes 0 for maximum, 1 for forward and 2 for reverse to `table`. Titles appear only when more
// than one direction is asked for: RS_FWD alone gives a bare table, while RS_MAX with RS_FWD gives
// title, table 0, blank line, title, table 1, blank line. With none of the three bits nothing is
// written.
void Z3DCore::WriteResolvedDirections(std::ostream& out, int word, const std::function<void(int)>& table)
{
    const bool max = word & RS_MAX;
    const bool forward = word & RS_FWD;
    const bool reverse = word & RS_REV;
    if (max) {
        const bool titled = forward || reverse;
        if (titled)
            out << "Maximum K for forward and reverse slip direction\n";
        table(0);
        if (titled)
            out << "\n";
    }
    if (forward) {
        const bool titled = max || reverse;
        if (titled)
            out << "Resolved K for forward slip direction\n";
        table(1);
        if (titled)
            out << "\n";
    }
    // Always the last block, so unlike the other two it adds no blank line after its table.
    if (reverse) {
        if (max || forward)
            out << "Resolved K for reverse slip direction\n";
        table(2);
    }
}

} // namespace ZCore
