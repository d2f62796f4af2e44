/*
 * Copies the ABAQUS run options, checks their files before a run, and reads and writes one contact
 * record as an ABAQUS_CFC_PARAMS text section. Read finds the version line, then hands each later
 * line to ReadCfcItem, which sets one field in place, until a ")" line ends the section. A section
 * that breaks off or holds an unknown item is logged, and the fields already set stay set. Write
 * puts out the keywords ReadCfcItem knows, so the two must change together.
 */
#include "records/AbaqusOutOptions.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "femodel/FemWarning.h"
#include "records/HouseFormat.h"

#include <ostream>

namespace ZTools {

std::unique_ptr<AnalysisOptions> AbaqusOutOptions::Clone() const
{
    return std::make_unique<AbaqusOutOptions>(*this);
}

bool AbaqusOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    // The second check runs only when the first passes, so an unwritable deck or database leaves
    // global_model untouched. For "job.x" the first check tries "job.inp", then "job.zdb".
    return CheckWritableRunFiles(fileName, ".inp", reporter) && CheckGlobalModelAndTractions(reporter);
}

} // namespace ZTools

namespace ZTools {

namespace {

const char* const CfcSection = "ABAQUS_CFC_PARAMS";

void SectionWarning()
{
    FemWarning("Error in ABAQUS_CFC_PARAMS");
}

// Sets one item of the section from the current line; false for an unknown keyword.
bool ReadCfcItem(FileIterator& in, AbaqusContactOpts& record)
{
    const String keyword = in.Field(0);
    const bool hasValue = in.Peek() >= 2;
    const char* value = hasValue ? in.Field(1).CStr() : "";
    bool* flag = keyword == "SmallSliding:"     ? &record.small_sliding
                 : keyword == "Tied:"           ? &record.tied
                 : keyword == "Nlgeom:"         ? &record.nlgeom
                 : keyword == "IncludeFront:"   ? &record.include_front
                 : keyword == "IncludeNormals:" ? &record.include_normals
                                                : nullptr;
    // A flag keyword without a value sets the field to false, whatever it held before.
    if (flag) {
        *flag = hasValue && HouseFormat::ParseBoolWord(value);
    } else if (keyword == "ContactType:") {
        record.contact_type = hasValue ? LeadingInt(value) : 1;
    } else if (keyword == "SurfInteract:") {
        // A missing name becomes this placeholder, not the empty string the field starts with.
        record.surf_interact = hasValue ? String(value) : String("no_user_name_given");
    } else if (keyword == "SurfBehavior:") {
        record.surf_behavior = hasValue ? LeadingInt(value) : 1;
    } else if (keyword == "Friction:") {
        record.friction = hasValue ? LeadingDouble(value) : 0.0;
    } else if (keyword == "Adjust:") {
        record.adjust = hasValue ? LeadingDouble(value) : 0.1;
    } else {
        return false;
    }
    return true;
}

const char* BoolText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

} // namespace

void AbaqusContactOpts::Read(FileIterator& in)
{
    in.Next();
    // Started on the line before the section, the iterator is now on the name line and needs this
    // extra step; started on the name line, it is already on the opening line.
    if (in.More() && in.Field(0) == CfcSection)
        in.Next();
    in.Next();   // past the opening line, whatever it holds
    if (!in.More() || in.Field(0) != "VERSION:" || LeadingInt(in.Field(1)) != 1) {
        SectionWarning();
        return;
    }
    for (;;) {
        in.Next();
        if (!in.More()) {
            // The input ended before the closing ")".
            SectionWarning();
            return;
        }
        if (in.Field(0) == ")")
            return;
        if (!ReadCfcItem(in, *this)) {
            SectionWarning();
            return;
        }
    }
}

void AbaqusContactOpts::Write(std::ostream& out) const
{
    using HouseFormat::WriteLine;
    WriteLine(out, CfcSection);
    WriteLine(out, "(");
    // Read accepts this line only right after the opening line; the items below may come in any
    // order.
    WriteLine(out, "VERSION: 1");
    WriteLine(out, String::Format("ContactType: %d", contact_type));
    WriteLine(out, (String("SurfInteract: ") + surf_interact).CStr());
    WriteLine(out, String::Format("SurfBehavior: %d", surf_behavior));
    WriteLine(out, (String("Friction: ") + GeneralText(friction, 6)).CStr());
    WriteLine(out, (String("SmallSliding: ") + BoolText(small_sliding)).CStr());
    WriteLine(out, (String("Tied: ") + BoolText(tied)).CStr());
    WriteLine(out, (String("Adjust: ") + GeneralText(adjust, 6)).CStr());
    WriteLine(out, (String("Nlgeom: ") + BoolText(nlgeom)).CStr());
    WriteLine(out, (String("IncludeFront: ") + BoolText(include_front)).CStr());
    WriteLine(out, (String("IncludeNormals: ") + BoolText(include_normals)).CStr());
    WriteLine(out, ")");
}

} // namespace ZTools
