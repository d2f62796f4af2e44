#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"

#include <memory>

namespace ZTools {

/// The reserved words of the ABAQUS input format (keywords with their "*",
/// parameter and value words), for recognising abbreviations: a word stands
/// for the one reserved word it begins, blanks not counted.
class ReservedMap {
public:
    /// An abbreviation that begins more than one reserved word.
    class Ambiguous : public ExceptBase {
    public:
        explicit Ambiguous(const String& word);
        String word;
    };

    ReservedMap();
    ~ReservedMap();
    ReservedMap(const ReservedMap&) = delete;
    ReservedMap& operator=(const ReservedMap&) = delete;

    /// Clears the map and enters the words in order (upper case; letters,
    /// "*", "-" and blanks only).
    void Build(const char* const* words, int count);
    /// The reserved word the upper-case word stands for, or the word itself;
    /// throws Ambiguous when it begins several reserved words.
    String Lookup(const String& word) const;
    /// The same for a parameter value: a value with other characters than
    /// "A" to "Z", or an ambiguous one, comes back unchanged.
    String LookupValue(const String& value) const;
    /// Number of words entered.
    int Count() const { return words.Count(); }

private:
    /// Branches 0 to 25 "A" to "Z", 26 "*", 27 "-", 28 a word ending here.
    static constexpr int BranchCount = 29;
    static constexpr int EndBranch = 28;
    struct Node {
        std::unique_ptr<Node> child[BranchCount];
        int word[BranchCount];
        Node();
    };
    enum class MatchResult { Found, NoMatch, Ambiguous };

    static int BranchOf(char c);
    static String WithoutBlanks(const String& word);
    void Insert(int index);
    /// Walks the tree along the word; the reserved word found, or why none.
    MatchResult Match(const String& word, String& found) const;

    List<String> words;
    /// The words without blanks, indexed like words.
    List<String> keys;
    Dict<String, int> written;
    std::unique_ptr<Node> root;
};

} // namespace ZTools
