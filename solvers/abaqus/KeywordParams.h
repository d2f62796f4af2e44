#pragma once
#include "base/Dict.h"
#include "base/String.h"

namespace ZTools {

class AbaqusFileStack;
class ReservedMap;

/// The parameters of an ABAQUS keyword line: a handler declares the names it
/// reads, then parses the current line; undeclared parameters are collected
/// as text for the handler's warning.
class KeywordParams {
public:
    /// Parameters recognised through the reserved words.
    explicit KeywordParams(const ReservedMap& reserved);

    /// Forgets the previous declaration and declares the names (upper-cased);
    /// a set flag has the value normalised through the reserved words.
    void Declare(const char* const* names, const bool* normalise, int count);
    /// Declares the names, every one with the flag set.
    void DeclareAll(const char* const* names, int count);
    /// Parses the parameters of the stack's current line into `values`.
    /// Without `normalise` declared values are stored as written and no text
    /// is collected. Throws ReservedMap::Ambiguous for an ambiguous name.
    const Dict<String, String>& Parse(AbaqusFileStack& input, bool normalise);
    /// Whether the last parsed line gave the parameter (upper-case full name).
    bool Has(const char* name) const { return values.Contains(String(name)); }
    /// The value of a parameter of the last parsed line; "" when absent.
    String Value(const char* name) const;

    /// Upper-case name to value text, of the last parsed line.
    Dict<String, String> values;
    /// Raw text of the declared parameters of the last parsed line, joined by ",".
    String knownText;
    /// Raw text of the undeclared parameters of the last parsed line, joined by ",".
    String unknownText;

private:
    Dict<String, bool> declared;
    const ReservedMap& reserved;
};

} // namespace ZTools
