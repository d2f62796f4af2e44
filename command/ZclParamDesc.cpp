#include "command/ZclParamDesc.h"

ZclParamDesc ZclParamDesc::Text(const char* name, ZclValueType type, bool required, ZclStorage storage,
                                const ZTools::String& fallback)
{
    ZclParamDesc desc;
    desc.name = name;
    desc.type = type;
    desc.required = required;
    desc.storage = storage;
    desc.text = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Int(const char* name, bool required, int fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclStoreInt, ZTools::String());
    desc.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Double(const char* name, bool required, double fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclStoreDouble, ZTools::String());
    desc.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Bool(const char* name, bool required, bool fallback)
{
    ZclParamDesc desc = Text(name, ZclBool, required, ZclStoreBool, ZTools::String());
    desc.numbers[0] = fallback ? 1.0 : 0.0;
    return desc;
}

ZclParamDesc ZclParamDesc::Vector(const char* name, bool required, double x, double y, double z)
{
    ZclParamDesc desc = Text(name, ZclNumberList, required, ZclStoreTrivex, ZTools::String());
    desc.numbers[0] = x;
    desc.numbers[1] = y;
    desc.numbers[2] = z;
    return desc;
}

ZclParamDesc ZclParamDesc::ListOf(const char* name, ZclValueType type, bool required, ZclStorage storage,
                                  const void* fallback)
{
    ZclParamDesc desc = Text(name, type, required, storage, ZTools::String());
    desc.listDefault = fallback;
    return desc;
}

void ZclDirective::BuildIndex()
{
    for (int i = 0; i < declared.Count(); ++i)
        nameIndex.Set(declared[i].name, i);
}
