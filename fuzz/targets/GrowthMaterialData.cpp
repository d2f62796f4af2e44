#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/MaterialData.h"
#include "records/GrowthModelErrors.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// A keyword material data file imported as the growth-rate model dialog opens
// it, and the model written again.
ZORVA_FUZZ_TARGET(GrowthMaterialData)
{
    static const bool installed = (InstallGrowthModels(), true);
    (void)installed;
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) {
        CrackGrowthRate::ModelList models;
        models.Append(std::make_unique<CrackGrowthRate>());
        ImportMaterialDataFile(*models[0], in);
        // A run of data lines that stored no set leaves a model the writer refuses.
        try {
            std::ostringstream out;
            CrackGrowthRate::WriteList(models, out, "");
        } catch (const GrowthModel::GrowthModelError&) {
        }
    });
    return 0;
}
