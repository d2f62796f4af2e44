#pragma once
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace AbaqusTest {

/// Eight nodes of one brick, the node sets LEFT (1 to 4) and HOT (5, 6).
inline const char* const BrickModel = "*Heading\nbrick\n"
                                      "*Node\n"
                                      "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                                      "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
                                      "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                      "*Nset, nset=LEFT\n1, 2, 3, 4\n"
                                      "*Nset, nset=HOT\n5, 6\n";

/// The lines of a text.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// The lines after the first line equal to `from` (from the start when
/// empty) up to, not including, the first later line equal to `to`.
inline std::vector<std::string> Between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::vector<std::string> lines = SplitLines(text);
    auto begin = from.empty() ? lines.begin() : std::find(lines.begin(), lines.end(), from);
    if (begin == lines.end())
        return {};
    if (!from.empty())
        ++begin;
    return std::vector<std::string>(begin, std::find(begin, lines.end(), to));
}

/// Number of lines equal to the line.
inline int CountLines(const std::string& text, const std::string& line)
{
    const std::vector<std::string> lines = SplitLines(text);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

/// A deck read by the full translation, written back with `options`.
class StepDeck : public testing::Test {
protected:
    bool Read(const std::string& text, int mode = 0)
    {
        WriteTextFile(path(), text);
        return ZTools::TranslateAbaqusDeck(model, path().c_str(), mode, 0);
    }
    std::string Write(int mode = 2)
    {
        std::ostringstream out;
        EXPECT_TRUE(ZTools::WriteAbaqusDeck(out, model, options, mode));
        return out.str();
    }
    std::string path() const { return dir / "deck.inp"; }
    ZTools::FemModel::AttrTable& StepAttrs(int step) { return model.loadSteps[step].attrs.Ensure(); }
    /// The step's list attribute, empty when absent.
    std::vector<std::string> StepList(int step, const char* key)
    {
        std::vector<std::string> lines;
        const ZTools::FemModel::AttrTable* attrs = model.loadSteps[step].attrs.get();
        if (!attrs || !attrs->Has(key))
            return lines;
        const ZTools::List<ZTools::String>& list = attrs->GetStringList(key);
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i].CStr());
        return lines;
    }
    /// The conditions of a load step, in order.
    std::vector<const ZTools::FemModel::BoundCond*> Conditions(int step)
    {
        std::vector<const ZTools::FemModel::BoundCond*> conditions;
        const ZTools::FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i)
            conditions.push_back(&model.boundConds.Get(loadStep.bcIds[i]));
        return conditions;
    }

    TempDirectory dir;
    ZTools::FemModel model;
    ZTools::AbaqusOutOptions options;
    LogCapture log;
};

} // namespace AbaqusTest
