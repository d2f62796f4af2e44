#pragma once
// Small pictures of the view panels drawn as text rows: '#' black, 'o' grey,
// anything else clear. They are made into run-length icons so that they scale
// with the program's other icons.
#include <fx.h>

#include <memory>
#include <vector>

namespace Z3DView {

struct Art {
    int width;
    int height;
    const char* rows;
    char At(int x, int y) const { return rows[y * width + x]; }
};

/// The picture in the program's run-length icon form.
std::vector<unsigned char> ArtToRle(const Art& art);
/// A run-length icon of the picture, not yet created.
std::unique_ptr<FX::FXIcon> MakeArtIcon(FX::FXApp* app, const Art& art);

} // namespace Z3DView
