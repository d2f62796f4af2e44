/*
 * Turns numeric error codes into the text a user reads. RegisterCoreMessages has to run first: it
 * puts each built-in format through the text catalogue and stores it under its code in one shared
 * table. Format then looks the code up and places the detail with its own small scanner instead of
 * printf, and Describe adds the detail below when TakesDetail finds no place for it. Format and
 * TakesDetail must read percent signs alike, or a detail would be shown twice or lost.
 */
#include "solvers/wrappers/ErrorMessageTable.h"

#include "base/TextCatalog.h"

namespace ZCore {

namespace {

struct CoreMessage {
    // Codes must be unique, since Add lets a later entry replace an earlier one. Gaps are allowed:
    // 204 has no entry here, so unless it is added elsewhere Format reports it as unknown.
    int code;
    // The untranslated text, which is also what TranslateC is asked for. It should hold at most
    // one %s, because Format fills only the first.
    const char* format;
};

// The core's error codes and their message formats.
const CoreMessage kCoreMessages[] = {
    {101, "Cannot open file (%s)"},
    {102, "Cannot execute program file (%s)"},
    {103, "Cannot set directory path (%s)"},
    {104, "Unrecognized file type (%s)"},
    {105, "Unrecognized analysis flag (%s)"},
    {106, "Unrecognized connection type (%s)"},
    {107, "Unrecognized constraint type (%s)"},
    {108, "Unrecognized contact type (%s)"},
    {109, "Unrecognized element series type (%s)"},
    {110, "Unrecognized fretting nucleation model (%s)"},
    {111, "Unrecognized fretting nucleation averaging (%s)"},
    {112, "Unrecognized subvolume extraction shape (%s)"},
    {113, "Invalid fretting results (%s)"},
    {114, "Unrecognized crack-front element type (%s)"},
    {115, "Unrecognized include file flag (%s)"},
    {116, "Unrecognized state mapping flags (%s)"},
    {117, "Unrecognized volume meshing option (%s)"},
    {118, "Unrecognized crack type (%s)"},
    {119, "Unrecognized flaw type (%s)"},
    {120, "Unrecognized void type (%s)"},
    {121, "Unrecognized COD computation flag (%s)"},
    {122, "Unrecognized SIF extraction techique (%s)"},
    {123, "Unrecognized SIF computation flag (%s)"},
    {124, "Unrecognized SIF history computation flag (%s)"},
    {125, "Unrecognized smoothing option type (%s)"},
    {126, "Unrecognized solver type (%s)"},
    {127, "Unrecognized step information option (%s)"},
    {128, "Unrecognized Submodeler option (%s)"},
    {129, "Unrecognized symmetric surface type (%s)"},
    {130, "Unrecognized BC transfer flag (%s)"},
    {131, "Unrecognized User Extension flag (%s)"},
    {132, "Unrecognized write COD flag (%s)"},
    {133, "Unrecognized write fatigue data flag (%s)"},
    {134, "Unrecognized write sif flag (%s)"},
    {135, "Unrecognized write sif history flag (%s)"},
    {136, "Unrecognized length units type (%s)"},
    {137, "Unrecognized stress units type (%s)"},
    {138, "Unrecognized temperature units type (%s)"},
    {139, "Unrecognized DARWIN units type (%s)"},
    {140, "Error reading file (%s)"},
    {141, "Unsupported model type (%s)"},
    {142, "Unsupported results type (%s)"},
    {143, "Error filtering file (%s)"},
    {144, "No mesh data available for operation (%s)"},
    {145, "No displacement data available for operation"},
    {146, "No crack-face traction data available"},
    {147, "Problem with input FE mesh data"},
    {148, ".zdb file format error (%s)"},
    {149, ".zdb file version error (%s)"},
    {150, ".zdb file empty or invalid (%s)"},
    {151, "Cannot compute SIF's because there is no mesh data"},
    {152, "Cannot compute SIF's because there are no displacements"},
    {153, "M-Integral and VCCT cannot be computed because there is no template around the crack front"},
    {154, "Cannot compute SIF's because there is no crack front"},
    {155, "M-Integral cannot be computed as there are an odd number of elements around the crack front"},
    {156, "M-Integral cannot be computed as there are no materials defined"},
    {157, "M-Integral cannot be computed as there are no temperatures defined for the template nodes"},
    {158, "Error computing stress intensity factor"},
    {159, "No SUBMODEL_NODE_MAP in zdb file"},
    {160, "Cannot compute M-Integral and VCCT SIF's with tet-element template"},
    {161, "Cannot compute VCCT SIF's with brick-element template"},
    {162, "Cannot compute energy release rate because there is no mesh data"},
    {163, "Cannot compute energy release rate because there are no voltages"},
    {164, "Error computing J-integral"},
    {165, "An error occurred while inserting or growing a flaw"},
    {166, "Cannot insert a flaw into a retained mesh"},
    {167, "Invalid flaw description"},
    {168, "An error occurred during surface meshing"},
    {169, "An error occurred during volume meshing"},
    {170, "Maximum number of allowed elements exceeded"},
    {171, "Maximum number of volume meshing restarts exceeded"},
    {172, "Error adding pyramid element; try reducing Volume Octree Refinement Factor"},
    {173, "ANSYS/ABAQUS meshing not supported for finite volume flaws"},
    {174, "An error occurred while inserting the Volume Mesh"},
    {175, "Wrong number of parameters for this flaw type"},
    {176, "Invalid flaw type"},
    {177, "Invalid or incomplete rotation data"},
    {178, "Error computing the crack propagation data"},
    {179, "Error reading the crack propagation data"},
    {180, "Error fitting curve to crack front points"},
    {181, "No crack growth occurred"},
    {182, "Crack growth model error occurred."},
    {183, "Crack extension cannot be computed because K >= Kc"},
    {184, "An error occurred when evaluating a user defined python extension or angle"},
    {185, "An error occurred conforming the template to a surface; try a smaller template radius"},
    {186, "The flaw does not appear to be inside or intersect the input mesh"},
    {187, "The specified file flaw was not created as a symmetry flaw"},
    {188, "Cracks must have a template with a radius > 0"},
    {189, "No previous model available for state mapping"},
    {190, "No previous results available for state mapping"},
    {191, "An error occurred during state mapping"},
    {192, "No SIF data available for writing"},
    {193, "No COD data available for writing"},
    {194, "No elastic plastic J data available for writing"},
    {195, "No SIF history path data available for writing"},
    {196, "No electrostatic energy release data available for writing"},
    {197, "Bad crack face traction item index"},
    {198, "Bad contact type for this analysis code (%s)"},
    {199, "No fatigue life data available for writing"},
    {200, "No interactive GUI available"},
    {201, "Error running ANSYS"},
    {202, "Error running ABAQUS"},
    {203, "Error running NASTRAN"},
    {205, "No temperature data available for crack extension"},
    {206, "No temperature dependence data available in load schedule"},
    {207, "No yield stress data available for crack extension"},
    {208, "Not all data available for crack extension"},
    {209, "User extension python error"},
    {210, "Error writing file (%s)"},
    {211, "Unrecognized model dump section (%s)"},
    {212, "The solver command does not name the growth step's files (%s)"},
    {213, "No results of the open model's mesh (%s): run the analysis of the new mesh first"},
};

} // namespace

ErrorMessageTable& ErrorMessageTable::Instance()
{
    // Built on the first call, and C++ makes that happen once even if several threads arrive
    // together. Callers share the reference, so an entry added through it is seen by every later
    // lookup.
    static ErrorMessageTable table;
    return table;
}

void ErrorMessageTable::Add(int code, const ZTools::String& format)
{
    formats_.Set(code, format);
}

ZTools::String ErrorMessageTable::Format(int code, const ZTools::String& detail) const
{
    const ZTools::String* format = formats_.Find(code);
    // An unknown code still shows what is known: 999 with a.inp gives "Unknown exception code
    // (999) with detail (a.inp)".
    if (!format)
        return ZTools::String::FormatUnbounded("Unknown exception code (%d) with detail (%s)", code,
                                               detail.CStr());
    // The format takes the detail as its one argument: the first "%s" is
    // replaced and "%%" gives "%"; the detail itself is copied as it is, and
    // any other conversion in a registered text is kept literally rather than
    // handed to printf without an argument.
    ZTools::String message;
    // Set once the detail is in: the format "%s and %s" with a.inp gives "a.inp and %s".
    bool detailUsed = false;
    const char* text = format->CStr();
    // The look-ahead at text[i + 1] stays within the string, because it follows a test that
    // text[i] is a percent sign, so the next character is at worst the terminator.
    for (int i = 0; text[i] != '\0'; ++i) {
        // Traced for "100%% of %s" with a.inp: the doubled sign gives one percent sign, the %s
        // gives the name, and the result is "100% of a.inp". The detail goes into message, not
        // into the scanned text, so a %s in a file name is not expanded.
        if (text[i] == '%' && text[i + 1] == 's' && !detailUsed) {
            message += detail;
            detailUsed = true;
            ++i;
        } else if (text[i] == '%' && text[i + 1] == '%') {
            message += "%";
            // Skips the second sign, which in "%%s" would otherwise be taken with the s as a place
            // for the detail.
            ++i;
        } else {
            message += ZTools::String(text[i]);
        }
    }
    return message;
}

ZTools::String ErrorMessageTable::Describe(int code, const ZTools::String& detail) const
{
    ZTools::String message = Format(code, detail);
    // For an unknown code Format has already shown the detail, hence the Contains test. Code 165
    // with detail "face 12" gives the text of 165 and "face 12" on the next line; with 101 the
    // detail already stands inside the text and nothing is added.
    if (!detail.IsEmpty() && formats_.Contains(code) && !TakesDetail(code))
        message += "\n" + detail;
    return message;
}

ZTools::String ErrorMessageTable::Describe(const ZTools::ExceptBase& error) const
{
    // The table is asked first because Describe by code would call the error unknown and hide its
    // own text, as with code 0 from ThrowNotAvailable.
    return Contains(error.code) ? Describe(error.code, error.detail) : ZTools::String(error.what());
}

bool ErrorMessageTable::TakesDetail(int code) const
{
    const ZTools::String* format = formats_.Find(code);
    if (!format)
        return false;
    // "%%s" is a literal percent sign before an s, as Format reads it.
    const char* text = format->CStr();
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '%' && text[i + 1] == 's')
            return true;
        // Steps over both signs, so the s of "%%s" is not paired with the second one.
        if (text[i] == '%' && text[i + 1] == '%')
            ++i;
    }
    return false;
}

// Can be called again, since Add replaces entries. The catalogue is asked at this moment, so the
// stored texts stay as translated now until the next call. A translation has to keep its %s, or
// Describe moves the detail to a line below.
void ErrorMessageTable::RegisterCoreMessages()
{
    for (const CoreMessage& entry : kCoreMessages)
        Add(entry.code, ZTools::String(ZTools::TextCatalog::Instance().TranslateC(entry.format)));
}

} // namespace ZCore
