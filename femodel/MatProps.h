#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

#include <array>

namespace ZTools {
namespace Fem {

/// One property of a material with up to six components, each a table of
/// values against temperature. The level records how many components were
/// given: 0 isotropic (component 0 only), 1 orthotropic, 2 anisotropic.
struct MatPropGroup {
    int level = 0;
    InterpFunc tables[6];
};

/// A material: per property kind and component a table of values against
/// temperature. Copies carry every field except the table of kind 1024, which
/// keeps what the destination held (nothing, for a new material); the
/// anisotropic stiffness array and the attribute table are cloned.
class MatProps {
public:
    /// Bits of `flags`.
    enum Flag : int { SecondBlockSet = 1 };

    /// Property kinds: single bits, with the components each one has.
    enum Kind : int {
        ElasticModulus = 1,    ///< components 0 x, 1 y, 2 z
        MajorPoisson = 2,      ///< 0 xy, 1 yz, 2 xz
        ShearModulus = 4,      ///< 0 xy, 1 yz, 2 xz
        ThermalExpansion = 8,  ///< 0 x, 1 y, 2 z; 3..5 anisotropic shear terms
        ExpansionRefTemp = 16, ///< one value, no table
        SixComponent = 32,     ///< 0..5
        Anisotropic = 64,      ///< 0..20, the symmetric 6×6 stiffness
        Density = 128,         ///< one table
        MinorPoisson = 256,    ///< 0 xy, 1 yz, 2 xz
        Conductivity = 512,    ///< one table
        ExtraScalar = 1024,    ///< one table
    };

    MatProps() = default;
    /// A new material, then copy assignment.
    MatProps(const MatProps& other);
    MatProps& operator=(const MatProps& other);

    // Kinds outside the list and components beyond a kind's tables throw
    // LookupError, except where an operation is said to ignore them.

    /// Appends the point (temperature, value) to the component's table and
    /// records the level: component 1 or 2 makes it orthotropic, 3 and up
    /// anisotropic. Kind 16 stores the reference temperature; the one-table
    /// kinds ignore the component.
    void SetValue(int kind, int component, double value, double temperature);
    /// The same for component 0 without touching the level; kind 64 and kinds
    /// outside the list do nothing.
    void SetBaseValue(int kind, double value, double temperature);
    /// Copies the nine values into the second block and flags it as set.
    void SetSecondBlock(const double values[9]);
    /// Empties the component's table; kind 16 resets the reference temperature.
    void ClearTable(int kind, int component);
    /// The table's value at the temperature, clamped outside its points; kind
    /// 16 gives the reference temperature, kind 64 without stiffness 0.
    double Value(int kind, int component, double temperature);
    /// The component's table; null for kind 16 and for kind 64 without stiffness.
    InterpFunc* Table(int kind, int component);
    const InterpFunc* Table(int kind, int component) const;
    /// Whether the two materials may be merged: equal labels, flags, elastic,
    /// Poisson, shear and expansion groups (levels and the tables the level
    /// covers), density, stiffness and conductivity, and neither plastic.
    bool SameProperties(const MatProps& other) const;

    int id = 0;
    /// A second text of the material; empty when created.
    String label;
    String name;
    /// "has_plastic" marks a material with plasticity data.
    ClonePtr<AttrTable> attrs;
    int flags = 0;
    /// Kind 1.
    MatPropGroup elasticModulus;
    /// Kind 2.
    MatPropGroup majorPoisson;
    /// Kind 4.
    MatPropGroup shearModulus;
    /// Kind 8.
    MatPropGroup thermalExpansion;
    /// Kind 16: reference temperature of the thermal expansion.
    double expansionRefTemp = -1000.0;
    /// Kind 32: six-component temperature tables.
    MatPropGroup sixComponent;
    /// Kind 256.
    MatPropGroup minorPoisson;
    /// Kind 64: the 21 independent entries of the symmetric 6×6 stiffness;
    /// absent until first set.
    ClonePtr<std::array<InterpFunc, 21>> anisotropicStiffness;
    /// Kind 128.
    InterpFunc density;
    /// Kind 512.
    InterpFunc conductivity;
    /// Kind 1024.
    InterpFunc extraTable;
    /// Thermal strain against temperature: component 0 x, 1 y, 2 z; level 1
    /// when orthotropic. Empty unless a reader fills it.
    MatPropGroup thermalStrain;
    /// Dielectric permittivity against temperature; empty unless a reader fills it.
    InterpFunc permittivity;
    double firstBlock[9] = {};
    /// Set together with the flag SecondBlockSet.
    double secondBlock[9] = {};
    Dict<int, int> intDict;

private:
    /// The group of a six-component kind, else null.
    MatPropGroup* Group(int kind);
    /// The table of a component (see Table); with create, kind 64 makes the
    /// stiffness array first.
    InterpFunc* TableOf(int kind, int component, bool create);
};

/// A section: ties an element set to a material and a coordinate system.
/// Copies clone the attribute table.
struct Section {
    Section() = default;

    /// Values of `kind` given by the ABAQUS reader.
    enum Kind : int { Solid = 0, Shell = 1, Beam = 2 };

    int id = 0;
    int matId = 0;
    /// 0 is the base system.
    int coordSysId = 0;
    /// -1 when none.
    int elemSetId = -1;
    int kind = Solid;
    // Three tables whose meaning the deck readers and writers give.
    Dict<int, int> intTable;
    Dict<int, List<IFPair>> pairTable;
    Dict<int, String> textTable;
    /// A real of the section's data line (0 when created).
    double realValue = 0.0;
    /// An integer of the section's data line (0 when created).
    int intValue = 0;
    /// The deck's section data ("solid_data", "shell_data", ...).
    ClonePtr<AttrTable> attrs;
};

} // namespace Fem
} // namespace ZTools
