/*
 * Copies, resets and checks the ANSYS run options, and reads and writes two text sections: the
 * contact parameters and the initial strain files. Both readers call OpenSection to reach and test
 * the version line, then fetch lines with NextSectionLine until ")". A wrong version or an unknown
 * keyword is logged and ends the read with the earlier fields already set, whereas input that ends
 * too soon throws. The fields are set in place, so an exception also leaves a partly read record.
 */
#include "records/AnsysOutOptions.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <ostream>

namespace ZTools {

std::unique_ptr<AnalysisOptions> AnsysOutOptions::Clone() const
{
    return std::make_unique<AnsysOutOptions>(*this);
}

// Complements AnalysisOptions::SetDefaults, which resets only the common members. That one is not
// virtual, so a call through an AnalysisOptions reference runs the base version and leaves the
// ANSYS members alone.
void AnsysOutOptions::SetDefaults()
{
    // A fresh record supplies the defaults; the base part is put back so that
    // only the ANSYS members change.
    const AnalysisOptions common = *this;
    *this = AnsysOutOptions();
    // The cast limits the assignment to the base part, so the ANSYS members keep the defaults just
    // given to them.
    static_cast<AnalysisOptions&>(*this) = common;
}

bool AnsysOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    // A deck or database that cannot be written ends the check here, before the global model is
    // looked at or forgotten.
    return CheckWritableRunFiles(fileName, ".cdb", reporter) && CheckGlobalModelAndTractions(reporter);
}

namespace {

// Stands on the version line of a section whether the iterator stood on its
// name line or on the line before it; true when it is version 1.
bool OpenSection(FileIterator& in, const char* name)
{
    in.Next();
    // Only an iterator that began before the name line finds the name here and takes the extra
    // step; one that began on it is already at the opening line.
    if (in.More() && in.Field(0) == name)
        in.Next();
    in.Next();   // past the opening line, whatever it holds
    if (!in.More())
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber());
    // The field count is tested first, so a version line without a number yields false, and thus a
    // warning from the caller, before Field(1) is asked for.
    return in.Peek() >= 2 && in.Field(0) == "VERSION:" && LeadingInt(in.Field(1)) == 1;
}

// The next line of a section; the end of the input inside it is an error.
void NextSectionLine(FileIterator& in)
{
    in.Next();
    if (!in.More())
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber());
}

const char* BoolWord(bool value)
{
    return value ? "TRUE" : "FALSE";
}

} // namespace

void AnsysContactOpts::ReadCfcParams(FileIterator& in)
{
    if (!OpenSection(in, "ANSYS_CFC_PARAMS")) {
        FemWarning("Error in ANSYS_CFC_PARAMS");
        return;
    }
    // Ties a keyword to the integer member it sets, so that a further integer item needs only a
    // table row here and a line in WriteCfcParams.
    struct IntKeyword {
        const char* keyword;
        int AnsysContactOpts::*field;
    };
    static const IntKeyword kInts[] = {
        {"AsTarget:", &AnsysContactOpts::as_target},   {"MatId:", &AnsysContactOpts::mat_id},
        {"RealId:", &AnsysContactOpts::real_id},       {"Et170Id:", &AnsysContactOpts::et170_id},
        {"Et174Id:", &AnsysContactOpts::et174_id},     {"KeyOpt_2:", &AnsysContactOpts::keyopt_2},
        {"KeyOpt_5:", &AnsysContactOpts::keyopt_5},    {"KeyOpt_8:", &AnsysContactOpts::keyopt_8},
        {"KeyOpt_9:", &AnsysContactOpts::keyopt_9},    {"KeyOpt_10:", &AnsysContactOpts::keyopt_10},
        {"KeyOpt_12:", &AnsysContactOpts::keyopt_12},
    };
    for (;;) {
        NextSectionLine(in);
        const String keyword = in.Field(0);
        if (keyword == ")")
            return;
        if (keyword == "SymmetricPair:") {
            // Case does not matter, but TRUE is the only word that sets the flag: "true" gives
            // true, while "yes" and "1" give false.
            symmetric_pair = in.Field(1).Upper() == "TRUE";
        } else if (keyword == "AddFrontNodes:") {
            add_front_nodes = in.Field(1).Upper() == "TRUE";
        } else if (keyword == "Mu:") {
            mu = LeadingDouble(in.Field(1));
        } else if (keyword == "RealMod_3:") {
            real_mod_3 = LeadingDouble(in.Field(1));
        } else if (keyword == "RealMod_4:") {
            real_mod_4 = LeadingDouble(in.Field(1));
        } else {
            const IntKeyword* known = nullptr;
            for (const IntKeyword& entry : kInts) {
                if (keyword == entry.keyword)
                    known = &entry;
            }
            if (!known) {
                // The iterator stays on the unknown line, not on the section's ")", so the rest of
                // the section is still ahead of it when the caller goes on.
                FemWarning("Error in ANSYS_CFC_PARAMS");
                return;
            }
            // Applies the row's member pointer to this record: "MatId: 7" finds the mat_id row and
            // stores 7 there.
            this->*(known->field) = LeadingInt(in.Field(1));
        }
    }
}

// Each keyword written must be known to ReadCfcParams, which stops at the first one it does not
// recognise. The order of the items is free, but the version has to come first.
void AnsysContactOpts::WriteCfcParams(std::ostream& out) const
{
    out << "ANSYS_CFC_PARAMS\n(\nVERSION: 1\n";
    out << "SymmetricPair: " << BoolWord(symmetric_pair) << "\n";
    out << "AsTarget: " << as_target << "\n";
    out << "AddFrontNodes: " << BoolWord(add_front_nodes) << "\n";
    out << "MatId: " << mat_id << "\n";
    out << "Mu: " << GeneralText(mu, 6) << "\n";
    out << "RealId: " << real_id << "\n";
    out << "RealMod_3: " << GeneralText(real_mod_3, 6) << "\n";
    out << "RealMod_4: " << GeneralText(real_mod_4, 6) << "\n";
    out << "Et170Id: " << et170_id << "\n";
    out << "Et174Id: " << et174_id << "\n";
    out << "KeyOpt_2: " << keyopt_2 << "\n";
    out << "KeyOpt_5: " << keyopt_5 << "\n";
    out << "KeyOpt_8: " << keyopt_8 << "\n";
    out << "KeyOpt_9: " << keyopt_9 << "\n";
    out << "KeyOpt_10: " << keyopt_10 << "\n";
    out << "KeyOpt_12: " << keyopt_12 << "\n";
    out << ")\n";
}

void AnsysInitialStrainFiles::Read(FileIterator& in)
{
    if (!OpenSection(in, "ANSYS_INITIAL_STRAIN")) {
        FemWarning("Error in ANSYS_INITIAL_STRAIN");
        return;
    }
    for (;;) {
        NextSectionLine(in);
        const String keyword = in.Field(0);
        if (keyword == ")")
            return;
        String* field = keyword == "xyz_file:"        ? &xyz_file
                        : keyword == "strain_file:"   ? &strain_file
                        : keyword == "xyz_format:"    ? &xyz_format
                        : keyword == "strain_format:" ? &strain_format
                                                      : nullptr;
        // A known keyword without a value is treated like an unknown one: the read stops and that
        // field keeps its earlier value.
        if (!field || in.Peek() < 2) {
            FemWarning("Error in ANSYS_INITIAL_STRAIN");
            return;
        }
        *field = in.Field(1);
    }
}

void AnsysInitialStrainFiles::Write(std::ostream& out) const
{
    out << "ANSYS_INITIAL_STRAIN\n(\nVERSION: 1\n";
    // Only the file name is stored, without its directory: "runs/a/pts.txt" is written as
    // "pts.txt". Read does not put a directory back, so whoever opens the file has to know where
    // it lies.
    out << "xyz_file: " << xyz_file.PathFileName().CStr() << "\n";
    out << "strain_file: " << strain_file.PathFileName().CStr() << "\n";
    out << "xyz_format: " << xyz_format.CStr() << "\n";
    out << "strain_format: " << strain_format.CStr() << "\n";
    out << ")\n";
}

} // namespace ZTools
