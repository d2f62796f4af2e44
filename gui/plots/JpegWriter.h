#pragma once
// JPEG files of the plots' and views' images: libjpeg's defaults (quality 75)
// over RGB rows, and a library error returns here instead of ending the program.
#include <cstdio>

/// Compresses height rows of width red, green, blue bytes, the top row
/// first, into the open file; false on a library error (the file is left
/// as far as it was written).
bool WriteRgbJpeg(std::FILE* file, int width, int height, const unsigned char* rgbRows);
