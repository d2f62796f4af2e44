#pragma once
#include <sstream>
#include <string>
#include <vector>

namespace ZCoreTest {

/// The lines of a written text, without their line ends.
inline std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace ZCoreTest
