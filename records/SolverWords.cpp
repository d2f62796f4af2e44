#include "records/SolverWords.h"

#include <cstring>

namespace ZTools {

namespace {

struct SolverWordEntry {
    int code;
    const char* word;
};

const SolverWordEntry kSolverWords[] = {
    {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "TARMEK"},
};

} // namespace

const char* SolverWord(int code)
{
    for (const SolverWordEntry& entry : kSolverWords) {
        if (entry.code == code)
            return entry.word;
    }
    return nullptr;
}

int SolverCodeOfWord(const char* word)
{
    for (const SolverWordEntry& entry : kSolverWords) {
        if (std::strcmp(entry.word, word) == 0)
            return entry.code;
    }
    return 0;
}

} // namespace ZTools
