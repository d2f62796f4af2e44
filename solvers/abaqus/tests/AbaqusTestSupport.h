#pragma once
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "base/tests/TestFiles.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

/// Changes the working directory while it lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};

} // namespace AbaqusTest
