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

    MatProps() = default;
    /// A new material, then copy assignment.
    MatProps(const MatProps& other);
    MatProps& operator=(const MatProps& other);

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
    double firstBlock[9] = {};
    /// Set together with the flag SecondBlockSet.
    double secondBlock[9] = {};
    Dict<int, int> intDict;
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
