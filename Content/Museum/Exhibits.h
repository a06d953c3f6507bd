#pragma once
// The museum's catalogue: the 22 exhibits in the order the tour meets them, the credits of
// the portrait gallery, and the lines of the three plaques the butterfly writes in.

#include <array>
#include <string>
#include <string_view>

namespace museum {

struct Exhibit {
    std::string_view effectName;  // the string the effect looks for in a texture path
    std::string_view title;       // printed on its label
    std::string_view caption;
    bool wide;                    // the scroller's screen is twice as wide as high
};

inline constexpr std::array<Exhibit, 22> kExhibits = {{
    // Hall I: raster tricks
    {"effect_copper", "Copper Bars", "Raster colours, one per line", false},
    {"effect_fire", "Fire", "A palette and a blur", false},
    {"effect_sinfire", "Sine Fire", "Flames on a wave", false},
    {"effect_shade_bob", "Shadebobs", "Adding up to a rainbow", false},
    {"effect_shade_comet", "Shade Comet", "A bob with a tail", false},
    {"effect_star_warz_scroller", "The Scroller", "Read the invitation", true},
    {"effect_roto_zoomer", "Rotozoomer", "A tile that turns", false},
    {"effect_mzoom", "Zoom", "Falling into the picture", false},
    // Hall II: vectors
    {"effect_starfield", "Star Field", "Flying through space", false},
    {"effect_ptunnel", "Point Tunnel", "Rings of dots", false},
    {"effect_vector_balls", "Vector Balls", "Spheres in formation", false},
    {"effect_glenz", "Glenz Vectors", "Glass in motion", false},
    {"effect_teapot", "The Teapot", "Tea for the coders", false},
    {"effect_duck", "The Duck", "Afloat in the harbour", false},
    {"effect_amiga_ball", "Bouncing Ball", "The famous boing", false},
    // Hall III: pixels and light
    {"effect_sinflag", "Sine Flag", "Waving the party colours", false},
    {"effect_texture_flow", "Texture Flow", "A picture that streams", false},
    {"effect_texturetunnel", "Texture Tunnel", "Down the rabbit hole", false},
    {"effect_mballs", "Metaballs", "Blobs that merge", false},
    {"effect_feedback", "Feedback", "The frame feeds itself", false},
    {"effect_crossfade", "Crossfade", "From one to the other", false},
    {"effect_vexel", "Ray Tracer", "Mirror spheres, live", false},
}};

// "effect_copper" -> "copper": the label texture's name must not contain an effect's name
// string, or the effect would take it over.
inline std::string ExhibitShortName(const Exhibit& e) {
    return std::string(e.effectName.substr(std::string_view("effect_").size()));
}

struct Credit {
    std::string_view handle;
    std::string_view role;
};

inline constexpr std::array<Credit, 29> kCredits = {{
    {"Saltbyte", "Main code"},      {"Harbourlight", "Music"},      {"Foghorn", "Sound design"},
    {"Kelpie", "Graphics"},         {"Anchorbit", "Engine"},        {"Tidepool", "3D models"},
    {"Mooring", "Organiser"},       {"Seaglass", "Textures"},       {"Driftcode", "Effects"},
    {"Lanternfish", "Lighting"},    {"Capstan", "Party host"},      {"Gullwing", "Design"},
    {"Portside", "Compo crew"},     {"Barnacle", "Network"},        {"Ropewalk", "Tools"},
    {"Shoalmind", "Ray tracing"},   {"Wavelet", "Synthesis"},       {"Keelhaul", "Beam team"},
    {"Bosun", "Security"},          {"Starboard", "Web site"},      {"Jetsam", "Pixel art"},
    {"Flotsam", "ASCII art"},       {"Cormorant", "Photography"},   {"Tideclock", "Timekeeper"},
    {"Nightferry", "Travel desk"},  {"Buoyant", "Catering"},        {"Lamplighter", "Stage"},
    {"Mistral", "Live visuals"},    {"Quayside", "Support"},
}};

inline constexpr std::array<std::string_view, 3> kButterflyLines = {
    "Welcome to the", "Havrenna Museum", "of Demo Art"};

}  // namespace museum
