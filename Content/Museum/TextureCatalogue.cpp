/*
 * Lists every museum texture that has an image, with the extension its file carries and a deferred
 * recipe that paints it. Texture paths come from the shared names, so the catalogue and the level
 * agree. The list is built once on first use and kept in a function-local static. Building it
 * paints nothing: pixels appear only when a spec's paint is called. EncodeTexture then picks JPEG
 * or TGA from the extension. Names without an image are listed separately and get the chequer
 * substitute.
 */
#include "Content/Museum/TextureCatalogue.h"

#include <algorithm>
#include <cctype>

#include "Content/Art/Draw.h"
#include "Content/Art/Encode.h"
#include "Content/Art/Filters.h"
#include "Content/Art/Text.h"
#include "Content/Museum/EffectStills.h"
#include "Content/Museum/Materials.h"
#include "Content/Museum/Palette.h"
#include "Content/Museum/Plaques.h"
#include "Content/Museum/TextureNames.h"

namespace museum {

namespace tex {
// The index must lie within kCredits. The handle is lower-cased through unsigned char, as tolower
// requires, so a handle "AbC" gives textures/museum/credz/abc.
std::string Portrait(int index) {
    std::string handle(kCredits[static_cast<std::size_t>(index)].handle);
    std::transform(handle.begin(), handle.end(), handle.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kMuseum + "credz/" + handle;
}
}  // namespace tex

using namespace art;
namespace pal = palette;

// Path "textures/museum/concrete" with ".jpg" becomes "TEXTURES/MUSEUM/CONCRETE.JPG".
std::string TextureSpec::StoreName() const {
    std::string name = FileName();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

namespace {

Image ScreenFrame() {
    Image img(256, 256, pal::Black());
    Image sheen = BrushedMetal(Hex(0x202226), 17);
    img = sheen;
    PictureFrame(img, 40);
    Clamp(img);
    return img;
}

// A 4-pixel dark band is drawn every 32 rows (rows 0, 32, …, 224), eight bands in all.
Image GoldFrame() {
    Image img = BrushedMetal(Hex(0xC9A04A), 23);
    for (int k = 0; k < 256; k += 32) FillRect(img, 0, k, 256, 4, Hex(0x7A5A20));
    Clamp(img);
    return img;
}

Image BrassLamp() {
    Image img = BrushedMetal(pal::Brass(), 29);
    // The band covers rows 96 to 159 across the full width.
    FillRect(img, 0, 96, 256, 64, Hex(0xFFE8B0));  // the glowing shade band
    Clamp(img);
    return img;
}

// The order of the add calls is the fixed order MuseumTextures returns. Fixed surfaces and objects
// come first, then a screen and a label per exhibit, then one portrait per credit, then the three
// plaques.
std::vector<TextureSpec> Build() {
    std::vector<TextureSpec> list;
    auto add = [&list](std::string path, std::string ext, std::function<Image()> paint) {
        list.push_back({std::move(path), std::move(ext), std::move(paint)});
    };
    using namespace tex;
    add(kWallPlaster, ".jpg", [] { return Plaster(pal::OffWhite(), 101); });
    add(kWallTeal, ".jpg", [] { return Plaster(Lerp(pal::DarkTeal(), pal::Teal(), 0.35f), 102); });
    add(kWallPanel, ".jpg", [] { return NavyPanel(103); });
    add(kFloorOak, ".jpg", [] { return OakFloor(104); });
    add(kFloorTerrazzo, ".jpg", [] { return Terrazzo(105); });
    add(kFloorMarble, ".jpg", [] { return MarbleTiles(106); });
    add(kFloorInlay, ".jpg", [] { return FloorInlay(107); });
    add(kCeiling, ".jpg", [] { return CofferedCeiling(108); });
    add(kCeilingLight, ".jpg", [] { return CeilingLight(109); });
    add(kConcrete, ".jpg", [] { return Concrete(110); });
    add(kBrick, ".jpg", [] { return WarehouseBrick(111); });
    add(kStone, ".jpg", [] { return StoneBlocks(112); });
    add(kTrimBrass, ".jpg", [] { return BrushedMetal(pal::Brass(), 113); });
    add(kPlaqueBoard, ".jpg", [] { return PlaqueBoard(); });
    add(kWindow, ".jpg", [] { return NightWindow(114); });
    add(kSignHall1, ".jpg", [] { return HallSign("HALL I  RASTER"); });
    add(kSignHall2, ".jpg", [] { return HallSign("HALL II  VECTORS"); });
    add(kSignHall3, ".jpg", [] { return HallSign("HALL III  PIXELS"); });
    add(kSignGallery, ".jpg", [] { return HallSign("HALL OF FAME"); });
    add(kBenchWood, ".jpg", [] { return WoodGrain(pal::Oak(), 115); });
    add(kPedestal, ".jpg", [] { return MarbleTiles(116); });
    add(kRailBrass, ".jpg", [] { return BrushedMetal(pal::LightBrass(), 117); });
    add(kRopeVelvet, ".jpg", [] { return Velvet(118); });
    add(kLampBrass, ".jpg", [] { return BrassLamp(); });
    add(kFrameScreen, ".jpg", [] { return ScreenFrame(); });
    add(kFrameGold, ".jpg", [] { return GoldFrame(); });
    for (const Exhibit& e : kExhibits) {
        // These lambdas keep a reference to the kExhibits element, not a copy, and read it only
        // when they paint.
        add(Screen(e), ".jpg", [&e] { return EffectStill(e.effectName); });
        add(Label(e), ".jpg", [&e] { return ExhibitLabel(e); });
    }
    for (int i = 0; i < static_cast<int>(kCredits.size()); ++i)
        // One portrait travels as TGA, the format the gallery's scanner produced.
        add(Portrait(i), i == 0 ? ".tga" : ".jpg", [i] { return museum::Portrait(kCredits[static_cast<std::size_t>(i)], i); });
    // Plaque p = 0 is named butterfly_text_1. These plaques are TGA so the reveal order stored in
    // alpha survives encoding. The painter is written museum::ButterflyText because `using
    // namespace tex` makes tex::ButterflyText visible here.
    for (int p = 0; p < 3; ++p)
        add(ButterflyText(p), ".tga", [p] { return museum::ButterflyText(kButterflyLines[static_cast<std::size_t>(p)]); });
    return list;
}

}  // namespace

const std::vector<TextureSpec>& MuseumTextures() {
    // The static is initialised on the first call only, and later calls return the same list.
    static const std::vector<TextureSpec> list = Build();
    return list;
}

// None of these names has a TextureSpec.
const std::vector<std::string>& ImagelessTextures() {
    static const std::vector<std::string> names = {tex::kNoShader, tex::kCaulk, tex::kHint};
    return names;
}

std::vector<std::uint8_t> EncodeTexture(const TextureSpec& spec, const Image& image) {
    // Any extension other than ".tga" is encoded as JPEG at quality 90.
    return spec.extension == ".tga" ? EncodeTga(image, true) : EncodeJpeg(image, 90);
}

std::vector<std::uint8_t> EncodeMissingTexture() { return EncodeJpeg(MissingTexture(), 90); }

}  // namespace museum
