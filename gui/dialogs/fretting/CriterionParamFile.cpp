/*
 * Writes and reads the small keyword files of the fretting criteria. Both directions are driven by
 * the keyword list of the format: the writer pairs keyword k with value k, and the reader turns a
 * keyword back into k and passes it to the target's callbacks line by line.
 */
#include "gui/dialogs/fretting/CriterionParamFile.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <ostream>

using ZTools::List;
using ZTools::String;

bool WriteCriterionParams(std::ostream& out, const CriterionFileFormat& format, int terms, const List<double>& values)
{
    out << format.section.CStr() << "\n{\nVERSION: 1\nSetTerms: " << terms << '\n';
    // The shorter list sets the end: four keywords with three values write three lines.
    for (int k = 0; k < format.keywords.Count() && k < values.Count(); ++k)
        out << format.keywords[k].CStr() << ' ' << ZTools::GeneralText(values[k], 6).CStr() << '\n';
    out << "}\n";
    // Flushing before the test lets a failure of the buffered output show in the result.
    out.flush();
    return static_cast<bool>(out);
}

namespace {

int KeywordIndex(const CriterionFileFormat& format, const String& word)
{
    for (int k = 0; k < format.keywords.Count(); ++k)
        if (format.keywords[k] == word)
            return k;
    // ReadCriterionParams takes -1 as the end of the readable part.
    return -1;
}

} // namespace

bool ReadCriterionParams(std::istream& in, const CriterionFileFormat& format, const CriterionParamTarget& target)
{
    ZTools::FileIterator lines(in);
    lines.Next();
    if (!lines.More())
        return false;
    // With a section line the steps are section, brace, version; without one the brace is the
    // first line, and the single step below reaches the version.
    if (lines.Field(0) == format.section)
        lines.Next();   // the brace line, whatever it holds
    lines.Next();
    if (!lines.More() || lines.Peek() < 2 || lines.Field(0) != "VERSION:")
        return false;
    if (ZTools::LeadingInt(lines.Field(1).CStr()) <= 0)
        return false;

    for (lines.Next(); lines.More(); lines.Next()) {
        // A keyword without its value ends the read there, as any line not
        // of this format does.
        if (lines.Peek() < 2)
            break;
        const String& word = lines.Field(0);
        if (word == "SetTerms:") {
            if (target.setTerms)
                target.setTerms(ZTools::LeadingInt(lines.Field(1).CStr()));
            continue;
        }
        const int index = KeywordIndex(format, word);
        if (index < 0)
            break;
        if (target.setValue)
            target.setValue(index, ZTools::LeadingDouble(lines.Field(1).CStr()));
    }
    return true;
}
