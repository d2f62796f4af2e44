#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/rates/FullRateModels.h"
#include "growth/rates/TimeRateModels.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

namespace {

// Writes a model read from the text again, so that the writer sees what the reader accepted.
template <class Model>
void WriteBack(const Model& model)
{
    std::ostringstream out;
    model.Write(out);
}

} // namespace

// The keyword blocks of the fixed-parameter and full-rate growth models, each
// reader run over the whole text; the time models read from the first line.
ZORVA_FUZZ_TARGET(RateModelBlocks)
{
    const std::string text = Fuzz::Text(data, size);
    const Units units;
    ReadLines(text, [&](FileIterator& in) { WriteBack(*ParisModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*SxAccParisModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*BilinearParisModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*SigmoidalModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*SinhModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*TableModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*Closure::Read(in)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*WalkerEquation::Read(in)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*ModHartmanSchijveModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) { WriteBack(*RTableModel::Read(in, units)); });
    ReadLines(text, [&](FileIterator& in) {
        in.Next();
        WriteBack(*PowerLawTimeModel::Read(in, units, 0));
    });
    ReadLines(text, [&](FileIterator& in) {
        in.Next();
        WriteBack(*TerachiTimeModel::Read(in, units, 0));
    });
    ReadLines(text, [&](FileIterator& in) {
        in.Next();
        WriteBack(*CometTimeModel::Read(in, units, 0));
    });
    ReadLines(text, [&](FileIterator& in) {
        in.Next();
        WriteBack(*TimeTableModel::Read(in, units, 0));
    });
    return 0;
}
