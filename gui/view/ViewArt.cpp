/*
 * Encodes a text picture as run-length icon bytes and builds an icon from them.
 */
#include "gui/view/ViewArt.h"

#include "gui/framework/Icons.h"

namespace Z3DView {

std::vector<unsigned char> ArtToRle(const Art& art)
{
    // Width and height are cut to one byte each, so neither may exceed 255. Five bytes per pixel
    // follow: a 2 by 1 picture takes 3 + 10 = 13.
    std::vector<unsigned char> rle{0x00, static_cast<unsigned char>(art.width),
                                   static_cast<unsigned char>(art.height)};
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            const char c = art.At(x, y);
            const unsigned char grey = c == '#' ? 0x00 : 0x80;
            const unsigned char alpha = (c == '#' || c == 'o') ? 0xFF : 0x00;
            rle.insert(rle.end(), {0x01, grey, grey, grey, alpha});
        }
    }
    return rle;
}

std::unique_ptr<FX::FXIcon> MakeArtIcon(FX::FXApp* app, const Art& art)
{
    const std::vector<unsigned char> rle = ArtToRle(art);
    return std::make_unique<Z3DRleIcon>(app, rle.data(), rle.size());
}

} // namespace Z3DView
