#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParser.h"
#include "core/ZclBinding.h"

/// How a parameter's value text is converted into the member it is bound to.
enum ZclStorage {
    ZclStoreDecodedString = 0,   ///< String, backslash escapes decoded
    ZclStoreString = 1,          ///< String as written
    ZclStoreInt = 2,
    ZclStoreDouble = 3,
    ZclStoreBool = 4,            ///< true when the upper-cased text is "TRUE"
    ZclStoreTrivex = 5,
    ZclStoreEscapedStringList = 6,   ///< split at "," not after a backslash
    ZclStoreStringList = 7,
    ZclStoreIntList = 8,
    ZclStoreDoubleList = 9,
    ZclStoreBoolList = 10,
    ZclStoreTrivexList = 11,
    ZclStoreNothing = 12,
    ZclStoreCheckList = 13,      ///< CheckList<double> from flag,value pairs
    ZclStoreStringListList = 14,
    ZclStoreIntListList = 15,
    ZclStoreDoubleListList = 16,
};

/// One declared parameter of a command: its name as written in scripts,
/// the value type the script must write, whether it is required, its
/// storage kind and its default. A list default points at a list whose
/// contents are copied when the parameter is omitted (as a rule the bound
/// member itself, so an omitted list keeps what the member holds).
struct ZclParamDesc {
    ZTools::String name;
    ZclValueType type = ZclString;
    bool required = false;
    ZclStorage storage = ZclStoreString;
    /// The int, double or bool default, or the three doubles of a vector.
    double numbers[3] = {0.0, 0.0, 0.0};
    ZTools::String text;
    const void* listDefault = nullptr;

    static ZclParamDesc Text(const char* name, ZclValueType type, bool required, ZclStorage storage,
                             const ZTools::String& fallback);
    static ZclParamDesc Int(const char* name, bool required, int fallback);
    static ZclParamDesc Double(const char* name, bool required, double fallback);
    static ZclParamDesc Bool(const char* name, bool required, bool fallback);
    static ZclParamDesc Vector(const char* name, bool required, double x, double y, double z);
    static ZclParamDesc ListOf(const char* name, ZclValueType type, bool required, ZclStorage storage,
                               const void* fallback);
};

/// The parameter block of a command: its declarations in order, the index
/// from a name to its declaration and the bindings of names to members.
class ZclDirective {
public:
    explicit ZclDirective(const ZTools::String& commandName) : name(commandName) {}
    virtual ~ZclDirective() = default;

    /// Index of every declared name (a name declared twice keeps its last place).
    void BuildIndex();

    ZTools::List<ZclParamDesc> declared;
    ZTools::Dict<ZTools::String, int> nameIndex;
    ZTools::String name;
    ZTools::Dict<ZTools::String, ZCore::ZclBinding> bindings;
};
