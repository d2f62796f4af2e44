#include "fuzz/FuzzTarget.h"

#include "base/TextCatalog.h"

#include <string>

// A UI-text catalogue (.mo) as the program loads it, then a lookup through it.
ZORVA_FUZZ_TARGET(TextCatalogMo)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".mo");
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (catalog.Load(path.substr(0, path.size() - 3).c_str())) (void)catalog.TranslateC("Error reading %s");
    return 0;
}
