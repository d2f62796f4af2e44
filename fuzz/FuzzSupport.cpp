#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace ZTools::Fuzz {

std::map<std::string, Entry>& Registry()
{
    static std::map<std::string, Entry> targets;
    return targets;
}

Registration::Registration(const char* name, Entry entry)
{
    Registry()[name] = entry;
}

std::string InputDirectory()
{
    static const std::string directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorva_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return directory;
}

std::string WriteInputFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const std::string path = InputDirectory() + "/input" + extension;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::abort();
    return path;
}

} // namespace ZTools::Fuzz
