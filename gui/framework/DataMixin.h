#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

/// Named data of a dialog or wizard: the code that builds it registers typed
/// references into its own data record under field names, and the panels
/// read and write the values by name. The referenced objects are owned by
/// whoever registered them and must outlive the table.
class Z3DDataMixin {
public:
    /// Type codes of the referenced objects (shared by every dialog, wizard and panel).
    enum TypeCode {
        TYPE_INT = 1,
        TYPE_DOUBLE = 2,
        TYPE_STRING = 3,
        TYPE_C_STRING = 4,        ///< the address holds a char*
        TYPE_INT_LIST = 5,
        TYPE_DOUBLE_LIST = 6,
        TYPE_BOOL_LIST = 7,
        TYPE_STRING_LIST = 8,
        TYPE_FLOAT_TABLE = 9,     ///< ObsFloatTable
        TYPE_OBS_INT = 10,
        TYPE_OBS_DOUBLE = 11,
        TYPE_OBS_STRING = 12,
        TYPE_BOOL = 13,
        TYPE_OBS_BOOL = 14,
        TYPE_OBS_DOUBLE_LIST = 15,
        TYPE_TRIVEX_LIST = 16,
        TYPE_OBS_TRIVEX_LIST = 17,
        TYPE_OBS_BOOL_LIST = 18,
        TYPE_PAIR_LIST = 19,      ///< List<UPair<double>>
        TYPE_INTERP_FUNC = 20,    ///< ZTools::InterpFunc
        TYPE_OBS_CHECK_LIST = 21, ///< ObsCheckList<double>
        TYPE_INTERP_TABLE = 22,   ///< ZTools::InterpTable
    };

    /// One registered reference.
    struct Item {
        int type = 0;
        void* address = nullptr;
    };

    /// Inserts the name with the item, or replaces the item of a present name;
    /// true when the name was new.
    bool Set(const ZTools::String& name, const Item& item);
    /// The item of a registered name; throws LookupError naming it otherwise.
    Item& Get(const ZTools::String& name);

    /// The int of codes 1 and 10, else 0.
    int GetInt(const ZTools::String& name);
    /// The double of codes 2 and 11, else 0.0.
    double GetDouble(const ZTools::String& name);
    /// The bool of codes 13 and 14, else true.
    bool GetBool(const ZTools::String& name);
    /// A copy of the string of codes 3 and 12, the C string of code 4, else empty.
    ZTools::String GetString(const ZTools::String& name);

    /// Stores into a plain int (code 1) or through ObsValue::Set (code 10,
    /// which tells its observers); items of other codes are left unchanged.
    void SetInt(const ZTools::String& name, int value);
    /// Likewise for codes 2 and 11.
    void SetDouble(const ZTools::String& name, double value);
    /// Likewise for codes 13 and 14.
    void SetBool(const ZTools::String& name, bool value);
    /// Replaces a list of code 6, or of code 15 by clearing the observable
    /// list and appending the values one at a time (its observers see each).
    void SetDoubleList(const ZTools::String& name, const ZTools::List<double>& values);
    /// Likewise for codes 7 and 18.
    void SetBoolList(const ZTools::String& name, const ZTools::List<bool>& values);
    /// Likewise for codes 16 and 17.
    void SetTrivexList(const ZTools::String& name, const ZTools::List<ZTools::Trivex>& values);

    /// The registered names and their items.
    ZTools::Dict<ZTools::String, Item> items;
};
