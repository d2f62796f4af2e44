/*
 * Reads the same input once per criterion format and checks that the reader reports values only
 * for keywords the format lists. The reader hands its findings back through the two callbacks of
 * the target.
 */
#include "fuzz/FuzzTarget.h"

#include "gui/dialogs/fretting/CriterionParamFile.h"

#include <sstream>

using namespace ZTools;

namespace {

// The four shared keywords come first, so they hold indexes 0 to 3 in every format and the
// criterion's own constants start at 4.
CriterionFileFormat Format(const char* section, std::initializer_list<const char*> constants)
{
    CriterionFileFormat format;
    format.section = String(section);
    for (const char* keyword : {"a:", "b:", "c:", "d:"})
        format.keywords.Append(String(keyword));
    for (const char* keyword : constants)
        format.keywords.Append(String(keyword));
    return format;
}

} // namespace

ZORVA_FUZZ_TARGET(CriterionParamFile)
{
    static const CriterionFileFormat formats[] = {
        Format("FRETTING_MSWT_PARAMS", {"elastic_modulus:", "sigma_f_prime:", "epsilon_f_prime:", "b_prime:",
                                        "c_prime:", "tau_delta_thresh:", "tau_delta_C:", "tau_delta_m:",
                                        "tau_delta_n:"}),
        Format("FRETTING_TCRIT_PARAMS", {"shear_modulus:", "m_exponent:"}),
        Format("FRETTING_RUIZ_CHEN_PARAMS", {}),
    };
    for (const CriterionFileFormat& format : formats) {
        std::istringstream stream(Fuzz::Text(data, size));
        // Sized for the longest format: 4 shared keywords plus 9 constants make 13.
        double values[13] = {};
        int terms = 0;
        CriterionParamTarget target;
        target.setTerms = [&](int value) { terms = value; };
        target.setValue = [&](int keyword, double value) {
            // The bound is the current format's own count, so index 6 passes for the first format
            // but traps for the second, which has six keywords.
            if (keyword < 0 || keyword >= format.keywords.Count())
                __builtin_trap();
            values[keyword] = value;
        };
        ReadCriterionParams(stream, format, target);
    }
    return 0;
}
