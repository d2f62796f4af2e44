/*
 * Turns a read-back window image into a PNG or JPEG file. Both public functions pass a small
 * lambda to one template, which opens the file, checks the image's shape, flips its rows, runs the
 * lambda as the compressor and closes the file. The template holds the file handle throughout, and
 * the pixel bytes live in its frame until the compressor has returned. A false result has always
 * been logged by then, so callers need no message of their own for the log.
 */
#include "gui/view/SnapshotWriters.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "gui/plots/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

namespace {

void Warn(const char* format, const ZTools::String& fileName)
{
    // The translated text is itself the format, so a translation has to keep the single %s that
    // takes the file name.
    ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC(format), fileName.CStr());
}

// Closes the file and says whether everything written reached it.
bool Finish(std::FILE* file)
{
    // Buffered bytes may fail only when they are pushed out, for example on a full disk, and
    // ferror still remembers an earlier failed write.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands first so that it runs even when the flush failed; the other order would leak
    // the handle.
    return std::fclose(file) == 0 && flushed;
}

// One pixel's red, green and blue bytes.
void PutRgb(unsigned char* out, std::uint32_t pixel)
{
    // The pixel is read as 0xRRGGBB in its low 24 bits: 0xFF8040 gives 255, 128, 64. Higher bits
    // are dropped.
    out[0] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
    out[1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>(pixel & 0xFF);
}

// The image's rows top first (the image holds them bottom first), three
// bytes a pixel.
std::vector<unsigned char> TopFirstRgb(const Z3DView::PixelImage& image)
{
    const std::size_t width = static_cast<std::size_t>(image.width);
    std::vector<unsigned char> bytes(width * static_cast<std::size_t>(image.height) * 3);
    for (int i = 0; i < image.height; ++i) {
        // With a height of 3, output row 0 comes from rows[2] and output row 2 from rows[0].
        const std::vector<std::uint32_t>& row = image.rows[static_cast<std::size_t>(image.height - 1 - i)];
        unsigned char* out = bytes.data() + static_cast<std::size_t>(i) * width * 3;
        for (std::size_t x = 0; x < width; ++x)
            PutRgb(out + 3 * x, row[x]);
    }
    return bytes;
}

// TopFirstRgb indexes rows and pixels without checks, so every row must have exactly the stated
// width before it runs.
bool ImageIsWhole(const Z3DView::PixelImage& image)
{
    if (image.width <= 0 || image.height <= 0 || image.rows.size() != static_cast<std::size_t>(image.height))
        return false;
    for (const auto& row : image.rows)
        if (row.size() != static_cast<std::size_t>(image.width))
            return false;
    return true;
}

// Nothing with a destructor lives here between setjmp and a longjmp.
bool CompressPng(std::FILE* file, int width, int height, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. It must be
    // set before the calls below, and both structs are freed on this path too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only the row pointers are handed over here; the pixels are read by png_write_png, so they
    // must stay alive until it returns.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Opens the file, hands the image's top-first RGB bytes to the compressor,
// and closes the file, each step checked and a failure logged.
template <class Compress>
bool WriteImageFile(const ZTools::String& fileName, const Z3DView::PixelImage& image, Compress compress)
{
    std::FILE* file = std::fopen(fileName.CStr(), "wb");
    if (!file) {
        Warn("Error opening file %s", fileName);
        return false;
    }
    // An image with no pixels has no file form.
    bool written = ImageIsWhole(image);
    if (written) {
        std::vector<unsigned char> bytes = TopFirstRgb(image);
        written = compress(file, bytes);
    }
    // Finish comes first so that the file is closed even after a failed compression.
    written = Finish(file) && written;
    if (!written)
        Warn("Error writing file %s", fileName);
    return written;
}

} // namespace

bool WritePngImage(const ZTools::String& fileName, const Z3DView::PixelImage& image)
{
    return WriteImageFile(fileName, image, [&image](std::FILE* file, std::vector<unsigned char>& bytes) {
        // libpng wants one pointer per row into the flat buffer: at width 100, row 2 starts at
        // byte 600. This vector sits outside CompressPng, so an error jump does not skip its
        // destructor.
        std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = bytes.data() + i * static_cast<std::size_t>(image.width) * 3;
        return CompressPng(file, image.width, image.height, rows.data());
    });
}

bool WriteJpegImage(const ZTools::String& fileName, const Z3DView::PixelImage& image)
{
    return WriteImageFile(fileName, image, [&image](std::FILE* file, std::vector<unsigned char>& bytes) {
        return WriteRgbJpeg(file, image.width, image.height, bytes.data());
    });
}
