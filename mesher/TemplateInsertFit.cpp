#include "mesher/TemplateInsert.h"

namespace Msh3D {

bool TemplateInsert::InsertTemplate(Template3D& templ)
{
    // A template without cross-sections has nothing to fit into the body.
    return templ.positionCount > 0;
}

} // namespace Msh3D
