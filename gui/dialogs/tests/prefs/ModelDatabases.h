#pragma once
// Small model databases for the tests of the windows that read a series of
// them: each names an ABAQUS deck of one brick, and the warnings logged
// while they are read are kept.
#include "base/Logger.h"
#include "records/AnalysisMeta.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ModelDatabases {

// One brick element: enough for a model display.
inline const char* const kCubeDeck = "*NODE\n"
                                     "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                                     "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                                     "*ELEMENT, TYPE=C3D8, ELSET=CUBE\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                     "*SOLID SECTION, ELSET=CUBE, MATERIAL=STEEL\n"
                                     "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n";

/// Writes a file, making its directory.
inline void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

/// A model database that names its mesh file, read by the solver of the code.
inline void WriteDatabase(const std::string& path, const std::string& meshFile, int solverCode = 4)
{
    ZTools::AnalysisMeta meta;
    meta.analysisType = solverCode;
    meta.meshFile = ZTools::String(meshFile.c_str());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    meta.Write(out);
}

/// Keeps the warnings logged while it is a handler of the logger.
class WarningLog : public ZTools::LogHandler {
public:
    WarningLog() : LogHandler(ZTools::LogWarning) {}
    void Handle(const ZTools::LogRecord& record) override
    {
        if (record.level >= ZTools::LogWarning)
            lines.push_back(record.message.CStr());
    }
    void Close() override {}
    void Write(const ZTools::String&) override {}
    /// Whether a kept line holds the text.
    bool Has(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace ModelDatabases
