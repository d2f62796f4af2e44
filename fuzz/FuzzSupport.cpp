#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace {

// The process's private directory, removed with what the readers left in it
// when the process ends normally, so that replaying the corpora in every test
// run leaves nothing behind in the temporary directory.
struct ScratchDirectory {
    std::string path;

    ScratchDirectory()
    {
        const char* base = std::getenv("TMPDIR");
        path = std::string(base && *base ? base : "/tmp") + "/zorva_fuzz_XXXXXX";
        if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

std::string InputDirectory()
{
    static const ScratchDirectory directory;
    return directory.path;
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
