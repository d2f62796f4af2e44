#include "fuzz/FuzzTarget.h"

#include "base/ExceptBase.h"
#include "gui/dialogs/model/MeshDisplayer.h"

#include <sstream>

ZORVA_FUZZ_TARGET(SurfaceFacesFile)
{
    std::istringstream stream(ZTools::Fuzz::Text(data, size));
    SurfaceFaces faces;
    try {
        faces.Read(stream, "faces.txt");
    } catch (const ZTools::ExceptBase&) {
        return 0;
    }
    // What was read writes out and reads back to the same faces.
    std::ostringstream out;
    faces.Write(out);
    std::istringstream again(out.str());
    SurfaceFaces back;
    back.Read(again, "again.txt");
    if (back.faces.Count() != faces.faces.Count())
        __builtin_trap();
    return 0;
}
