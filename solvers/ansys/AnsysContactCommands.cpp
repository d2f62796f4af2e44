/*
 * Puts out short runs of ANSYS commands for contact and tie blocks, each function writing to the
 * stream it is given and keeping no state of its own. ContactKeyOptions turns the options record
 * into number and value pairs, the form WriteContactElementTypes takes for its KEYOP lines. The
 * type, material and real-set numbers are the caller's, which must pass the same ones to the calls
 * that belong together.
 */
#include "solvers/ansys/AnsysContactCommands.h"

#include "base/NumberText.h"

#include <ostream>

namespace ZTools {

namespace {

// The value is held as a double and cut to a whole number here: type 5 with the pair (2, 1.0)
// gives "KEYOP,5,2,1".
void WriteKeyOption(std::ostream& out, int typeId, const FemModel::IFPair& option)
{
    out << "KEYOP," << typeId << "," << option.first << "," << static_cast<int>(option.second) << " \n";
}

} // namespace

void WriteSurfaceElements(std::ostream& out, int typeId, const String& prefix)
{
    out << "TYPE," << typeId << " \n";
    out << "ESLN,S,0 \n";
    out << "ESURF \n";
    if (!prefix.IsEmpty()) {
        // ESEL,S starts a new selection, so the component takes in the elements of this type
        // whenever they were made, and the selection stays narrowed to them after the call.
        out << "ESEL,S,TYPE,," << typeId << " \n";
        out << "CM," << prefix.CStr() << "_E,ELEM \n";
    }
    out.flush();
}

void WriteContactElementTypes(std::ostream& out, int targetTypeId, int contactTypeId,
                              const List<FemModel::IFPair>& targetOptions,
                              const List<FemModel::IFPair>& contactOptions)
{
    out << "ET," << targetTypeId << ",170 \n";
    out << "ET," << contactTypeId << ",174 \n";
    for (const FemModel::IFPair& option : targetOptions) {
        if (option.first > 6 || (option.first == 2 && option.second > 1))
            continue;
        WriteKeyOption(out, targetTypeId, option);
    }
    for (const FemModel::IFPair& option : contactOptions)
        WriteKeyOption(out, contactTypeId, option);
    out.flush();
}

void WriteFrictionMaterial(std::ostream& out, int materialId, double mu)
{
    out << "MP,MU," << materialId << "," << FixedText(mu, 6).CStr() << " \n";
    out << "MAT," << materialId << " \n" << std::flush;
}

void WriteContactRealModifications(std::ostream& out, int realId, double constant3, double constant4)
{
    out << "RMODIF," << realId << ",3," << FixedText(constant3, 6).CStr() << " \n";
    out << "RMODIF," << realId << ",4," << FixedText(constant4, 6).CStr() << " \n";
    out << "RMODIF," << realId << ",7, \n";
    out << "RMODIF," << realId << ",8, \n" << std::flush;
}

void WriteContactRealSet(std::ostream& out, int realId)
{
    out << "R," << realId << " \n";
    out << "REAL," << realId << " \n";
    out << "RMORE, \n";
    out << "RMORE,,0 \n";
    out << "RMORE,0 \n" << std::flush;
}

List<FemModel::IFPair> ContactKeyOptions(const AnsysContactOpts& contact)
{
    const Pair<int, int> options[] = {{2, contact.keyopt_2}, {5, contact.keyopt_5},   {8, contact.keyopt_8},
                                      {9, contact.keyopt_9}, {10, contact.keyopt_10}, {12, contact.keyopt_12}};
    List<FemModel::IFPair> pairs;
    for (const Pair<int, int>& option : options) {
        // With keyopt_5 = 1, keyopt_10 = 2 and the others 0, the list is (5,1), (10,2).
        if (option.second != 0)
            pairs.Append(FemModel::IFPair{option.first, static_cast<double>(option.second)});
    }
    return pairs;
}

} // namespace ZTools
