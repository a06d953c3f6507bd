// Writes a small starting corpus for each fuzz target, made by the project's own writers, so
// that every run starts from inputs that reach the readers' deeper steps:
//   make_fuzz_seeds <output folder> <level description>
// One folder per kind: level, script_and_path, tga, bmp, dds, images, xfile, dialog, mp3.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Content/Art/Encode.h"
#include "Content/Art/Image.h"
#include "Content/Dialog/DialogTemplateWriter.h"
#include "Content/Dialog/LoaderDialog.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/LevelText.h"
#include "Content/Models/Butterfly.h"
#include "Content/Models/XFileWriter.h"
#include "Content/Music/Mp3Encoder.h"
#include "Content/Music/StereoBuffer.h"
#include "tests/Platform/d3dx/ImageWriters.h"

namespace {

namespace fs = std::filesystem;

// Set by any writer that fails, and never cleared. Every writer still runs after a failure, and
// main then returns 1, so a partial corpus shows up as a failed run.
bool g_failed = false;

// Creates the folder on demand and writes the bytes raw. A zero-length buffer is reported as a
// failure just like a stream error, so a writer that produced nothing is caught.
void Write(const fs::path& folder, const std::string& name, const void* data, std::size_t size) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out || size == 0) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", (folder / name).c_str());
        g_failed = true;
    }
}

void Write(const fs::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Write(folder, name, bytes.data(), bytes.size());
}

// Writes exactly size() characters, so no terminating NUL reaches the file.
void WriteText(const fs::path& folder, const std::string& name, const std::string& text) {
    Write(folder, name, text.data(), text.size());
}

// The level description from the command line is read and then compiled to BSP bytes. If either
// step fails, its message is printed and no level seed is written.
void WriteLevel(const fs::path& out, const std::string& description) {
    level::LevelDescription level;
    std::string error;
    std::vector<std::uint8_t> bsp;
    level::CompileReport report;
    if (!level::LoadLevelText(description, level, error) || !level::CompileLevel(level, bsp, report, error)) {
        std::fprintf(stderr, "make_fuzz_seeds: the two-room level: %s\n", error.c_str());
        g_failed = true;
        return;
    }
    Write(out / "level", "two_rooms.bsp", bsp);
}

// Beat scripts in the shipped layout and odd ones, and camera-style paths.
void WriteScriptsAndPaths(const fs::path& out) {
    const fs::path folder = out / "script_and_path";
    // The shipped-layout seed has tab-separated rows with CRLF endings and no final newline. The
    // odd seed holds overflowing, non-finite, signed-zero and hex tokens, then a row of only two
    // numbers.
    WriteText(folder, "beats_shipped.txt", "218.7\t4\t0.45\r\n0.76\t5\t0.45\r\n0.77\t6\t0.45\r\n0.76\t10\t0.5");
    WriteText(folder, "beats_one_row.txt", "5 10 1");
    WriteText(folder, "beats_odd.txt", "1e999 nan inf\n-0 .5e1 0x10\n5 10");
    std::vector<float> path;
    // Two halves of eight points, each point three floats: position x runs 0, 6, ..., 42, and the
    // second half is shifted 100 in x. That makes 16 points of 12 bytes, 192 bytes in all.
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 8; ++i) path.insert(path.end(), {6.0f * i + 100.0f * half, 50.0f, -3.0f * i});
    Write(folder, "path_eight_points.bin", path.data(), path.size() * sizeof(float));
    // 36 bytes are nine floats, only the first three position points, far short of two halves of
    // whole points.
    Write(folder, "path_short.bin", path.data(), 36);
}

// Texels alternate by the parity of x + y, so neighbours always differ. The two values differ in
// every byte, including the top one.
Picture Checker(unsigned width, unsigned height) {
    Picture p{width, height, {}};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            p.texels.push_back(((x + y) & 1) ? 0xFF20C040u : 0x80F0A010u);
    return p;
}

void WriteImages(const fs::path& out) {
    const Picture picture = Checker(8, 6);
    art::Image painted(8, 6, art::Hex(0x3060C0));
    // Each entry pairs a file name with bytes from either the test image writers or the project's
    // own encoder.
    const std::vector<std::pair<std::string, Bytes>> tga = {
        {"true_colour_32.tga", MakeTga(picture, {2, 32})},
        {"true_colour_rle_24.tga", MakeTga(Opaque(picture), {10, 24, true})},
        {"mapped.tga", MakeTga(Opaque(picture), {1, 8})},
        {"grey_rle.tga", MakeTga(Opaque(picture), {11, 8, false, true})},
        {"painted.tga", art::EncodeTga(painted, true)},
    };
    const std::vector<std::pair<std::string, Bytes>> bmp = {
        {"file_24.bmp", MakeBmp(Opaque(picture), {24, true})},
        {"dib_32_fields.bmp", MakeBmp(picture, {32, false, true, true})},
        {"file_8.bmp", MakeBmp(Opaque(picture), {8, true})},
        {"file_16.bmp", MakeBmp(Opaque(picture), {16, true, false, true})},
    };
    // A 4×4 image at four bytes a texel is 64 bytes. Its mips are 2×2 (16 bytes) and 1×1 (4
    // bytes). A single S3TC block covers 4×4 texels: 8 bytes for DXT1 and 16 for DXT5.
    const Bytes texels = TexelBytes(Checker(4, 4).texels);
    const Bytes dxt1(8, 0x55);
    const std::vector<std::pair<std::string, Bytes>> dds = {
        {"argb.dds", MakeDds(4, 4, "ARGB", {texels})},
        {"xrgb_mips.dds", MakeDds(4, 4, "XRGB", {texels, Bytes(16, 0x7F), Bytes(4, 0x20)})},
        {"dxt1.dds", MakeDds(4, 4, "DXT1", {dxt1})},
        {"dxt5.dds", MakeDds(4, 4, "DXT5", {Bytes(16, 0x33)})},
    };
    for (const auto& [name, bytes] : tga) Write(out / "tga", name, bytes);
    for (const auto& [name, bytes] : bmp) Write(out / "bmp", name, bytes);
    for (const auto& [name, bytes] : dds) Write(out / "dds", name, bytes);
    // The texture plan takes any kind.
    const fs::path images = out / "images";
    Write(images, "painted.jpg", art::EncodeJpeg(painted, 80));
    Write(images, "painted.png", art::EncodePng(painted, true));
    Write(images, tga[0].first, tga[0].second);
    Write(images, bmp[0].first, bmp[0].second);
    Write(images, dds[0].first, dds[0].second);
    Write(images, dds[2].first, dds[2].second);
}

void WriteXFiles(const fs::path& out) {
    // The same model is written twice, once as text and once compressed.
    const xfile::File butterfly = models::MakeButterfly();
    WriteText(out / "xfile", "butterfly.x", xfile::WriteXFileText(butterfly));
    Write(out / "xfile", "butterfly_compressed.x", xfile::WriteXFileCompressed(butterfly, 4096));
}

void WriteDialog(const fs::path& out) { Write(out / "dialog", "loader_dialog.bin", WriteDialogTemplate(LoaderDialogTemplate())); }

// Short pieces of a tone at two bit rates, and one cut mid-frame.
void WriteMp3(const fs::path& out) {
    // A quarter second of stereo, kSampleRate / 4 frames: 440 Hz at 0.5 on the left and 660 Hz at
    // 0.3 on the right.
    music::StereoBuffer sound(music::kSampleRate / 4);
    for (std::size_t i = 0; i < sound.Frames(); ++i) {
        const double t = static_cast<double>(i) / music::kSampleRate;
        sound.left[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * t));
        sound.right[i] = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * 660.0 * t));
    }
    for (const int kbps : {64, 192}) {
        std::vector<std::uint8_t> mp3;
        std::string error;
        // An encoder failure at either rate ends the MP3 seeds, so no further files are written
        // for that rate or the ones after it.
        if (!music::EncodeMp3(sound, kbps, mp3, error)) {
            std::fprintf(stderr, "make_fuzz_seeds: MP3: %s\n", error.c_str());
            g_failed = true;
            return;
        }
        Write(out / "mp3", "tone_" + std::to_string(kbps) + ".mp3", mp3);
        // The cut copy keeps two thirds of the 64 kbps file, using integer division: 3000 bytes
        // give 2000.
        if (kbps == 64) Write(out / "mp3", "tone_cut.mp3", mp3.data(), mp3.size() * 2 / 3);
    }
}

}  // namespace

// Exits with 2 on wrong usage, 1 if any seed failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <output folder> <level description>\n");
        return 2;
    }
    const fs::path out = argv[1];
    WriteLevel(out, argv[2]);
    WriteScriptsAndPaths(out);
    WriteImages(out);
    WriteXFiles(out);
    WriteDialog(out);
    WriteMp3(out);
    return g_failed ? 1 : 0;
}
