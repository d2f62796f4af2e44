#pragma once
#include "base/FileIterator.h"
#include "base/String.h"

namespace ZTools {

/// One data line of a mission file: the scale, the temperature multiplier
/// and the load step (for a step line: the step inside its stress file).
struct MissionLine {
    double scale = 0.0;
    double tempMult = 0.0;
    int step = 0;
    ZTools::String stressFile;   ///< step lines only, without enclosing quotes
};

/// The reader of the mission keyword format ("*MISSION" to "*END MISSION"),
/// shared by the two objects a mission becomes. It reports each data line to
/// the derived reader and leaves the building to it. Lines whose first field
/// begins with "!" are comments.
class MissionReader {
public:
    virtual ~MissionReader() = default;

    /// Reads the mission from the iterator's next line to *END MISSION.
    /// Throws through Fail, or FileIterator::NumValuesExc for an HCF_UIF_FILE
    /// line without a name.
    void ReadMission(ZTools::FileIterator& in);

protected:
    /// A load-step line that opens a pair.
    virtual void PairFirst(const MissionLine& line) = 0;
    /// A load-step line that closes the last pair.
    virtual void PairSecond(const MissionLine& line) = 0;
    /// A step line of a residual part.
    virtual void ResidualStep(const MissionLine& line) = 0;
    /// A step line of a high-cycle part.
    virtual void HcfStep(const MissionLine& line) = 0;
    /// Throws the reader's format error at the current line.
    [[noreturn]] virtual void Fail(const ZTools::FileIterator& in, const char* reason) = 0;

private:
    bool NextLine(ZTools::FileIterator& in);
    bool IsEnd(ZTools::FileIterator& in, const char* word);
    void ReadLoadSteps(ZTools::FileIterator& in);
    void ReadOutsidePart(ZTools::FileIterator& in, const char* word, bool highCycle);
    void ReadSteps(ZTools::FileIterator& in, bool highCycle);
};

} // namespace ZTools
