#pragma once
// A scanner of NASTRAN bulk data that shares nothing with the translator: the
// cards as the deck's text gives them, for tests that check what a deck
// written by us says without reading it back through our own reader.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace NastranScan {

/// A bulk-data card as the deck's text gives it: its name (without the '*'
/// of a large field), the fields of its first line and those of the lines
/// that continue it (each line's fields after its continuation mark).
struct BulkCard {
    std::string name;
    std::vector<std::string> fields;
    std::vector<std::string> continued;
    /// The fields a first line holds: 8, or 4 of a large-field card.
    std::size_t firstLineFields = 8;
    /// Field k of the whole card: the first line's, then the continuations'
    /// ("" for a blank or absent one).
    std::string Field(std::size_t k) const
    {
        if (k < firstLineFields)
            return k < fields.size() ? fields[k] : std::string();
        k -= firstLineFields;
        return k < continued.size() ? continued[k] : std::string();
    }
};

inline std::string Blankless(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The cards of the bulk data (all of a deck without BEGIN) up to ENDDATA,
/// in small, large and free field; a line whose first field is blank or
/// starts with '+' or '*' continues a card. A comma after the first eight
/// columns is text of a fixed-field line (an equation), not a field break.
inline std::vector<BulkCard> DeckTextCards(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto comment = line.find('$');
        lines.push_back(comment == std::string::npos ? line : line.substr(0, comment));
    }
    const auto upperCompact = [](const std::string& line) {
        std::string out;
        for (char c : line) {
            if (!std::isspace(static_cast<unsigned char>(c)))
                out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return out;
    };
    bool bulk = std::none_of(lines.begin(), lines.end(),
                             [&](const std::string& line) { return upperCompact(line).rfind("BEGIN", 0) == 0; });
    std::vector<BulkCard> cards;
    bool largeCard = false;
    for (const std::string& raw : lines) {
        if (Blankless(raw).empty())
            continue;
        if (!bulk) {
            const std::string compact = upperCompact(raw);
            bulk = compact.rfind("BEGINBULK", 0) == 0 || compact.rfind("BEGIN,BULK", 0) == 0;
            continue;
        }
        std::string line;
        for (char c : raw) {
            if (c == '\t')
                line.append(8 - line.size() % 8, ' ');
            else
                line += c;
        }
        const auto comma = line.find(',');
        const bool free = comma != std::string::npos && comma <= 8;
        BulkCard card;
        card.name = Blankless(line.substr(0, free ? comma : 8));
        const bool continuation = card.name.empty() || card.name[0] == '+' || card.name[0] == '*';
        std::transform(card.name.begin(), card.name.end(), card.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const bool large = continuation ? (!card.name.empty() && card.name[0] == '*') || (card.name.empty() && largeCard)
                                        : card.name.back() == '*';
        if (large && !continuation)
            card.name.pop_back();
        std::vector<std::string> fields;
        if (free) {
            std::stringstream rest(line.substr(comma + 1));
            for (std::string field; std::getline(rest, field, ',');)
                fields.push_back(Blankless(field));
        } else {
            const std::size_t width = large ? 16 : 8;
            for (std::size_t at = 8; at < line.size() && at < 72; at += width)
                fields.push_back(Blankless(line.substr(at, width)));
        }
        if (continuation) {
            if (!cards.empty())
                cards.back().continued.insert(cards.back().continued.end(), fields.begin(), fields.end());
            continue;
        }
        // A free-field line of more than eight fields runs on into its continuation.
        if (fields.size() > 8) {
            card.continued.assign(fields.begin() + 8, fields.end());
            fields.resize(8);
        }
        card.fields = fields;
        card.firstLineFields = large && !free ? 4 : 8;
        largeCard = large;
        cards.push_back(card);
        if (card.name == "ENDDATA")
            break;
    }
    return cards;
}

} // namespace NastranScan
} // namespace ZTools
