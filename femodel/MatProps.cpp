#include "femodel/MatProps.h"

namespace ZTools {
namespace Fem {

MatProps::MatProps(const MatProps& other)
{
    *this = other;
}

MatProps& MatProps::operator=(const MatProps& other)
{
    if (this == &other)
        return *this;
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
    // extraTable is not carried: only direct setting fills it, and a copied
    // material starts without it.
    for (int i = 0; i < 9; ++i) {
        firstBlock[i] = other.firstBlock[i];
        secondBlock[i] = other.secondBlock[i];
    }
    intDict = other.intDict;
    return *this;
}

} // namespace Fem
} // namespace ZTools
