/*
 * Stores a material's temperature tables and finds the right one from a property kind and a
 * component. Setting, clearing and reading all go through TableOf, which tries the six-component
 * groups first, then the single tables, and throws LookupError for a pair it does not know. The
 * reference temperature is a plain number without a table, so the methods that set, clear or read
 * values handle its kind before they ask for one. In this code only SetValue creates the stiffness
 * array; the other methods leave it absent.
 */
#include "femodel/MatProps.h"

#include "base/ExceptBase.h"

namespace ZTools {
namespace Fem {

// The default member initialisers run before the body, so the assignment writes onto a complete,
// empty material.
MatProps::MatProps(const MatProps& other)
{
    *this = other;
}

MatProps& MatProps::operator=(const MatProps& other)
{
    if (this == &other)
        return *this;
    // The fields are listed by hand: one added to the class must be added here too, or a copy
    // keeps the destination's old value.
    id = other.id;
    label = other.label;
    name = other.name;
    attrs = other.attrs;
    flags = other.flags;
    elasticModulus = other.elasticModulus;
    majorPoisson = other.majorPoisson;
    shearModulus = other.shearModulus;
    thermalExpansion = other.thermalExpansion;
    expansionRefTemp = other.expansionRefTemp;
    sixComponent = other.sixComponent;
    minorPoisson = other.minorPoisson;
    anisotropicStiffness = other.anisotropicStiffness;
    density = other.density;
    conductivity = other.conductivity;
    thermalStrain = other.thermalStrain;
    permittivity = other.permittivity;
    // extraTable is not carried: only direct setting fills it, and a copied
    // material starts without it.
    for (int i = 0; i < 9; ++i) {
        firstBlock[i] = other.firstBlock[i];
        secondBlock[i] = other.secondBlock[i];
    }
    intDict = other.intDict;
    return *this;
}

namespace {

constexpr const char* PlasticAttribute = "has_plastic";

[[noreturn]] void ThrowBadProperty(int kind, int component)
{
    throw LookupError(String::Format("material property kind %d component %d", kind, component));
}

/// Equal levels and equal tables for the components the level covers.
bool SameMatPropGroup(const MatPropGroup& a, const MatPropGroup& b)
{
    if (a.level != b.level)
        return false;
    // Level 0 compares one table, level 1 three and level 2 six. Tables above that do not count,
    // so two groups of level 0 match even when their components 1 to 5 differ.
    const int components = a.level == 0 ? 1 : (a.level == 1 ? 3 : 6);
    for (int i = 0; i < components; ++i) {
        if (a.tables[i] != b.tables[i])
            return false;
    }
    return true;
}

bool IsPlasticMaterial(const MatProps& material)
{
    // The presence of the key decides, not its value; a null attribute table means not plastic.
    return material.attrs && material.attrs->Has(PlasticAttribute);
}

} // namespace

// Null is no error here: it sends TableOf on to the other kinds and tells SetValue that there is
// no level to update.
MatPropGroup* MatProps::Group(int kind)
{
    switch (kind) {
    case ElasticModulus:
        return &elasticModulus;
    case MajorPoisson:
        return &majorPoisson;
    case ShearModulus:
        return &shearModulus;
    case ThermalExpansion:
        return &thermalExpansion;
    case SixComponent:
        return &sixComponent;
    case MinorPoisson:
        return &minorPoisson;
    default:
        return nullptr;
    }
}

InterpFunc* MatProps::TableOf(int kind, int component, bool create)
{
    if (MatPropGroup* group = Group(kind)) {
        if (component < 0 || component >= 6)
            ThrowBadProperty(kind, component);
        return &group->tables[component];
    }
    switch (kind) {
    case ExpansionRefTemp:
        return nullptr;
    case Anisotropic:
        if (component < 0 || component >= 21)
            ThrowBadProperty(kind, component);
        // A read must not create 21 empty tables, because SameProperties treats a present array
        // and an absent one as different.
        if (!anisotropicStiffness && !create)
            return nullptr;
        return &anisotropicStiffness.Ensure()[component];
    case Density:
        return &density;
    case Conductivity:
        return &conductivity;
    case ExtraScalar:
        return &extraTable;
    default:
        ThrowBadProperty(kind, component);
    }
}

void MatProps::SetValue(int kind, int component, double value, double temperature)
{
    if (kind == ExpansionRefTemp) {
        expansionRefTemp = value;
        return;
    }
    // The pointer cannot be null: kind 16 has returned above, create makes the stiffness array,
    // and a bad pair throws.
    TableOf(kind, component, true)->AppendPoint(temperature, value);
    MatPropGroup* group = Group(kind);
    // Component 2 gives level 1 and component 4 gives level 2; component 0 leaves the level alone.
    if (group && component > 0)
        group->level = component <= 2 ? 1 : 2;
}

void MatProps::SetBaseValue(int kind, double value, double temperature)
{
    if (kind == ExpansionRefTemp) {
        expansionRefTemp = value;
        return;
    }
    // A value with one bit set has no bit in common with itself minus one. Kind 96 (64 + 32)
    // fails, as 96 & 95 is 64, and is ignored where TableOf would throw.
    const bool listedKind = kind > 0 && kind <= ExtraScalar && (kind & (kind - 1)) == 0;
    if (kind == Anisotropic || !listedKind)
        return;
    TableOf(kind, 0, false)->AppendPoint(temperature, value);
}

void MatProps::SetSecondBlock(const double values[9])
{
    for (int i = 0; i < 9; ++i)
        secondBlock[i] = values[i];
    flags |= SecondBlockSet;
}

void MatProps::ClearTable(int kind, int component)
{
    if (kind == ExpansionRefTemp) {
        expansionRefTemp = -1000.0;
        return;
    }
    // Clearing a stiffness component that was never set does nothing and does not create the
    // array.
    if (InterpFunc* table = TableOf(kind, component, false))
        table->ClearPoints();
}

double MatProps::Value(int kind, int component, double temperature)
{
    if (kind == ExpansionRefTemp)
        return expansionRefTemp;
    InterpFunc* table = TableOf(kind, component, false);
    return table ? table->ValueFrom(temperature, -1) : 0.0;
}

InterpFunc* MatProps::Table(int kind, int component)
{
    return TableOf(kind, component, false);
}

const InterpFunc* MatProps::Table(int kind, int component) const
{
    // The cast is sound because create is false, so the lookup adds no stiffness array to a const
    // material.
    return const_cast<MatProps*>(this)->TableOf(kind, component, false);
}

bool MatProps::SameProperties(const MatProps& other) const
{
    if (label != other.label || flags != other.flags)
        return false;
    if (!SameMatPropGroup(elasticModulus, other.elasticModulus)
        || !SameMatPropGroup(majorPoisson, other.majorPoisson)
        || !SameMatPropGroup(shearModulus, other.shearModulus)
        || !SameMatPropGroup(thermalExpansion, other.thermalExpansion)
        || !SameMatPropGroup(minorPoisson, other.minorPoisson)
        || !SameMatPropGroup(thermalStrain, other.thermalStrain))
        return false;
    if (permittivity != other.permittivity)
        return false;
    if (density != other.density)
        return false;
    // Both must have the array or both lack it; only after this test may the next one dereference
    // the other's pointer.
    if (bool(anisotropicStiffness) != bool(other.anisotropicStiffness))
        return false;
    if (anisotropicStiffness && *anisotropicStiffness != *other.anisotropicStiffness)
        return false;
    if (conductivity != other.conductivity)
        return false;
    // Even two plastic materials with equal tables are reported as different.
    return !IsPlasticMaterial(*this) && !IsPlasticMaterial(other);
}

} // namespace Fem
} // namespace ZTools
