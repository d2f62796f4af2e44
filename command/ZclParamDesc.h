#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParser.h"
#include "command/ZclValueRule.h"
#include "core/ZclBinding.h"

/// The type of the member a parameter is bound to, which decides how its
/// value text is converted and how the default is applied.
enum ZclMemberKind {
    ZclMemberText = 0,          ///< String, backslash escapes decoded
    ZclMemberPath = 1,          ///< String as written
    ZclMemberInt = 2,
    ZclMemberReal = 3,
    ZclMemberFlag = 4,          ///< true when the upper-cased text is "TRUE"
    ZclMemberVector = 5,
    ZclMemberTextList = 6,      ///< split at "," not after a backslash
    ZclMemberPathList = 7,      ///< split at every ","
    ZclMemberIntList = 8,
    ZclMemberRealList = 9,
    ZclMemberFlagList = 10,
    ZclMemberVectorList = 11,
    ZclMemberNothing = 12,
    ZclMemberCheckList = 13,    ///< CheckList<double> from flag,value pairs
    ZclMemberTextListList = 14,
    ZclMemberIntListList = 15,
    ZclMemberRealListList = 16,
};

/// The default of a declared parameter: the int, double or bool (first
/// number) or the three doubles of a vector; the owned text of the text
/// kinds; for the list kinds the list whose contents are copied (as a rule
/// the bound member itself, so an omitted list keeps what the member holds).
struct ZclDefaultValue {
    double numbers[3] = {0.0, 0.0, 0.0};
    ZTools::String text;
    const void* list = nullptr;
};

/// One declared parameter of a command: its name as written in scripts,
/// the value type the script must write, whether it is required, the kind
/// of its member and its default.
struct ZclParamDesc {
    ZTools::String name;
    ZclValueType valueType = ZclNoneValue;
    bool required = false;
    ZclMemberKind memberKind = ZclMemberPath;
    ZclDefaultValue defaultValue;
    /// The numbers a written value may hold.
    ZclValueRule rule;

    /// The same declaration with the rule for its written values.
    ZclParamDesc Taking(const ZclValueRule& valueRule) const
    {
        ZclParamDesc desc = *this;
        desc.rule = valueRule;
        return desc;
    }

    static ZclParamDesc Text(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                             const ZTools::String& fallback);
    /// A file or directory name: written single-quoted, stored as written, empty by default.
    static ZclParamDesc Path(const char* name, bool required);
    static ZclParamDesc Int(const char* name, bool required, int fallback);
    static ZclParamDesc Double(const char* name, bool required, double fallback);
    static ZclParamDesc Bool(const char* name, bool required, bool fallback);
    static ZclParamDesc Vector(const char* name, bool required, double x, double y, double z);
    static ZclParamDesc ListOf(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                               const void* fallback);
};
