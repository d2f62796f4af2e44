#pragma once
// Writes test decks the way CDWRITE does: fixed-width node and element blocks.

#include "base/Trivex.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZTools::AnsysTest {

/// A real in Fortran form ew.dEe: "%w.dE" with an exponent of e digits.
inline std::string FortranReal(double value, int width = 21, int digits = 13, int exponentDigits = 3)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*E", digits, value);
    std::string mantissa(text);
    const std::size_t e = mantissa.find('E');
    const std::string sign = mantissa.substr(e + 1, 1);
    std::string exponent = mantissa.substr(e + 2);
    while (static_cast<int>(exponent.size()) < exponentDigits)
        exponent = "0" + exponent;
    std::string result = mantissa.substr(0, e) + "E" + sign + exponent;
    return std::string(static_cast<std::size_t>(width > static_cast<int>(result.size()) ? width - result.size() : 0),
                       ' ')
           + result;
}

inline std::string FortranInt(long long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, value);
    return text;
}

/// Nodes and element records of a test deck.
class DeckWriter {
public:
    /// A new node at the position; its id.
    int Node(const Trivex& position)
    {
        positions.push_back(position);
        return static_cast<int>(positions.size());
    }
    /// The node halfway between two nodes, made once per edge; the node
    /// itself for a collapsed edge.
    int Midside(int a, int b)
    {
        if (a == b)
            return a;
        const std::pair<int, int> key{a < b ? a : b, a < b ? b : a};
        auto found = midsides.find(key);
        if (found != midsides.end())
            return found->second;
        const Trivex& p = positions[a - 1];
        const Trivex& q = positions[b - 1];
        const int id = Node({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
        midsides[key] = id;
        return id;
    }
    /// The 20 nodes of a quadratic brick record from its 8 corners (repeated
    /// corners make the collapsed shapes, as ANSYS writes them).
    std::vector<int> Brick20(const std::vector<int>& corners)
    {
        static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        std::vector<int> nodes(corners);
        for (const auto& edge : edges)
            nodes.push_back(Midside(corners[edge[0]], corners[edge[1]]));
        return nodes;
    }
    /// The 10 nodes of a quadratic tetrahedron record from its 4 corners.
    std::vector<int> Tet10(const std::vector<int>& c)
    {
        return {c[0], c[1], c[2], c[3], Midside(c[0], c[1]), Midside(c[1], c[2]), Midside(c[2], c[0]),
                Midside(c[0], c[3]), Midside(c[1], c[3]), Midside(c[2], c[3])};
    }
    /// Appends an element record (form 19, i9 fields, 8 node ids on the first line).
    void Element(int id, int typeId, const std::vector<int>& nodes, int material = 1, int coordSys = 0)
    {
        const int header[11] = {material, typeId, 1, 1, coordSys, 0, 0, 0, static_cast<int>(nodes.size()), 0, id};
        std::string line;
        for (int value : header)
            line += FortranInt(value, 9);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i == 8) {
                elementLines += line + "\n";
                line.clear();
            }
            line += FortranInt(nodes[i], 9);
        }
        elementLines += line + "\n";
    }
    /// The NBLOCK of every node, CDWRITE style: trailing zero coordinates left out.
    std::string NodeBlock() const
    {
        std::string text = "NBLOCK,6,SOLID," + FortranInt(static_cast<long long>(positions.size()), 10) + ","
                           + FortranInt(static_cast<long long>(positions.size()), 10) + "\n(3i9,6e21.13e3)\n";
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const double values[3] = {positions[i].x, positions[i].y, positions[i].z};
            int last = 3;
            while (last > 0 && values[last - 1] == 0.0)
                --last;
            text += FortranInt(static_cast<long long>(i + 1), 9) + FortranInt(0, 9) + FortranInt(0, 9);
            for (int k = 0; k < last; ++k)
                text += FortranReal(values[k]);
            text += "\n";
        }
        return text + "N,R5.3,LOC,       -1,\n";
    }
    /// The EBLOCK of every element record.
    std::string ElementBlock() const
    {
        return "EBLOCK,19,SOLID,\n(19i9)\n" + elementLines + "       -1\n";
    }

    std::vector<Trivex> positions;

private:
    std::map<std::pair<int, int>, int> midsides;
    std::string elementLines;
};

} // namespace ZTools::AnsysTest
