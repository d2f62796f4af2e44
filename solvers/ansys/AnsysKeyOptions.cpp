/*
 * Turns key option and inertia load lines of an ANSYS deck into translator and model data. OnKeyop
 * refines an element type that must already be in the type table, while OnInertia records loads
 * given by a table in the current load step. Both set the category of the line; OnInertia also
 * passes it through, so plain numeric components live on only in that text.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/NumberText.h"

namespace ZTools {

void OnKeyop(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    const int typeId = LeadingInt(input.Field(1));
    const int* known = translator.elementTypes.Find(typeId);
    if (!known)
        return;
    translator.keyoptIndex = LeadingInt(input.Field(2));
    translator.keyoptValue = LeadingInt(input.Field(3));
    // Copied now, because known points into the table entry that Remove deletes below.
    int number = *known;
    // If type 5 is 200, KEYOP,5,1,10 makes it 45. The value 3 gives 0 instead, so the type leaves
    // the table and later key options for it are ignored.
    if (number == 200) {
        // A meshing element becomes the solid its key option names, or nothing.
        const int value = translator.keyoptValue;
        if (translator.keyoptIndex != 1)
            number = 0;
        else if (value >= 4 && value <= 7)
            number = 200;
        else if (value == 10)
            number = 45;
        else if (value == 11)
            number = 95;
        else
            number = 0;
    }
    translator.elementTypes.Remove(typeId);
    if (typeId != 0 && number != 0)
        translator.elementTypes.Set(typeId, number);
    if (!translator.keyOptions.Contains(typeId))
        translator.keyOptions.Set(typeId, List<FemModel::IFPair>());
    translator.keyOptions.Get(typeId).Append(
        FemModel::IFPair{translator.keyoptIndex, static_cast<double>(translator.keyoptValue)});
    translator.category = "PRE_NODE";
}

void OnInertia(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    if (translator.stage == 1) {
        translator.category = "PRE_SOLU";
    } else {
        translator.category = "BCDATA";
        translator.EnsureLoadStep();
    }
    const String command = input.Field(0);
    for (int field = 1; field < input.FieldCount(); ++field) {
        String text = input.Field(field);
        text.RemoveBlanks();
        // Only a value framed by percent signs names a table, and the signs stay in tableName. The
        // fields 0,0,%SPIN% therefore make one condition.
        if (text.Length() < 2 || text.CStr()[0] != '%' || text.CStr()[text.Length() - 1] != '%')
            continue;
        FemModel::BoundCond& condition = model.MakeBcName(27, FemModel::BoundCond::ElemSetTarget, 0);
        condition.tableName = text;
        translator.AddToLoadStep(condition);
        model.loadSteps[translator.loadStep].attrs.Ensure().SetString("ansys_omega_type", command);
    }
    translator.passLineThrough = true;
}

} // namespace ZTools
