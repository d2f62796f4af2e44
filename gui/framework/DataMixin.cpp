/*
 * Reads and writes values through untyped addresses, choosing the cast by the type code stored
 * with each name. Every accessor first looks the name up with Get, so an unknown name throws. A
 * known name with an unsuited code does not: getters return a default and setters do nothing. The
 * casts rely on the code matching the object really registered.
 */
#include "gui/framework/DataMixin.h"

#include "base/ObsValue.h"
#include "gui/framework/ObsList.h"

using ZTools::List;
using ZTools::ObsList;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// Plain lists are assigned; observable lists are rebuilt element by element
// so that their observers follow every change.
template <class T>
void ReplaceList(Z3DDataMixin::Item& item, int plainCode, int observableCode, const List<T>& values)
{
    // T must be the element type that both codes stand for, as the cast is not checked. An item
    // with neither code is left alone.
    if (item.type == plainCode) {
        *static_cast<List<T>*>(item.address) = values;
    } else if (item.type == observableCode) {
        auto* list = static_cast<ObsList<T>*>(item.address);
        // Observers can run while the list is only partly filled: replacing it with three values
        // takes it through lengths 0, 1, 2 and 3.
        list->Clear();
        for (const T& value : values)
            list->Append(value);
    }
}

} // namespace

bool Z3DDataMixin::Set(const String& name, const Item& item)
{
    return items.Set(name, item);
}

Z3DDataMixin::Item& Z3DDataMixin::Get(const String& name)
{
    return items.Get(name);
}

int Z3DDataMixin::GetInt(const String& name)
{
    const Item& item = Get(name);
    if (item.type == TYPE_INT)
        return *static_cast<int*>(item.address);
    if (item.type == TYPE_OBS_INT)
        return static_cast<ObsValue<int>*>(item.address)->value;
    return 0;
}

double Z3DDataMixin::GetDouble(const String& name)
{
    const Item& item = Get(name);
    if (item.type == TYPE_DOUBLE)
        return *static_cast<double*>(item.address);
    if (item.type == TYPE_OBS_DOUBLE)
        return static_cast<ObsValue<double>*>(item.address)->value;
    return 0.0;
}

bool Z3DDataMixin::GetBool(const String& name)
{
    const Item& item = Get(name);
    if (item.type == TYPE_BOOL)
        return *static_cast<bool*>(item.address);
    if (item.type == TYPE_OBS_BOOL)
        return static_cast<ObsValue<bool>*>(item.address)->value;
    // Unlike the number getters, which fall back to zero, an item of another type reads as true
    // here.
    return true;
}

String Z3DDataMixin::GetString(const String& name)
{
    const Item& item = Get(name);
    if (item.type == TYPE_STRING)
        return *static_cast<String*>(item.address);
    if (item.type == TYPE_OBS_STRING)
        return static_cast<ObsValue<String>*>(item.address)->value;
    if (item.type == TYPE_C_STRING) {
        // The address is that of the pointer, not of the text, so a pointer changed after
        // registration is followed. A null pointer reads as an empty string.
        const char* text = *static_cast<char**>(item.address);
        return String(text ? text : "");
    }
    return String();
}

void Z3DDataMixin::SetInt(const String& name, int value)
{
    Item& item = Get(name);
    if (item.type == TYPE_INT)
        *static_cast<int*>(item.address) = value;
    else if (item.type == TYPE_OBS_INT)
        static_cast<ObsValue<int>*>(item.address)->Set(value);
}

void Z3DDataMixin::SetDouble(const String& name, double value)
{
    // Nothing is converted between types: setting a double on an item registered as an int leaves
    // the int unchanged.
    Item& item = Get(name);
    if (item.type == TYPE_DOUBLE)
        *static_cast<double*>(item.address) = value;
    else if (item.type == TYPE_OBS_DOUBLE)
        static_cast<ObsValue<double>*>(item.address)->Set(value);
}

void Z3DDataMixin::SetBool(const String& name, bool value)
{
    Item& item = Get(name);
    if (item.type == TYPE_BOOL)
        *static_cast<bool*>(item.address) = value;
    else if (item.type == TYPE_OBS_BOOL)
        static_cast<ObsValue<bool>*>(item.address)->Set(value);
}

void Z3DDataMixin::SetDoubleList(const String& name, const List<double>& values)
{
    ReplaceList(Get(name), TYPE_DOUBLE_LIST, TYPE_OBS_DOUBLE_LIST, values);
}

void Z3DDataMixin::SetBoolList(const String& name, const List<bool>& values)
{
    ReplaceList(Get(name), TYPE_BOOL_LIST, TYPE_OBS_BOOL_LIST, values);
}

void Z3DDataMixin::SetTrivexList(const String& name, const List<ZTools::Trivex>& values)
{
    ReplaceList(Get(name), TYPE_TRIVEX_LIST, TYPE_OBS_TRIVEX_LIST, values);
}
