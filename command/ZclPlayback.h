#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"

/// The playback engine of the command language. This part checks a parsed
/// call against a command's declarations and stores its values, or the
/// defaults, in the bound members.
class ZclPlayback {
public:
    /// A name the command does not declare.
    struct InvalidParameter : ZTools::ExceptBase {
        InvalidParameter(const ZTools::String& command, const ZTools::String& parameter);
        ZTools::String command;
        ZTools::String parameter;
    };

    /// A value written in another type than the declared one.
    struct InvalidParameterType : ZTools::ExceptBase {
        InvalidParameterType(const ZTools::String& command, const ZTools::String& parameter,
                             const ZTools::String& given, const ZTools::String& expected);
        ZTools::String command;
        ZTools::String parameter;
        ZTools::String given;
        ZTools::String expected;
    };

    /// Required parameters the call leaves out, in declaration order.
    struct MissingRequiredParameters : ZTools::ExceptBase {
        MissingRequiredParameters(const ZTools::String& command, const ZTools::List<ZTools::String>& missing);
        ZTools::String command;
        ZTools::List<ZTools::String> missing;
    };

    /// Matches the written names and types against the declarations, taking
    /// the quotes off where the declaration wants the bare text; may rewrite
    /// texts and types in place. Throws the three errors above.
    static void BindParams(const ZTools::String& command, const ZTools::List<ZTools::String>& names,
                           ZTools::List<ZclValueType>& types, ZTools::List<ZTools::String>& texts,
                           const ZclDirective& block);
    /// Writes every declared member: the written value converted by its
    /// storage kind, or the default.
    static void ApplyDefaults(const ZTools::List<ZTools::String>& names, const ZTools::List<ZTools::String>& texts,
                              const ZclDirective& block);
    /// The text with its backslash escapes decoded (storage kind 0).
    static ZTools::String DecodeEscapes(const ZTools::String& text);
    /// The name of a value type in messages; the nameless list-of-list types
    /// get a name of their own.
    static ZTools::String TypeName(ZclValueType type);
};
