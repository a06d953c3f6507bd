#include "Content/Music/Arrangement.h"

#include <array>
#include <cmath>

#include "Content/Music/Effects.h"
#include "Content/Music/Instruments.h"
#include "Content/Music/Loudness.h"
#include "Content/Music/Score.h"

namespace music {
namespace {

using namespace section;

constexpr std::size_t kTrackFrames = static_cast<std::size_t>(kTrackSeconds * kSampleRate);
constexpr double kEighth = kBeatSeconds / 2.0;
constexpr double kSixteenth = kBeatSeconds / 4.0;

struct Chord {
    int bass;                 // root in the bass register
    std::array<int, 3> tones; // the pad's voicing around middle C
};

constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};
constexpr Chord kC{48, {55, 60, 64}};
constexpr Chord kG{43, {55, 59, 62}};
constexpr Chord kEm{40, {55, 59, 64}};

using Progression = std::array<Chord, 4>;  // two bars per chord, eight bars per turn
constexpr Progression kProgressionA{kAm, kF, kC, kG};
constexpr Progression kProgressionB{kF, kG, kEm, kAm};

struct MelodyNote {
    int eighth;  // start within the eight-bar phrase, in eighth notes
    int length;  // in eighth notes
    int note;
};

constexpr MelodyNote kMelodyA[] = {
    {0, 2, 76},  {2, 1, 72},  {3, 1, 74},  {4, 3, 76},  {7, 1, 79},  {8, 2, 76},  {10, 2, 74},
    {12, 4, 72}, {16, 2, 72}, {18, 1, 69}, {19, 1, 72}, {20, 3, 77}, {23, 1, 76}, {24, 2, 74},
    {26, 2, 72}, {28, 4, 69}, {32, 2, 67}, {34, 1, 72}, {35, 1, 76}, {36, 3, 79}, {39, 1, 76},
    {40, 2, 79}, {42, 2, 81}, {44, 4, 79}, {48, 2, 79}, {50, 1, 77}, {51, 1, 76}, {52, 3, 74},
    {55, 1, 71}, {56, 2, 74}, {58, 2, 76}, {60, 2, 74}, {62, 2, 71},
};
constexpr MelodyNote kMelodyB[] = {
    {0, 4, 81},  {4, 2, 79},  {6, 2, 77},  {8, 4, 76},  {12, 4, 72}, {16, 4, 74}, {20, 2, 76},
    {22, 2, 79}, {24, 6, 83}, {30, 2, 81}, {32, 4, 79}, {36, 2, 76}, {38, 2, 74}, {40, 4, 71},
    {44, 2, 74}, {46, 2, 76}, {48, 8, 76}, {56, 2, 72}, {58, 2, 74}, {60, 4, 76},
};

// Which progression and how much of each part plays at a time; the show's sections in order.
struct Part {
    double start, end;
    const Progression* chords;
    bool kick, clap, hats, openHats, rollingBass, offbeatBass, arp;
    const MelodyNote* melody;
    std::size_t melodyNotes;
    int melodyShift;     // semitones added to the melody
    double brightness;   // 0 dark .. 1 bright pads and bass
};

template <std::size_t N>
constexpr std::size_t Count(const MelodyNote (&)[N]) {
    return N;
}

const std::array<Part, 9>& Parts() {
    static const std::array<Part, 9> parts = {{
        // start      end         chords          kick  clap   hats   open   roll   off    arp    melody
        {kIntro, 6.4, &kProgressionA, false, false, false, false, false, false, false, nullptr, 0, 0, 0.1},
        {6.4, kBeatIn, &kProgressionA, false, false, false, false, false, false, true, nullptr, 0, 0, 0.2},
        {kBeatIn, kGalleryA, &kProgressionA, true, false, true, false, false, true, true, nullptr, 0, 0, 0.3},
        {kGalleryA, 33 * kBarSeconds, &kProgressionA, true, true, true, false, true, false, true, nullptr, 0, 0, 0.4},
        {33 * kBarSeconds, kGalleryB, &kProgressionA, true, true, true, false, true, false, false, kMelodyA, Count(kMelodyA), 0, 0.5},
        {kGalleryB, kBuild, &kProgressionB, true, true, true, true, true, false, true, kMelodyB, Count(kMelodyB), 0, 0.5},
        {kBuild, kBuildEnd, &kProgressionA, true, true, true, false, true, false, true, nullptr, 0, 0, 0.6},
        {kGrooveC, kFinal, &kProgressionA, true, true, true, true, true, false, true, kMelodyA, Count(kMelodyA), 0, 0.6},
        {kFinal, kSilence, &kProgressionB, true, true, true, true, true, false, true, kMelodyB, Count(kMelodyB), 12, 0.8},
    }};
    return parts;
}

const Chord& ChordAt(const Part& part, double time) {
    const auto index = static_cast<std::size_t>((time - part.start) / (2 * kBarSeconds) + 1e-9);
    return (*part.chords)[index % 4];
}

// Each note's noise gets its own seed from its time, so a repeated hat is not a copy.
std::uint32_t SeedAt(double time, std::uint32_t salt) {
    return static_cast<std::uint32_t>(SecondsToFrame(time)) * 2654435761u + salt;
}

void AddDrumBar(StereoBuffer& out, const Part& part, double bar) {
    for (int beat = 0; beat < 4; ++beat) {
        const double t = bar + beat * kBeatSeconds;
        if (part.kick) AddKick(out, t, 0.9);
        if (part.clap && (beat == 1 || beat == 3)) AddClap(out, t, 0.55, SeedAt(t, 1));
        if (part.hats) AddHat(out, t + kEighth, 0.35, part.openHats, 0.25, SeedAt(t, 2));
        if (part.hats && part.clap) {
            AddHat(out, t + kSixteenth, 0.12, false, -0.3, SeedAt(t, 3));
            AddHat(out, t + 3 * kSixteenth, 0.16, false, -0.3, SeedAt(t, 4));
        }
    }
}

// The snare roll of the last eight bars of the build: eighths, then sixteenths, then
// thirty-seconds, growing louder into the stop.
void AddBuildRoll(StereoBuffer& out) {
    const double start = kBuildEnd - 8 * kBarSeconds;
    for (int bar = 0; bar < 8; ++bar) {
        const double step = bar < 4 ? kEighth : (bar < 6 ? kSixteenth : kSixteenth / 2);
        const double barStart = start + bar * kBarSeconds;
        for (double t = barStart; t < barStart + kBarSeconds - 1e-9; t += step) {
            const double progress = (t - start) / (8 * kBarSeconds);
            AddSnare(out, t, 0.15 + 0.4 * progress, SeedAt(t, 5));
        }
    }
    AddRiser(out, kBuildEnd - 4 * kBarSeconds, kBuildEnd, 0.5, 77);
    AddKick(out, kBuildEnd, 1.0);
    AddCrash(out, kBuildEnd, 0.8, 78);
}

// The pads of every section, then the low drone under the breakdown.
void AddPads(StereoBuffer& pads) {
    for (const Part& part : Parts()) {
        for (double t = part.start; t < part.end - 1e-9; t += 2 * kBarSeconds) {
            const Chord& chord = ChordAt(part, t);
            const double held = std::fmin(2 * kBarSeconds, part.end - t);
            const double attack = part.start == kIntro ? 3.0 : 0.4;
            const double gain = part.kick ? 0.5 : 0.65;
            for (std::size_t v = 0; v < chord.tones.size(); ++v)
                AddPad(pads, t, held, chord.tones[v], gain, part.brightness, attack,
                       -0.5 + 0.5 * static_cast<double>(v));
        }
    }
    // Under the breakdown only a low drone holds the key, swelling in slowly so that nothing
    // but the hits starts sharply.
    const double droneStart = kBuildEnd + 0.3;
    for (int note : {33, 45, 52, 57})
        AddPad(pads, droneStart, kGrooveC - droneStart - 1.0, note, 0.45, 0.05, 4.0, 0.0);
}

void AddBassLine(StereoBuffer& out) {
    for (const Part& part : Parts()) {
        for (double t = part.start; t < part.end - 1e-9; t += kSixteenth) {
            const Chord& chord = ChordAt(part, t);
            const auto step = std::llround((t - part.start) / kSixteenth);
            const bool onBeat = step % 4 == 0;
            if (part.rollingBass && !onBeat)
                AddBass(out, t, kSixteenth * 0.8, chord.bass, 300.0 + 500.0 * part.brightness, 0.45);
            if (part.offbeatBass && step % 4 == 2)
                AddBass(out, t, kEighth * 0.9, chord.bass, 350.0, 0.5);
        }
    }
}

void AddArpeggios(StereoBuffer& arps) {
    for (const Part& part : Parts()) {
        if (!part.arp) continue;
        for (double t = part.start; t < part.end - 1e-9; t += kSixteenth) {
            const Chord& chord = ChordAt(part, t);
            const auto step = std::llround((t - part.start) / kSixteenth);
            static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 3, 1};
            const int index = kPattern[step % 8];
            const int note = index == 3 ? chord.tones[0] + 12 : chord.tones[static_cast<std::size_t>(index)] + 12;
            AddPluck(arps, t, note, part.kick ? 0.2 : 0.3, step % 2 ? 0.4 : -0.4);
        }
    }
}

void AddDrums(StereoBuffer& out) {
    for (const Part& part : Parts()) {
        for (double bar = part.start; bar < part.end - 1e-9; bar += kBarSeconds) {
            AddDrumBar(out, part, bar);
            // A crash marks the first bar of every sixteen in the full groove.
            const auto barIndex = std::llround(bar / kBarSeconds);
            if (part.clap && barIndex % 16 == 9) AddCrash(out, bar, 0.5, SeedAt(bar, 6));
        }
        if (part.clap) AddCrash(out, part.start, 0.6, SeedAt(part.start, 7));
    }
    AddBuildRoll(out);
    // The last rise: a riser over the cube's growth that lands on a crash.
    AddRiser(out, kRise, kFinal + 4 * kBarSeconds, 0.45, 91);
    AddCrash(out, kFinal + 4 * kBarSeconds, 0.7, 92);
    // A short swell that leads out of the breakdown into the returning groove.
    AddRiser(out, BreakdownHitTimes().back() + 0.3, kGrooveC, 0.3, 93);
}

}  // namespace

StereoBuffer RenderDrums() {
    StereoBuffer out(kTrackFrames);
    AddDrums(out);
    return out;
}

StereoBuffer RenderBreakdownHits() {
    const std::vector<double> times = BreakdownHitTimes();
    // Nothing sounds before the first hit, so the bus starts there and not at the track's start.
    const std::int64_t first = SecondsToFrame(std::fmin(times.front(), kRise));
    StereoBuffer out(kTrackFrames - static_cast<std::size_t>(first), first);
    const auto& hits = BreakdownHits();
    for (std::size_t i = 0; i < hits.size(); ++i)
        AddBigHit(out, times[i], hits[i].amplitude, hits[i].lengthMs / 1000.0,
                  static_cast<std::uint32_t>(1000 + i));
    // The cube's arrival is struck as hard as the breakdown's strongest hit.
    AddBigHit(out, kRise, 10, 0.6, 999);
    return out;
}

// Each voice is rendered, mixed in with its room and let go before the next, so that no more
// than one voice as long as the track is held beside the bus.
StereoBuffer RenderHarmony() {
    StereoBuffer bus(kTrackFrames);
    AddBassLine(bus);
    {
        StereoBuffer pads(kTrackFrames);
        AddPads(pads);
        bus.Mix(pads, 1.0);
        AddReverb(pads, bus, 0.8, 0.5, 0.6);
    }
    {
        StereoBuffer arps(kTrackFrames);
        AddArpeggios(arps);
        PingPongDelay(arps, 3 * kSixteenth, 0.35, 0.5);
        bus.Mix(arps, 1.0);
        AddReverb(arps, bus, 0.6, 0.4, 0.4);
    }
    return bus;
}

StereoBuffer RenderLeads() {
    StereoBuffer lead(kTrackFrames);
    for (const Part& part : Parts()) {
        if (!part.melody) continue;
        const double phrase = 8 * kBarSeconds;
        for (double start = part.start; start < part.end - 1e-9; start += phrase)
            for (std::size_t i = 0; i < part.melodyNotes; ++i) {
                const MelodyNote& n = part.melody[i];
                const double t = start + n.eighth * kEighth;
                if (t >= part.end) continue;
                AddLead(lead, t, n.length * kEighth * 0.9, n.note + part.melodyShift, 0.33, 0.1);
            }
    }
    PingPongDelay(lead, 3 * kEighth, 0.4, 0.35);
    AddReverb(lead, lead, 0.7, 0.5, 0.5);
    return lead;
}

StereoBuffer RenderTrack(double targetLufs, MasterReport& report) {
    // Every bus is as long as the track (about 110 MB), so the buses are rendered one after
    // another, each mixed in and let go before the next. The master is summed in one fixed
    // order (drums, hits, their room, harmony, leads): floating-point sums taken in another
    // order would change the track's last bits. The harmony bus comes first, before the master
    // exists, since it needs a second full-length voice beside it while it is built.
    StereoBuffer harmony = RenderHarmony();
    StereoBuffer master(kTrackFrames);
    // The master starts silent, so playing the drums straight into it gives the same sums as
    // mixing in a drum bus.
    AddDrums(master);
    {
        const StereoBuffer hits = RenderBreakdownHits();
        master.Mix(hits, 1.0);
        AddReverb(hits, master, 0.85, 0.3, 0.5);
    }
    master.Mix(harmony, 1.0);
    harmony = StereoBuffer();
    master.Mix(RenderLeads(), 1.0);
    FadeOut(master, kFadeStart, kSilence);

    // Loudness is set first and the limiter then catches the peaks, which lowers the loudness a
    // little; two more rounds bring it back to the target.
    constexpr double kCeiling = 0.84;  // about -1.5 dBFS, room for the encoder's overshoot
    for (int round = 0; round < 3; ++round) {
        const double loudness = IntegratedLoudness(master.left, master.right, kSampleRate);
        const double gain = DbToGain(targetLufs - loudness);
        for (std::size_t i = 0; i < master.Frames(); ++i) {
            master.left[i] *= static_cast<float>(gain);
            master.right[i] *= static_cast<float>(gain);
        }
        Limit(master, kCeiling, 0.002, 0.12);
    }
    report.loudnessLufs = IntegratedLoudness(master.left, master.right, kSampleRate);
    report.peak = PeakOf(master);
    return master;
}

}  // namespace music
