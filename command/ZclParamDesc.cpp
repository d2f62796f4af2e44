#include "command/ZclParamDesc.h"

ZclParamDesc ZclParamDesc::Text(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                                const ZTools::String& fallback)
{
    ZclParamDesc desc;
    desc.name = name;
    desc.valueType = type;
    desc.required = required;
    desc.memberKind = kind;
    desc.defaultValue.text = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Path(const char* name, bool required)
{
    return Text(name, ZclSingleQuotedString, required, ZclMemberPath, ZTools::String());
}

ZclParamDesc ZclParamDesc::Int(const char* name, bool required, int fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclMemberInt, ZTools::String());
    desc.defaultValue.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Double(const char* name, bool required, double fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclMemberReal, ZTools::String());
    desc.defaultValue.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Bool(const char* name, bool required, bool fallback)
{
    ZclParamDesc desc = Text(name, ZclBool, required, ZclMemberFlag, ZTools::String());
    desc.defaultValue.numbers[0] = fallback ? 1.0 : 0.0;
    return desc;
}

ZclParamDesc ZclParamDesc::Vector(const char* name, bool required, double x, double y, double z)
{
    ZclParamDesc desc = Text(name, ZclNumberList, required, ZclMemberVector, ZTools::String());
    desc.defaultValue.numbers[0] = x;
    desc.defaultValue.numbers[1] = y;
    desc.defaultValue.numbers[2] = z;
    return desc;
}

ZclParamDesc ZclParamDesc::ListOf(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                                  const void* fallback)
{
    ZclParamDesc desc = Text(name, type, required, kind, ZTools::String());
    desc.defaultValue.list = fallback;
    return desc;
}
