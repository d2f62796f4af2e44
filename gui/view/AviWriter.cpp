/*
 * Holds uncompressed 24-bit frames and writes them as an AVI movie. Write first asks Refusal
 * whether the frame rate and sizes fit, then works out the nested chunk sizes from the inside out,
 * because each size stands in the file ahead of its content. Header and index are assembled in
 * memory, and the file is opened only after that. The header, the frames and the index then go out
 * in that order, and a failed write removes the file.
 */
#include "gui/view/AviWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The chunk sizes here count the content only, without the 8 bytes of code and length before it.
// The filler sizes set where later parts land: the movi list starts at byte 8192.
constexpr std::uint32_t kMainHeaderSize = 56;
constexpr std::uint32_t kStreamHeaderSize = 56;
constexpr std::uint32_t kBitmapHeaderSize = 40;
constexpr std::uint32_t kStreamFiller = 4120;
constexpr std::uint32_t kExtendedHeaderSize = 248;
constexpr std::uint32_t kHeaderFiller = 3576;
// This flag belongs to the main header and the next one to an index entry; they share a value but
// not a meaning.
constexpr std::uint32_t kHasIndex = 16;
constexpr std::uint32_t kKeyFrame = 16;

/// Little-endian bytes of a file being assembled.
class Bytes {
public:
    void Code(const char* text)
    {
        // Byte i is character i of the text, 0 past its end.
        bool ended = false;
        for (int i = 0; i < 4; ++i) {
            // Once the terminator is met, the flag stops any further read of the text, so a short
            // code is padded with zeros.
            ended = ended || text[i] == '\0';
            data.push_back(ended ? 0 : static_cast<std::uint8_t>(text[i]));
        }
    }
    void U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void U16(std::uint16_t value)
    {
        data.push_back(static_cast<std::uint8_t>(value));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Zeros(std::uint32_t count) { data.insert(data.end(), count, 0); }
    void Chunk(const char* code, std::uint32_t size)
    {
        Code(code);
        U32(size);
    }
    // The size must include the 4 bytes of the type written after it, which is why the list sizes
    // in Write start with 4.
    void List(const char* type, std::uint32_t size)
    {
        Code("LIST");
        U32(size);
        Code(type);
    }

    std::vector<std::uint8_t> data;
};

} // namespace

DevIndBitmap::DevIndBitmap(int newWidth, int newHeight)
    : width(newWidth > 0 ? newWidth : 0), height(newHeight > 0 ? newHeight : 0)
{
    // Rounds a row up to a multiple of 4 bytes, as the bitmap format demands. A width of 5 needs
    // 15 bytes and gets 16.
    stride = ((width * 24 + 31) / 32) * 4;
    imageSize = stride * height;
    pixels.assign(static_cast<std::size_t>(imageSize), 0);
}

// Pixels outside the bitmap are ignored. The bytes are stored as given; a 24-bit bitmap is read as
// blue, green, red, and since Write gives a positive height, row 0 is the bottom line of the
// picture.
void DevIndBitmap::SetPixel(int row, int column, std::uint8_t first, std::uint8_t second, std::uint8_t third)
{
    if (row < 0 || row >= height || column < 0 || column >= width)
        return;
    std::uint8_t* pixel = pixels.data() + static_cast<std::size_t>(row) * stride + column * 3;
    pixel[0] = first;
    pixel[1] = second;
    pixel[2] = third;
}

// Returns the reason why the movie can't be written, or an empty string if it can. Each frame is
// compared with the first, so no frames or a single one always pass, and the message counts frames
// from 1.
ZTools::String AviWriter::Refusal() const
{
    if (framesPerSecond < 1)
        return ZTools::String::Format("The frame rate must be at least 1 frame per second, not %d.",
                                      framesPerSecond);
    for (int i = 1; i < frames.Count(); ++i) {
        if (frames[i].width != frames[0].width || frames[i].height != frames[0].height)
            return ZTools::String::Format("Frame %d is %d x %d pixels, frame 1 is %d x %d: all frames of a movie "
                                          "have one size.",
                                          i + 1, frames[i].width, frames[i].height, frames[0].width,
                                          frames[0].height);
    }
    return ZTools::String();
}

bool AviWriter::Write(const ZTools::String& fileName) const
{
    // This comes before the file is opened, so a refused movie leaves an existing file untouched.
    // It also rules out a rate of 0, by which the header code divides.
    if (!Refusal().IsEmpty())
        return false;
    const int count = frames.Count();
    const std::uint32_t n = static_cast<std::uint32_t>(count);
    // A movie without frames is still written, with a nominal size of 400 by 400 and an empty
    // index.
    const std::uint32_t width = count ? static_cast<std::uint32_t>(frames[0].width) : 400;
    const std::uint32_t height = count ? static_cast<std::uint32_t>(frames[0].height) : 400;
    const std::uint32_t frameBytes = count ? static_cast<std::uint32_t>(frames[0].imageSize) : 0;
    const std::uint32_t rate = static_cast<std::uint32_t>(framesPerSecond);

    const std::uint32_t strlSize = 4 + (8 + kStreamHeaderSize) + (8 + kBitmapHeaderSize) + (8 + kStreamFiller);
    const std::uint32_t odmlSize = 4 + 8 + kExtendedHeaderSize;
    const std::uint32_t hdrlSize = 4 + (8 + kMainHeaderSize) + (8 + strlSize) + (8 + odmlSize);
    std::uint32_t moviSize = 4;
    for (const DevIndBitmap& frame : frames)
        moviSize += 8 + static_cast<std::uint32_t>(frame.imageSize);
    // Counts everything after the first 8 bytes of the file: the form code, then each part with
    // its own 8-byte head. An index entry takes 16 bytes.
    const std::uint32_t riffSize = 4 + (8 + hdrlSize) + (8 + kHeaderFiller) + (8 + moviSize) + (8 + 16 * n);

    Bytes header;
    header.Code("RIFF");
    header.U32(riffSize);
    header.Code("AVI ");
    header.List("hdrl", hdrlSize);
    header.Chunk("avih", kMainHeaderSize);
    // Players time the frames by this field, so it follows the frame rate.
    header.U32(1000000 / rate);
    header.U32(4809364);
    header.U32(0);
    header.U32(kHasIndex);
    header.U32(n);
    header.U32(0);
    header.U32(1);
    header.U32(0);
    header.U32(width);
    header.U32(height);
    header.Zeros(16);
    header.List("strl", strlSize);
    header.Chunk("strh", kStreamHeaderSize);
    header.Code("vids");
    header.Code("DIB ");
    header.U32(0);
    header.U16(0);
    header.U16(0);
    header.U32(0);
    // Scale and rate: the stream runs at rate / scale frames per second, so a scale of 1 leaves
    // the rate as it is.
    header.U32(1);
    header.U32(rate);
    header.U32(0);
    header.U32(n);
    header.U32(width * height * 3);
    header.U32(0xffffffffU);
    header.U32(0);
    header.Zeros(8);
    header.Chunk("strf", kBitmapHeaderSize);
    header.U32(kBitmapHeaderSize);
    header.U32(width);
    header.U32(height);
    header.U16(1);
    // The bit depth must agree with the 24 in the stride formula and the 3 bytes per pixel in
    // SetPixel.
    header.U16(24);
    header.U32(0);
    header.U32(frameBytes);
    header.Zeros(16);
    header.Chunk("JUNK", kStreamFiller);
    header.Zeros(kStreamFiller);
    header.List("odml", odmlSize);
    header.Chunk("dmlh", kExtendedHeaderSize);
    header.U32(n);
    header.Zeros(kExtendedHeaderSize - 4);
    header.Chunk("JUNK", kHeaderFiller);
    header.Zeros(kHeaderFiller);
    header.List("movi", moviSize);

    Bytes index;
    index.Chunk("idx1", 16 * n);
    for (std::uint32_t i = 0; i < n; ++i) {
        index.Code("00db");
        index.U32(kKeyFrame);
        // Offsets count from the movi code, so the first frame is at 4. With 48 bytes a frame, the
        // second is at 60. One frameBytes serves all entries because Refusal has made the sizes
        // equal.
        index.U32(4 + i * (frameBytes + 8));
        index.U32(frameBytes);
    }

    const std::filesystem::path path(fileName.CStr());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(header.data.data()), static_cast<std::streamsize>(header.data.size()));
    for (const DevIndBitmap& frame : frames) {
        Bytes chunk;
        chunk.Chunk("00db", static_cast<std::uint32_t>(frame.imageSize));
        out.write(reinterpret_cast<const char*>(chunk.data.data()), 8);
        // RIFF wants chunks on even offsets; no pad byte is needed, as the stride is a multiple of
        // 4.
        out.write(reinterpret_cast<const char*>(frame.pixels.data()), frame.imageSize);
    }
    out.write(reinterpret_cast<const char*>(index.data.data()), static_cast<std::streamsize>(index.data.size()));
    // Closing flushes what is still buffered, so the stream is tested only afterwards to catch a
    // late failure.
    out.close();
    if (!out) {
        // A movie cut short by a full disk is no movie.
        std::error_code ignored;
        // The overload with an error code doesn't throw if the removal fails; the result is false
        // either way.
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}
