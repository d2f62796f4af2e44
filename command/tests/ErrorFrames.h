#pragma once
#include <string>
#include <vector>

/// The framed report that ends a run: the lines between two rules of 77 "="
/// and an empty line after them.
inline std::string ErrorFrame(const std::vector<std::string>& lines)
{
    const std::string rule(77, '=');
    std::string frame = rule + "\n";
    for (const std::string& line : lines)
        frame += line + "\n";
    return frame + rule + "\n\n";
}

/// The text as a regular expression that matches it literally.
inline std::string MatchLiterally(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (std::string("\\()[]{}.*+?^$|").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}
