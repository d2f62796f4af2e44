#include "fuzz/FuzzTarget.h"

#include "base/SettingsRegistry.h"

#include <sstream>

// The settings file as the program opens it: parsed from its path, then read
// back and written again.
ZORVA_FUZZ_TARGET(SettingsFile)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".ini");
    ZTools::SettingsRegistry settings;
    if (settings.Parse(path.c_str())) {
        (void)settings.ReadString("a", "b", "");
        (void)settings.ReadInt("a", "b", 0);
        (void)settings.ReadBool("a", "b", false);
        std::ostringstream out;
        settings.Write(out);
    }
    return 0;
}
