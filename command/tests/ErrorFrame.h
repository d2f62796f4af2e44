#pragma once
#include <string>
#include <vector>

/// The framed report that ends a run: the lines between two rules of 77 "=",
/// followed by an empty line.
inline std::string ErrorFrame(const std::vector<std::string>& lines)
{
    const std::string rule(77, '=');
    std::string frame = rule + "\n";
    for (const std::string& line : lines)
        frame += line + "\n";
    return frame + rule + "\n\n";
}
