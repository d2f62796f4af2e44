#pragma once
// The 3-D view's snapshots: a read-back window image written as an 8-bit RGB
// PNG or a JPEG of the library's default quality, the top row first. Failures
// are logged as warnings with the file name; no dialog is shown.
#include "base/String.h"
#include "core/crop/DisplayManager.h"

/// True when the whole file was written.
bool WritePngImage(const ZTools::String& fileName, const Z3DView::PixelImage& image);
/// True when the whole file was written.
bool WriteJpegImage(const ZTools::String& fileName, const Z3DView::PixelImage& image);
