#include "mesher/TemplateInsert.h"

namespace Msh3D {

// Stand-in until the template faces are built: adds no face.
int TemplateInsert::AddTemplateFaces(int firstFaceId, SolidModel& /*target*/, TemplateEdgeTable& /*edgeTable*/,
                                     ZTools::GeoSearchTree& /*faceTree*/)
{
    return firstFaceId;
}

} // namespace Msh3D
