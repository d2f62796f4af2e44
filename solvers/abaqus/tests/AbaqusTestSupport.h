#pragma once
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "base/tests/TestFiles.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace AbaqusTest {

/// Whether a captured message holds the text.
inline bool Logged(const LogCapture& log, const std::string& text)
{
    for (const std::string& message : log.messages) {
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

/// All captured messages, one per line, for failure output.
inline std::string AllLogged(const LogCapture& log)
{
    std::string all;
    for (const std::string& message : log.messages)
        all += message + "\n";
    return all;
}

/// The deck the writer makes of the model.
inline std::string WrittenDeck(ZTools::FemModel& model, int mode, int elemOrder = 2, bool contourIntegral = false)
{
    ZTools::AbaqusOutOptions options;
    options.elem_order = elemOrder;
    options.contour_integral = contourIntegral;
    std::ostringstream out;
    EXPECT_TRUE(ZTools::WriteAbaqusDeck(out, model, options, mode));
    return out.str();
}

/// The lines of a text.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

/// The lines after the first line equal to header, up to the next keyword line.
inline std::vector<std::string> BlockAfter(const std::string& deck, const std::string& header)
{
    std::vector<std::string> block;
    bool inside = false;
    for (const std::string& line : Lines(deck)) {
        if (inside && !line.empty() && line[0] == '*')
            break;
        if (inside)
            block.push_back(line);
        if (line == header)
            inside = true;
    }
    return block;
}

/// Index of the first line equal to text, or -1.
inline int LineIndex(const std::vector<std::string>& lines, const std::string& text)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

/// count lines from the first line equal to start on (fewer at the end; none without it).
inline std::vector<std::string> LinesFrom(const std::string& deck, const std::string& start, std::size_t count)
{
    const std::vector<std::string> all = Lines(deck);
    const int at = LineIndex(all, start);
    if (at < 0)
        return {};
    const std::size_t first = static_cast<std::size_t>(at);
    return std::vector<std::string>(all.begin() + first, all.begin() + std::min(all.size(), first + count));
}

/// Number of occurrences of what in the text.
inline int Occurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

/// The texts of a list, for comparisons.
inline std::vector<std::string> Strings(const ZTools::List<ZTools::String>& texts)
{
    std::vector<std::string> out;
    for (int i = 0; i < texts.Count(); ++i)
        out.push_back(texts[i].CStr());
    return out;
}

/// The two points agree to 1e-12 in each component.
inline void ExpectNear(const ZTools::Trivex& actual, const ZTools::Trivex& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

/// The ids first to last.
inline ZTools::List<int> IdRange(int first, int last)
{
    ZTools::List<int> ids;
    for (int id = first; id <= last; ++id)
        ids.Append(id);
    return ids;
}

// Runs the program with the test's stand-in solver modules on the Python path;
// the exit status, or -1 when it could not start.
inline int RunProgram(std::vector<std::string> arguments)
{
    std::vector<std::string> environment = {std::string("PYTHONPATH=") + ZORVA3D_TEST_DATA,
                                            "PYTHONDONTWRITEBYTECODE=1"};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("PYTHONPATH=", 0) != 0)
            environment.push_back(*variable);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace AbaqusTest
