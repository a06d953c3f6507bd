// make_particle_art DATA_DIR: writes the particle sprite "PARTICLE.BMP" and the six stills
// "EFFECT_PARTICLE_1.JPG" .. "_6.JPG", each its program ("EFFECTn.BIN", already in DATA_DIR)
// painted at a moment where it shows what it does.

#include <cstdio>
#include <string>

#include "Content/Art/Encode.h"
#include "Content/Particles/ParticleArt.h"
#include "Content/Particles/ProgramFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_particle_art DATA_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const art::Image sprite = particles::GlowSprite(64);
    if (!art::WriteFile(dir + "/PARTICLE.BMP", particles::EncodeDib24(sprite))) {
        std::fprintf(stderr, "make_particle_art: cannot write %s/PARTICLE.BMP\n", dir.c_str());
        return 1;
    }
    // Seconds into each program: a shell in full bloom, the fountain well under way, the
    // firework's rings and sets spreading, comets in the tunnel, a whole ribbon, embers circling.
    const float moments[6] = {1.3f, 6.0f, 2.4f, 3.0f, 6.5f, 7.0f};
    for (int n = 1; n <= 6; ++n) {
        const std::string program = dir + "/EFFECT" + std::to_string(n) + ".BIN";
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(program, bytes)) {
            std::fprintf(stderr, "make_particle_art: cannot read %s\n", program.c_str());
            return 1;
        }
        const art::Image still = particles::PaintParticleStill(bytes, moments[n - 1], 60.0f, sprite, 256);
        const std::string out = dir + "/EFFECT_PARTICLE_" + std::to_string(n) + ".JPG";
        if (still.empty() || !art::WriteFile(out, art::EncodeJpeg(still, 90))) {
            std::fprintf(stderr, "make_particle_art: cannot paint %s from %s\n", out.c_str(), program.c_str());
            return 1;
        }
    }
    return 0;
}
