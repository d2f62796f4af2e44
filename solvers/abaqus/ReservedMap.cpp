/*
 * Finds the one reserved word that a possibly shortened word begins, using a tree with one branch
 * per character. Insert keeps a word as high in the tree as it is alone on its branch, so Match
 * has to compare the remaining characters itself. The tree stores indexes into words and keys,
 * which is why Build fills those lists before each Insert. Lookup and LookupValue try the exact
 * spelling first and walk the tree only when that fails.
 */
#include "solvers/abaqus/ReservedMap.h"

#include "base/Assert.h"

namespace ZTools {

ReservedMap::Ambiguous::Ambiguous(const String& word)
    : ExceptBase(0, word, String::FormatUnbounded("ambiguous keyword or parameter: %s", word.CStr()).CStr()),
      word(word)
{
}

ReservedMap::Node::Node()
{
    for (int& w : word)
        w = -1;
}

ReservedMap::ReservedMap() : root(std::make_unique<Node>()) {}

ReservedMap::~ReservedMap() = default;

int ReservedMap::BranchOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c == '*')
        return 26;
    if (c == '-')
        return 27;
    return -1;
}

String ReservedMap::WithoutBlanks(const String& word)
{
    String out;
    for (const char* p = word.CStr(); *p; ++p) {
        if (*p != ' ')
            out += String(*p);
    }
    return out;
}

void ReservedMap::Build(const char* const* list, int count)
{
    words.Clear();
    keys.Clear();
    written.Clear();
    root = std::make_unique<Node>();
    for (int i = 0; i < count; ++i) {
        words.Append(String(list[i]));
        keys.Append(WithoutBlanks(words[-1]));
        written.Set(words[-1], i);
        Insert(i);
    }
}

// A branch holds a child node or, while only one word passes through it, the
// word itself; a second word pushes the first one level down until the two
// part ways.
void ReservedMap::Insert(int index)
{
    const String& key = keys[index];
    Node* node = root.get();
    for (int depth = 0;; ++depth) {
        // A key that has run out takes the end branch, so "NODE" and "NODESET" part at depth 4,
        // one on the end branch and the other on "S".
        const int branch = depth < key.Length() ? BranchOf(key.CStr()[depth]) : EndBranch;
        ZASSERT(branch >= 0);
        if (node->child[branch]) {
            node = node->child[branch].get();
            continue;
        }
        const int held = node->word[branch];
        if (held < 0) {
            node->word[branch] = index;
            return;
        }
        // This test also ends the loop: two different keys part at some depth, equal ones never
        // would. The first word entered keeps the place, though the later one is still found by
        // its exact spelling.
        if (keys[held] == key)
            return;   // the same word but for its blanks
        node->word[branch] = -1;
        node->child[branch] = std::make_unique<Node>();
        node = node->child[branch].get();
        const String& other = keys[held];
        const int next = depth + 1;
        node->word[next < other.Length() ? BranchOf(other.CStr()[next]) : EndBranch] = held;
    }
}

ReservedMap::MatchResult ReservedMap::Match(const String& word, String& found) const
{
    const String key = WithoutBlanks(word);
    if (key.IsEmpty())
        return MatchResult::NoMatch;
    const Node* node = root.get();
    int depth = 0;
    int candidate = -1;
    for (;; ++depth) {
        if (depth == key.Length()) {
            // The word ends inside the tree: a reserved word ending exactly
            // here is the match, else the word begins several of them.
            if (node->word[EndBranch] < 0)
                return MatchResult::Ambiguous;
            found = words[node->word[EndBranch]];
            return MatchResult::Found;
        }
        const int branch = BranchOf(key.CStr()[depth]);
        if (branch < 0)
            return MatchResult::NoMatch;
        if (node->child[branch]) {
            node = node->child[branch].get();
            continue;
        }
        candidate = node->word[branch];
        if (candidate < 0)
            return MatchResult::NoMatch;
        break;
    }
    // The path has checked the characters up to depth only. With "NODESET" alone under "N", "NOSE"
    // gets here at depth 0 and fails at its third character, "S" against "D".
    const String& reserved = keys[candidate];
    for (int i = depth + 1; i < key.Length(); ++i) {
        if (i >= reserved.Length() || reserved.CStr()[i] != key.CStr()[i])
            return MatchResult::NoMatch;
    }
    found = words[candidate];
    return MatchResult::Found;
}

String ReservedMap::Lookup(const String& word) const
{
    if (written.Contains(word))
        return word;
    String found;
    switch (Match(word, found)) {
    case MatchResult::Found:
        return found;
    case MatchResult::Ambiguous:
        throw Ambiguous(word);
    case MatchResult::NoMatch:
        break;
    }
    return word;
}

String ReservedMap::LookupValue(const String& value) const
{
    if (written.Contains(value))
        return value;
    // Blanks, "*" and "-" would pass in Match, so they are turned away here; an empty value passes
    // this loop and comes back through NoMatch.
    for (const char* p = value.CStr(); *p; ++p) {
        if (*p < 'A' || *p > 'Z')
            return value;
    }
    String found;
    return Match(value, found) == MatchResult::Found ? found : value;
}

} // namespace ZTools
