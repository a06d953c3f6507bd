/*
 * Draws one picture of the finished track. From top to bottom it shows a title with the loudness
 * figures, a spectrogram heat map, boxes for the sections, a loudness chart and a time axis, with
 * landmark lines drawn through all of them. Each row's top is worked out from the row above, and
 * XAt maps seconds to columns the same way for every row, so the rows line up in time.
 * DrawMusicSheet paints the rows in order, and the landmark lines come after the spectrogram,
 * sections and curve so they blend over them.
 */
#include "Content/Music/Sheet/MusicSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Content/Art/Draw.h"
#include "Content/Art/Text.h"
#include "Content/Music/Score.h"
#include "Content/Music/Sections.h"

namespace music {
namespace {

using art::Colour;
using art::Hex;

// The left margin holds the frequency labels at x 8 and the LUFS labels at x 30 and 4, outside the
// time axis.
constexpr int kLeft = 70, kRight = 20;
constexpr int kAxisWidth = static_cast<int>(kTrackSeconds) * kSheetPixelsPerSecond;
constexpr int kWidth = kLeft + kAxisWidth + kRight;
// Rows from the top: title, landmark names, spectrogram, section names, loudness, time labels.
constexpr int kTitleTop = 8;
constexpr int kMarksTop = 40, kMarksHeight = 54;
// With these sizes, the spectrogram covers rows 94–393, the sections 398–457, the curve 464–703,
// and the time labels start at 708, giving an image 734 rows tall.
constexpr int kSpectrumTop = kMarksTop + kMarksHeight, kSpectrumHeight = 300;
constexpr int kSectionsTop = kSpectrumTop + kSpectrumHeight + 4, kSectionsHeight = 60;
constexpr int kCurveTop = kSectionsTop + kSectionsHeight + 6, kCurveHeight = 240;
constexpr int kTimeTop = kCurveTop + kCurveHeight + 4;
constexpr int kHeight = kTimeTop + 26;
constexpr double kCurveLoud = -6.0, kCurveQuiet = -36.0;  // LUFS at the top and the bottom

// Rounds to the nearest column, so a section's end and the next one's start land on the same
// pixel.
int XAt(double seconds) { return kLeft + static_cast<int>(std::lround(seconds * kSheetPixelsPerSecond)); }

// -6 LUFS lands on the top row and -36 on the bottom, and values outside that range stick to the
// edges. For -21 LUFS, the fraction is 0.5, and 0.5 × 239 rounds to 120, giving row 584.
int CurveY(double lufs) {
    const double x = std::clamp((kCurveLoud - lufs) / (kCurveLoud - kCurveQuiet), 0.0, 1.0);
    return kCurveTop + static_cast<int>(std::lround(x * (kCurveHeight - 1)));
}

// Dark blue through violet and orange to pale yellow.
Colour Heat(double x) {
    // Six stops make five equal segments. The value is scaled to 0..5, and capping the segment at
    // 4 keeps x = 1 inside the last segment at its far end. For x = 0.5, the scaled value is 2.5,
    // which lands halfway between the third and fourth stops.
    static const Colour stops[] = {Hex(0x05060f), Hex(0x2b1160), Hex(0x8c1f72), Hex(0xe8553a),
                                   Hex(0xf9c74f), Hex(0xfffbe0)};
    x = std::clamp(x, 0.0, 1.0) * 5.0;
    const auto i = std::min<std::size_t>(4, static_cast<std::size_t>(x));
    return art::Lerp(stops[i], stops[i + 1], static_cast<float>(x - static_cast<double>(i)));
}

void Text(art::Image& image, const std::string& text, int x, int y, int size, const Colour& colour) {
    art::DrawText(image, art::FontStyle::Sans, size, text, x, y, colour);
}

// Each spectrogram column fills one pixel column, and columns past the axis are dropped. Levels
// from -95 dB to -25 dB span the whole heat scale.
void DrawSpectrum(art::Image& image, const Spectrogram& spectrogram) {
    constexpr double kFloorDb = -95.0, kTopDb = -25.0;
    for (std::size_t c = 0; c < spectrogram.columns.size() && static_cast<int>(c) < kAxisWidth; ++c) {
        const std::vector<float>& column = spectrogram.columns[c];
        for (int y = 0; y < kSpectrumHeight; ++y) {
            // The top row is the highest band.
            const auto band = static_cast<std::size_t>((kSpectrumHeight - 1 - y) * static_cast<int>(column.size()) / kSpectrumHeight);
            image.at(kLeft + static_cast<int>(c), kSpectrumTop + y) = Heat((column[band] - kFloorDb) / (kTopDb - kFloorDb));
        }
    }
    // Frequency labels at the octaves a musician knows.
    const double ratio = std::log(spectrogram.highHz / spectrogram.lowHz);
    for (double hz : {50.0, 100.0, 250.0, 500.0, 1000.0, 2500.0, 5000.0, 10000.0}) {
        if (hz < spectrogram.lowHz || hz > spectrogram.highHz) continue;
        // Bands are spaced on a log scale, so a label's row is its share of log(high/low) above
        // lowHz at the bottom edge.
        const int y = kSpectrumTop + kSpectrumHeight - 1 - static_cast<int>(std::log(hz / spectrogram.lowHz) / ratio * kSpectrumHeight);
        art::FillRect(image, kLeft - 6, y, 6, 1, Hex(0xa0a0a0));
        char label[16];
        // Frequencies of 1000 Hz and up print in thousands with a "k", so 2500 reads "2.5k"; lower
        // ones print as whole numbers.
        std::snprintf(label, sizeof label, hz >= 1000 ? "%.4gk" : "%.0f", hz >= 1000 ? hz / 1000 : hz);
        Text(image, label, 8, y - 7, 11, Hex(0xc0c0c0));
    }
}

// The boxes alternate between two shades and have a bright one-pixel edge at each start.
void DrawSections(art::Image& image, const TrackFigures& figures) {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const int x0 = XAt(SectionStart(i)), x1 = XAt(SectionEnd(i));
        art::FillRect(image, x0, kSectionsTop, x1 - x0, kSectionsHeight, i % 2 ? Hex(0x1d2433) : Hex(0x283246));
        art::FillRect(image, x0, kSectionsTop, 1, kSectionsHeight, Hex(0x8090b0));
    }
    // The names over the boxes: a wide section's name and loudness inside it; a short one's
    // name on the bottom line, or on the middle line when the bottom one is taken, running on
    // past its end.
    int bottomFreeFrom = 0;
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const int x0 = XAt(SectionStart(i)), x1 = XAt(SectionEnd(i));
        const std::string name(Sections()[i].name);
        // A name and its loudness fit inside a box only when the box is at least 60 px wide.
        if (x1 - x0 >= 60) {
            Text(image, name, x0 + 3, kSectionsTop + 3, 12, Hex(0xf0f0f0));
            if (i < figures.sectionLufs.size() && std::isfinite(figures.sectionLufs[i])) {
                char level[24];
                std::snprintf(level, sizeof level, "%.1f LUFS", figures.sectionLufs[i]);
                Text(image, level, x0 + 3, kSectionsTop + 22, 11, Hex(0x9fb4d8));
            }
            continue;
        }
        // bottomFreeFrom estimates where the last bottom-line name ends, at 7 px per character
        // plus 10. After "cadence", the bottom line is taken up to x0 + 59, so a short section
        // starting before that puts its name on the middle line.
        const bool bottom = x0 >= bottomFreeFrom;
        Text(image, name, x0 + 3, kSectionsTop + (bottom ? 41 : 22), 12, Hex(0xf0f0f0));
        if (bottom) bottomFreeFrom = x0 + 10 + 7 * static_cast<int>(name.size());
    }
}

// Draws grid lines every 5 LUFS, with -15 marked brighter. Multiples of 5 are exact in binary, so
// the equality test does match.
void DrawCurve(art::Image& image, const TrackFigures& figures) {
    art::FillRect(image, kLeft, kCurveTop, kAxisWidth, kCurveHeight, Hex(0x0c0f16));
    for (double lufs = -35.0; lufs <= -5.0; lufs += 5.0) {
        const int y = CurveY(lufs);
        art::FillRect(image, kLeft, y, kAxisWidth, 1, lufs == -15.0 ? Hex(0x3a4660) : Hex(0x222a3a));
        char label[16];
        std::snprintf(label, sizeof label, "%.0f", lufs);
        Text(image, label, 30, y - 7, 11, Hex(0xc0c0c0));
    }
    Text(image, "LUFS", 4, kCurveTop + 2, 11, Hex(0xc0c0c0));
    // Each section's loudness as a bar across it, the curve of short-term loudness over it.
    for (std::size_t i = 0; i < figures.sectionLufs.size() && i < kSectionCount; ++i)
        if (std::isfinite(figures.sectionLufs[i]))
            art::FillRect(image, XAt(SectionStart(i)), CurveY(figures.sectionLufs[i]), XAt(SectionEnd(i)) - XAt(SectionStart(i)), 2, Hex(0x4f7cc4));
    // Each short-term value is drawn at the end of its 3 s window, so value 0 sits at 3.0 s. A
    // -inf value breaks the line, and the next finite value starts a new line instead of joining
    // across the silence.
    float lastX = 0.0f, lastY = 0.0f;
    bool drawing = false;
    for (std::size_t i = 0; i < figures.shortTerm.size(); ++i) {
        const double end = (static_cast<double>(i) + 30.0) / 10.0;  // the window's end
        if (!std::isfinite(figures.shortTerm[i])) {
            drawing = false;
            continue;
        }
        const auto x = static_cast<float>(kLeft + end * kSheetPixelsPerSecond);
        const auto y = static_cast<float>(CurveY(figures.shortTerm[i]));
        if (drawing) art::DrawLine(image, lastX, lastY, x, y, 1.6f, Hex(0xf9c74f));
        lastX = x;
        lastY = y;
        drawing = true;
    }
}

// Labels cycle through three rows 16 px apart so that close landmarks do not overlap. Each line
// starts just below its own label. It is dotted above the spectrogram, solid through the
// spectrogram and the curve, and dashed two pixels on and two off across the section boxes, so the
// section names stay readable.
void DrawLandmarks(art::Image& image, const std::vector<Landmark>& landmarks) {
    int row = 0;
    for (const Landmark& mark : landmarks) {
        const int x = XAt(mark.time);
        const Colour line{1.0f, 1.0f, 1.0f, 0.55f};
        for (int y = kMarksTop + 16 * row + 14; y < kTimeTop; y += (y >= kSpectrumTop ? 1 : 2))
            if (y < kSectionsTop || y >= kCurveTop || (y - kSectionsTop) % 4 < 2) art::Blend(image, x, y, line);
        char label[64];
        std::snprintf(label, sizeof label, "%s %.1f", mark.name.c_str(), mark.time);
        Text(image, label, x + 3, kMarksTop + 16 * row, 12, Hex(0xffffff));
        row = (row + 1) % 3;
    }
}

// Ticks fall every 10 s and are taller on whole minutes. Labels appear every 20 s as
// minutes:seconds, so 80 reads "1:20".
void DrawTimeAxis(art::Image& image) {
    for (int s = 0; s <= static_cast<int>(kTrackSeconds); s += 10) {
        const int x = XAt(s);
        art::FillRect(image, x, kTimeTop - 4, 1, s % 60 == 0 ? 8 : 4, Hex(0xc0c0c0));
        if (s % 20 == 0) {
            char label[16];
            std::snprintf(label, sizeof label, "%d:%02d", s / 60, s % 60);
            Text(image, label, x - 12, kTimeTop + 6, 11, Hex(0xc0c0c0));
        }
    }
}

}  // namespace

// Paints the background first, then the title and each row. The order matters only for the
// landmark lines, which blend over what has already been drawn.
art::Image DrawMusicSheet(const Spectrogram& spectrogram, const TrackFigures& figures,
                          const std::vector<Landmark>& landmarks) {
    art::Image image(kWidth, kHeight, Hex(0x11151f));
    char title[200];
    std::snprintf(title, sizeof title,
                  "zeltin.mp3   integrated %.1f LUFS   loudness range %.1f LU   true peak %.1f dBTP   "
                  "loudest 10 s %.1f LUFS at %.0f s, quietest %.1f LUFS at %.0f s",
                  figures.integratedLufs, figures.rangeLu, figures.truePeakDb, figures.loudest.lufs,
                  figures.loudest.start, figures.quietest.lufs, figures.quietest.start);
    Text(image, title, kLeft, kTitleTop, 14, Hex(0xffffff));
    DrawSpectrum(image, spectrogram);
    DrawSections(image, figures);
    DrawCurve(image, figures);
    DrawLandmarks(image, landmarks);
    DrawTimeAxis(image);
    return image;
}

}  // namespace music
