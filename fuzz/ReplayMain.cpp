// Replays a fuzz target's corpus: every file of the directory, once each.
// Usage: fuzz_replay <target> <corpus directory>
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <vector>

namespace ZTools::Fuzz {
// Declared here because the shared header leaves it out; the signature has to stay the same as the
// definition in FuzzSupport.cpp.
std::map<std::string, Entry>& Registry();
}

int main(int argc, char** argv)
{
    auto& registry = ZTools::Fuzz::Registry();
    // The argument count is tested first, so argv[1] is looked up only when it was given.
    if (argc != 3 || !registry.count(argv[1])) {
        std::cerr << "usage: fuzz_replay <target> <corpus directory>; targets:";
        for (const auto& [name, entry] : registry) std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(argv[2]))
        if (item.is_regular_file()) files.push_back(item.path());
    // Directory iteration has no specified order; sorting replays the inputs in the same sequence
    // each run.
    std::sort(files.begin(), files.end());
    // An empty corpus counts as a failure, so a run that tested nothing cannot pass.
    if (files.empty()) {
        std::cerr << "no corpus files in " << argv[2] << '\n';
        return 1;
    }
    const ZTools::Fuzz::Entry entry = registry[argv[1]];
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << argv[1] << ": " << files.size() << " inputs replayed\n";
    return 0;
}
