/*
 * Picks file names out of a keyword-driven model database by stepping a line iterator forward.
 * Both readers start at the current line and never go back, so the order in which they share one
 * iterator matters.
 */
#include "base/ModelFileRefs.h"

#include <cstdlib>
#include <cstring>

namespace ZTools {

namespace {

bool IsModelFileKeyword(FileIterator& input, const char* keyword)
{
    return input.Peek() > 0 && std::strcmp(input.Field(0), keyword) == 0;
}

String ModelFileLineJoined(FileIterator& input)
{
    String joined;
    for (int i = 0; i < input.Peek(); ++i) {
        if (i > 0)
            joined += " ";
        joined += input.Field(i);
    }
    return joined;
}

} // namespace

void ReadModelFileNames(FileIterator& input, String& meshFile, String& resultsFile, String& globalFile)
{
    for (; input.More(); input.Next()) {
        if (IsModelFileKeyword(input, "MESH_FILE:")) {
            meshFile = input.RestOfLine();
        } else if (IsModelFileKeyword(input, "RSLT_FILE:")) {
            // A keyword without a name clears any earlier value.
            resultsFile = input.Peek() < 2 ? String() : input.RestOfLine();
        } else if (IsModelFileKeyword(input, "GLOBAL_FILE:")) {
            globalFile = input.RestOfLine();
            // Names passed in by the caller count as known too. If either is still empty, the scan
            // goes on.
            if (std::strlen(meshFile) > 0 && std::strlen(resultsFile) > 0)
                return;
        } else if (input.Peek() == 1 && std::strcmp(input.Field(0), ")") == 0) {
            return;
        }
    }
}

void ReadExtraModelFiles(FileIterator& input, List<FileName>& files)
{
    files.Clear();
    for (; input.More(); input.Next()) {
        if (!IsModelFileKeyword(input, "EXTRA_MODEL_FILES:"))
            continue;
        // A later block replaces the names of an earlier one.
        files.Clear();
        const int count = input.Peek() > 1 ? std::atoi(input.Field(1)) : 0;
        for (int i = 0; i < count; ++i) {
            input.Next();
            if (!input.More())
                break;
            // A blank line uses up one of the count but adds no name.
            if (input.Peek() > 0)
                files.Append(FileName(ModelFileLineJoined(input)));
        }
    }
}

} // namespace ZTools
