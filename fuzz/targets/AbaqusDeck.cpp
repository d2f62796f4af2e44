#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusSurfToVol.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace ZTools;

namespace {

// The text after a line "@@include" becomes the file "include.inp" beside
// the deck, so that *INCLUDE can find a file of the input.
std::string SplitInclude(const std::string& text)
{
    const std::string marker = "\n@@include\n";
    const std::size_t at = text.find(marker);
    std::ofstream include(Fuzz::InputDirectory() + "/include.inp", std::ios::binary | std::ios::trunc);
    if (at == std::string::npos)
        return text;
    include << text.substr(at + marker.size());
    return text.substr(0, at + 1);
}

// Whether the read read the model; false too when it stopped with one of the
// readers' own errors.
template <class Read>
bool ReadWithoutFault(Read read, FemModel& model)
{
    try {
        return read(model);
    } catch (const AbaqusFileStack::FileOpenError&) {
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const ReservedMap::Ambiguous&) {
    } catch (const AbaqusDeckTranslator::Refusal&) {
    }
    return false;
}

template <class Read>
void ReadAndWrite(Read read)
{
    FemModel model;
    if (!ReadWithoutFault(read, model))
        return;
    std::ostringstream out;
    WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2);
    // The program's own step parts: contour integrals, contact output and
    // nonlinear geometry, and a crack-face-traction step after the deck's.
    AbaqusOutOptions own;
    own.contour_integral = true;
    own.cface_contact = true;
    own.crack_contact.nlgeom = true;
    own.contour_integral_types = 2 | 4 | 8 | 16;
    model.attrs.SetStringList("ct_nodes", List<String>({"F1"}));
    model.attrs.SetTrivexList("ct_qvec", List<Trivex>({Trivex(0, 1, 0)}));
    FemModel::AttrTable& traction = model.AddLoadStep().attrs.Ensure();
    traction.SetString("CFT_new_load_step", "yes");
    traction.SetString("CFT_temp_source", "CONSTANT");
    traction.SetFloat("CFT_constant_temp", 20.0);
    traction.SetInt("CFT_allow_therm_expan", 0);
    std::ostringstream second;
    WriteAbaqusDeck(second, model, own, 1);
}

// A load-step read that can be made the full read's, once made so, writes
// the deck the full read writes: a merged save takes such a model instead of
// reading the deck again.
void CompareWholeDeckRead(const String& path)
{
    FemModel steps;
    ToWholeDeck toWholeDeck;
    const auto readSteps = [&](FemModel& model) { return TranslateAbaqusLoadStepDeck(model, path, &toWholeDeck); };
    if (!ReadWithoutFault(readSteps, steps) || !toWholeDeck)
        return;
    FemModel full;
    if (!TranslateAbaqusDeck(full, path, 4, 0))
        std::abort();
    toWholeDeck(steps);
    std::ostringstream mended;
    std::ostringstream read;
    WriteAbaqusDeck(mended, steps, AbaqusOutOptions(), 2);
    WriteAbaqusDeck(read, full, AbaqusOutOptions(), 2);
    if (mended.str() != read.str())
        std::abort();
}

} // namespace

// An ABAQUS input deck read by each entry point, and what reads written back.
ZORVA_FUZZ_TARGET(AbaqusDeck)
{
    const std::string deck = SplitInclude(Fuzz::Text(data, size));
    const String path(Fuzz::WriteInputFile(reinterpret_cast<const std::uint8_t*>(deck.data()), deck.size(), ".inp").c_str());
    ReadAndWrite([&](FemModel& model) { return TranslateAbaqusDeck(model, path, 0, 0); });
    ReadAndWrite([&](FemModel& model) { return TranslateAbaqusLoadStepDeck(model, path); });
    ReadAndWrite([&](FemModel& model) { return ReadAbaqusMesh(model, path); });
    CompareWholeDeckRead(path);
    // The node and element blocks cut into small parts read side by side.
    ReadAndWrite([&](FemModel& model) {
        AbaqusFileStack stack;
        stack.Push(path);
        AbaqusDeckTranslator translator(model, stack, 0);
        translator.partLimits.minLines = 1;
        translator.partLimits.probeBytes = 64;
        translator.partLimits.windowBytes = 512;
        translator.partLimits.partBytes = 48;
        translator.partLimits.parts = 3;
        return translator.ReadDeck(0);
    });
    List<String> names;
    List<String> interactions;
    try {
        ScanAbaqusDeck(names, interactions, path);
    } catch (const AbaqusFileStack::FileOpenError&) {
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const ReservedMap::Ambiguous&) {
    }
    return 0;
}
