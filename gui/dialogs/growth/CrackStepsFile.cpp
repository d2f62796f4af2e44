#include "gui/dialogs/growth/CrackStepsFile.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <ios>

namespace ZTools {

CrackStepsFault ReadCrackSteps(std::istream& in, const String& name, List<double>& steps, int* faultLine)
{
    in.clear();
    in.seekg(0);
    if (!in)
        in.clear();   // a stream that cannot be repositioned is read from where it stands
    FileIterator lines(in, name);
    List<double> read;
    try {
        for (lines.Next(); lines.More(); lines.Next()) {
            if (lines.Peek() != 1) {
                if (faultLine)
                    *faultLine = lines.LineNumber();
                return CrackStepsFault::FORMAT;
            }
            read.Append(LeadingDouble(lines.Field(0).CStr()));
        }
    } catch (const std::ios_base::failure&) {
        // A file stream opened on a directory opens, and fails at the first read.
        if (faultLine)
            *faultLine = lines.LineNumber();
        return CrackStepsFault::UNREADABLE;
    }
    if (read.Count() == 0) {
        if (faultLine)
            *faultLine = 0;
        return CrackStepsFault::EMPTY;
    }
    steps = std::move(read);
    return CrackStepsFault::NONE;
}

} // namespace ZTools
