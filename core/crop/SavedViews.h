#pragma once
// The saved-views section of the model database and of view archives, and the
// camera text of camera files: toolkit-free, so batch runs keep the views of
// a database they re-save.
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "core/crop/Camera.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace Z3DView {

/// A section or camera text that breaks the layout.
struct ViewFormatException : ZTools::HouseFormat::SectionError {
    using SectionError::SectionError;
};

/// A saved-views section of a version this program does not read.
struct ViewVersionException : ZTools::HouseFormat::SectionError {
    using SectionError::SectionError;
};

/// The named views: entry 0 is the reset entry, whose camera is a placeholder;
/// the default view's name carries the suffix " (d)".
struct SavedViews {
    /// Only the reset entry, which is the default.
    SavedViews();

    ZTools::List<ZTools::String> names;
    ZTools::List<Camera> cameras;
    int defaultView = 0;
};

/// The translated name of the reset entry, with the default suffix or without.
const char* ResetViewName(bool isDefault);

/// Writes one camera as its seven lines.
void WriteCameraText(std::ostream& out, const Camera& camera);
/// Reads one camera's seven lines, starting with the iterator's next line.
Camera ReadCameraText(ZTools::FileIterator& in);
/// Reads a camera file as its thirteen numbers in the order WriteCameraText
/// writes them, wherever the lines break; the last one, non-zero for
/// perspective, may be any number. False, with the camera untouched, when the
/// input ends early or holds something that is not a finite number.
bool ReadCameraNumbers(std::istream& in, Camera& camera);

/// Writes the "SAVED_VIEWS" section, braces included.
void WriteSavedViews(std::ostream& out, const SavedViews& views);
/// Reads a "SAVED_VIEWS" section from its name line or from the brace after
/// it. The views change only once the whole section was read.
void ReadSavedViews(ZTools::FileIterator& in, SavedViews& views);

} // namespace Z3DView
