#include "gui/framework/RadioList.h"

#include "gui/framework/Icons.h"

using namespace FX;

namespace {

// 12 by 12 radio pictures; light grey (192, 192, 192) is transparent.
const unsigned char kRadioOffGif[] = {
    0x47,0x49,0x46,0x38,0x39,0x61,0x0c,0x00,0x0c,0x00,0x91,0x00,0x00,0xc0,0xc0,0xc0,
    0x80,0x80,0x80,0xff,0xff,0xff,0xe0,0xe0,0xe0,0x2c,0x00,0x00,0x00,0x00,0x0c,0x00,
    0x0c,0x00,0x00,0x02,0x21,0x84,0x1d,0x71,0x0b,0x29,0x92,0x58,0x78,0x54,0x8c,0x33,
    0x2b,0xbd,0x4d,0xef,0xee,0x6d,0x59,0x68,0x81,0x1e,0x37,0x6a,0x1c,0x30,0x9c,0xcc,
    0xd0,0x5a,0xeb,0x3b,0x03,0x05,0x00,0x3b,
};
const unsigned char kRadioOnGif[] = {
    0x47,0x49,0x46,0x38,0x39,0x61,0x0c,0x00,0x0c,0x00,0xa2,0x00,0x00,0xc0,0xc0,0xc0,
    0x80,0x80,0x80,0xff,0xff,0xff,0xe0,0xe0,0xe0,0x00,0x00,0x00,0x00,0x00,0x00,0x00,
    0x00,0x00,0x00,0x00,0x00,0x2c,0x00,0x00,0x00,0x00,0x0c,0x00,0x0c,0x00,0x00,0x03,
    0x29,0x08,0xaa,0x11,0xfb,0xa0,0x09,0xd1,0x60,0x98,0x58,0x8c,0x75,0x33,0xde,0xd1,
    0x44,0x8c,0xc4,0xb4,0x75,0x02,0x59,0x9a,0xa8,0xfa,0x85,0x29,0x69,0x32,0xde,0xab,
    0x0c,0x35,0xb8,0x0c,0xb8,0xa6,0x43,0x3c,0x48,0x02,0x00,0x3b,
};

} // namespace

FXDEFMAP(Z3DRadioList) Z3DRadioListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DRadioList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DRadioList::onLeftBtnRelease),
};
FXIMPLEMENT(Z3DRadioList, FXIconList, Z3DRadioListMap, ARRAYNUMBER(Z3DRadioListMap))

Z3DRadioList::Z3DRadioList(ZTools::ObsValue<int>* value, const ZTools::List<ZTools::String>& labels,
                           FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXIconList(parent, nullptr, 0,
                 options | ICONLIST_MINI_ICONS | ICONLIST_COLUMNS | ICONLIST_AUTOSIZE | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                 x, y, width, height),
      unselectedImage(std::make_unique<Z3DGIFIcon>(getApp(), kRadioOffGif, FXRGB(192, 192, 192), IMAGE_ALPHACOLOR)),
      selectedImage(std::make_unique<Z3DGIFIcon>(getApp(), kRadioOnGif, FXRGB(192, 192, 192), IMAGE_ALPHACOLOR)),
      value(value)
{
    value->Set(0);
    current = 0;
    pressed = -1;
    value->AddObserver(this, -1);
    for (int i = 0; i < labels.Count(); ++i) {
        FXIcon* image = i == value->value ? selectedImage.get() : unselectedImage.get();
        appendItem(FXString(labels[i].CStr()), nullptr, image);
    }
}

Z3DRadioList::~Z3DRadioList()
{
    // The items only borrow the images; clear them before the images go.
    clearItems();
    value->RemoveObserver(this);
}

void Z3DRadioList::SetItems(const ZTools::List<ZTools::String>& labels)
{
    clearItems();
    for (const ZTools::String& label : labels)
        appendItem(FXString(label.CStr()), nullptr, unselectedImage.get());
}

void Z3DRadioList::SetImage(int index, FXIcon* image)
{
    if (0 <= index && index < getNumItems())
        setItemMiniIcon(index, image);
}

void Z3DRadioList::OnChange(int v, int)
{
    SetImage(current, unselectedImage.get());
    SetImage(v, selectedImage.get());
    current = v;
}

long Z3DRadioList::onLeftBtnPress(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    const int index = getItemAt(event->win_x, event->win_y);
    if (index >= 0)
        pressed = index;
    return 1;
}

long Z3DRadioList::onLeftBtnRelease(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    const int index = getItemAt(event->win_x, event->win_y);
    if (pressed != -1 && pressed == index) {
        value->Set(index);
        current = index;
        pressed = -1;
    }
    return 1;
}
