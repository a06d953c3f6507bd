#include "Content/Music/Arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Content/Music/Effects.h"
#include "Content/Music/Instruments.h"
#include "Content/Music/Loudness.h"
#include "Content/Music/Score.h"
#include "Content/Music/Sections.h"

namespace music {
namespace {

constexpr std::size_t kTrackFrames = static_cast<std::size_t>(kTrackSeconds * kSampleRate);
constexpr double kEighth = kBeatSeconds / 2.0;
constexpr double kSixteenth = kBeatSeconds / 4.0;
constexpr double kPhrase = 8 * kBarSeconds;

struct Chord {
    int bass;                  // root in the bass register
    std::array<int, 3> tones;  // the pad's voicing around middle C
};

constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};
constexpr Chord kC{48, {55, 60, 64}};
constexpr Chord kG{43, {55, 59, 62}};
constexpr Chord kEm{40, {55, 59, 64}};
constexpr Chord kDm{38, {53, 57, 62}};
constexpr Chord kE{40, {56, 59, 64}};

using Progression = std::array<Chord, 4>;  // two bars per chord, eight bars per turn

const Progression& ProgressionOf(Harmony harmony) {
    static const Progression kHome{kAm, kF, kC, kG};
    static const Progression kLift{kF, kG, kEm, kAm};
    static const Progression kMinor{kDm, kF, kAm, kE};
    static const Progression kDominant{kE, kE, kE, kE};
    static const Progression kTonic{kAm, kAm, kAm, kAm};
    switch (harmony) {
        case Harmony::Lift: return kLift;
        case Harmony::Minor: return kMinor;
        case Harmony::Dominant: return kDominant;
        case Harmony::Tonic: return kTonic;
        case Harmony::Home: break;
    }
    return kHome;
}

struct MelodyNote {
    int eighth;  // start within the eight-bar phrase, in eighth notes
    int length;  // in eighth notes
    int note;
};

constexpr MelodyNote kTheme[] = {
    {0, 2, 76},  {2, 1, 72},  {3, 1, 74},  {4, 3, 76},  {7, 1, 79},  {8, 2, 76},  {10, 2, 74},
    {12, 4, 72}, {16, 2, 72}, {18, 1, 69}, {19, 1, 72}, {20, 3, 77}, {23, 1, 76}, {24, 2, 74},
    {26, 2, 72}, {28, 4, 69}, {32, 2, 67}, {34, 1, 72}, {35, 1, 76}, {36, 3, 79}, {39, 1, 76},
    {40, 2, 79}, {42, 2, 81}, {44, 4, 79}, {48, 2, 79}, {50, 1, 77}, {51, 1, 76}, {52, 3, 74},
    {55, 1, 71}, {56, 2, 74}, {58, 2, 76}, {60, 2, 74}, {62, 2, 71},
};
constexpr MelodyNote kAnswer[] = {
    {0, 4, 81},  {4, 2, 79},  {6, 2, 77},  {8, 4, 76},  {12, 4, 72}, {16, 4, 74}, {20, 2, 76},
    {22, 2, 79}, {24, 6, 83}, {30, 2, 81}, {32, 4, 79}, {36, 2, 76}, {38, 2, 74}, {40, 4, 71},
    {44, 2, 74}, {46, 2, 76}, {48, 8, 76}, {56, 2, 72}, {58, 2, 74}, {60, 4, 76},
};

// A drum pattern: one character per sixteenth of a bar for each drum; '-' rests, '.' is a
// ghost note, 'x' a normal one and 'X' an accent.
struct Pattern {
    const char* kick;
    const char* clap;
    const char* snare;
    const char* hat;
    const char* open;
};

// One pattern per groove, in the order of Groove.
// clang-format off
constexpr Pattern kPatterns[] = {
    // kick              clap                snare               closed hat          open hat
    {"----------------", "----------------", "----------------", "----------------", "----------------"},  // no drums
    {"----------------", "----------------", "----------------", "--x---x---x---x-", "----------------"},  // ticks
    {"x---x---x---x---", "----------------", "----------------", "--x---x---x---x-", "----------------"},  // pulse
    {"X---X---X---X---", "----x-------x---", "----------------", "-.x.-.x.-.x.-.x.", "----------------"},  // four
    {"X--x--X---x-X---", "----x-------x---", "-------.------.-", "-.x..-x.-.x..-x.", "--x-------x-----"},  // broken
    {"X---X---X---X---", "----x-------x---", "----------------", ".x.x.x.x.x.x.x.x", "--x---x---x---x-"},  // driving
    {"X---------x-----", "----------------", "--------x-------", "x-x-x-x-x-x-x-x-", "----------------"},  // half time
    {"X---X---X---X---", "----X-------X---", "----x--.----x-..", "xxXxxxXxxxXxxxXx", "--x---x---x---x-"},  // peak
};
// clang-format on
static_assert(std::size(kPatterns) == static_cast<std::size_t>(Groove::Peak) + 1);

const Pattern& PatternOf(Groove groove) { return kPatterns[static_cast<std::size_t>(groove)]; }

double Velocity(const char* row, int step) {
    switch (row[step]) {
        case '.': return 0.35;
        case 'x': return 0.75;
        case 'X': return 1.0;
        default: return 0.0;
    }
}

bool HasKick(Groove groove) { return PatternOf(groove).kick[0] != '-'; }

// The chord of section i at a time inside it, with the section's key.
Chord ChordAt(std::size_t i, double time) {
    const auto index = static_cast<std::size_t>((time - SectionStart(i)) / (2 * kBarSeconds) + 1e-9);
    Chord chord = ProgressionOf(Sections()[i].harmony)[index % 4];
    const int shift = Sections()[i].transpose;
    chord.bass += shift;
    for (int& tone : chord.tones) tone += shift;
    return chord;
}

// Each note's noise gets its own seed from its time, so a repeated hat is not a copy.
std::uint32_t SeedAt(double time, std::uint32_t salt) {
    return static_cast<std::uint32_t>(SecondsToFrame(time)) * 2654435761u + salt;
}

// Calls `play(time, step)` for every sixteenth of section i.
template <class Play>
void EverySixteenth(std::size_t i, Play play) {
    const double start = SectionStart(i), end = SectionEnd(i);
    long long step = 0;
    for (double t = start; t < end - 1e-9; t = start + static_cast<double>(++step) * kSixteenth)
        play(t, step);
}

int BarsOf(std::size_t i) {
    return static_cast<int>(std::lround((SectionEnd(i) - SectionStart(i)) / kBarSeconds));
}

void AddDrumBar(StereoBuffer& out, const Pattern& pattern, double bar, double kickGain) {
    for (int step = 0; step < 16; ++step) {
        const double t = bar + step * kSixteenth;
        const double pan = step % 4 == 2 ? 0.25 : -0.3;
        if (const double v = Velocity(pattern.kick, step)) AddKick(out, t, kickGain * v);
        if (const double v = Velocity(pattern.clap, step)) AddClap(out, t, 0.55 * v, SeedAt(t, 1));
        if (const double v = Velocity(pattern.snare, step)) AddSnare(out, t, 0.35 * v, SeedAt(t, 3));
        if (const double v = Velocity(pattern.hat, step)) AddHat(out, t, 0.35 * v, false, pan, SeedAt(t, 2));
        if (const double v = Velocity(pattern.open, step)) AddHat(out, t, 0.3 * v, true, 0.3, SeedAt(t, 4));
    }
}

// A snare roll over the last `bars` bars before `end`: eighths, then sixteenths, then
// thirty-seconds, growing louder into the next section.
void AddRoll(StereoBuffer& out, double end, int bars) {
    const double start = end - bars * kBarSeconds;
    for (int bar = 0; bar < bars; ++bar) {
        const int left = bars - bar;  // bars to go, this one included
        const double step = left > 4 ? kEighth : (left > 2 ? kSixteenth : kSixteenth / 2);
        const double barStart = start + bar * kBarSeconds;
        for (double t = barStart; t < barStart + kBarSeconds - 1e-9; t += step) {
            const double progress = (t - start) / (end - start);
            AddSnare(out, t, 0.15 + 0.4 * progress, SeedAt(t, 5));
        }
    }
}

void AddSectionDrums(StereoBuffer& out, std::size_t i) {
    const Section& s = Sections()[i];
    const Pattern& pattern = PatternOf(s.groove);
    const double start = SectionStart(i), end = SectionEnd(i);
    // A held-back groove has a softer kick.
    const double kickGain = s.groove == Groove::Pulse ? 0.75 : 0.9;
    const bool full = Velocity(pattern.clap, 4) > 0.0;
    for (double bar = start; bar < end - 1e-9; bar += kBarSeconds) {
        AddDrumBar(out, pattern, bar, kickGain);
        // The last bar of every eight ends with a short flam of snares, except where the
        // section's own roll takes over.
        const auto barInSection = std::llround((bar - start) / kBarSeconds);
        const bool lastOfPhrase = barInSection % 8 == 7;
        if (full && lastOfPhrase && bar + kBarSeconds < end - kBarSeconds) {
            for (int step : {13, 14, 15}) {
                const double t = bar + step * kSixteenth;
                AddSnare(out, t, 0.2 + 0.02 * (step - 12), SeedAt(t, 8));
            }
        }
        if (full && barInSection % 16 == 8) AddCrash(out, bar, 0.45, SeedAt(bar, 6));
    }
    if (HasKick(s.groove) && full) AddCrash(out, start, 0.6, SeedAt(start, 7));
    if (s.layers & kFill) AddRoll(out, end, s.layers & kRiser ? std::min(8, BarsOf(i)) : 1);
    if (s.layers & kRiser) {
        // The breakdown's sweep starts after its last hit; elsewhere it takes the last bars.
        const double from = s.layers & kHits ? BreakdownHitTimes().back() + 0.3
                                             : end - std::min(4, BarsOf(i)) * kBarSeconds;
        AddRiser(out, from, end, s.layers & kHits ? 0.3 : 0.45, SeedAt(from, 9));
    }
}

void AddDrums(StereoBuffer& out) {
    for (std::size_t i = 0; i < kSectionCount; ++i) AddSectionDrums(out, i);
}

// Pads and bells of every section, and the low drone under the breakdown.
void AddPads(StereoBuffer& pads) {
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Section& s = Sections()[i];
        const double start = SectionStart(i), end = SectionEnd(i);
        if (s.layers & kPads) {
            for (double t = start; t < end - 1e-9; t += 2 * kBarSeconds) {
                const Chord chord = ChordAt(i, t);
                const double held = std::fmin(2 * kBarSeconds, end - t);
                const double attack = i == 0 ? 3.0 : 0.4;
                const double gain = HasKick(s.groove) ? 0.45 : 0.65;
                for (std::size_t v = 0; v < chord.tones.size(); ++v)
                    AddPad(pads, t, held, chord.tones[v], gain, BrightnessAt(i, t), attack,
                           -0.5 + 0.5 * static_cast<double>(v));
            }
        }
        if (s.layers & kBells) {
            // Three notes a bar on a dotted rhythm, climbing through the chord.
            static constexpr int kSteps[3] = {0, 6, 12};
            int n = 0;
            for (double bar = start; bar < end - 1e-9; bar += kBarSeconds)
                for (int step : kSteps) {
                    const double t = bar + step * kSixteenth;
                    const Chord chord = ChordAt(i, t);
                    const int tone = chord.tones[static_cast<std::size_t>(n % 3)] + (n % 6 < 3 ? 12 : 24);
                    AddBell(pads, t, tone, 0.12, n % 2 ? 0.45 : -0.45);
                    ++n;
                }
        }
        if (s.layers & kDrone) {
            // Only a low drone holds the key, swelling in slowly so that nothing but the hits
            // starts sharply.
            const double from = start + 0.3;
            for (int note : {33, 45, 52, 57})
                AddPad(pads, from, end - from - 1.0, note + s.transpose, 0.45, 0.05, 4.0, 0.0);
        }
    }
}

void AddBassLine(StereoBuffer& out) {
    // The acid line's notes over the root, one bar of sixteenths, and its accents.
    static constexpr int kAcidNotes[16] = {0, 0, 12, 0, 0, 7, 0, 12, 0, 0, 10, 0, 12, 0, 7, 3};
    static constexpr char kAcidAccents[] = "X--x-X---x-X--x-";
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Section& s = Sections()[i];
        EverySixteenth(i, [&](double t, long long step) {
            const Chord chord = ChordAt(i, t);
            const auto inBar = static_cast<int>(step % 16);
            const double cutoff = 250.0 + 550.0 * BrightnessAt(i, t);
            switch (s.bass) {
                case BassLine::Sub:
                    if (step % 8 == 0) AddBass(out, t, 2 * kBeatSeconds * 0.95, chord.bass, 180.0, 0.5);
                    break;
                case BassLine::Offbeat:
                    if (step % 4 == 2) AddBass(out, t, kEighth * 0.9, chord.bass, cutoff, 0.5);
                    break;
                case BassLine::Rolling:
                    if (step % 4 != 0) AddBass(out, t, kSixteenth * 0.8, chord.bass, cutoff, 0.45);
                    break;
                case BassLine::Acid: {
                    // The filter breathes over four bars.
                    const double sweep = 0.5 + 0.5 * std::sin(2.0 * kPi * (t - SectionStart(i)) / (4 * kBarSeconds));
                    const double accent = kAcidAccents[inBar] == 'X' ? 1.0 : (kAcidAccents[inBar] == 'x' ? 0.5 : 0.0);
                    AddAcid(out, t, kSixteenth * 0.7, chord.bass + 12 + kAcidNotes[inBar],
                            200.0 + 700.0 * sweep, accent, 0.32);
                    break;
                }
                case BassLine::NoBass: break;
            }
        });
    }
}

// The plucked arpeggio and the chord stabs share one echo and one room.
void AddArpeggiosAndStabs(StereoBuffer& arps) {
    static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    static constexpr char kStabSteps[] = "--x--x----x--x--";
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Section& s = Sections()[i];
        const bool arp = s.layers & kArp, stabs = s.layers & kStabs;
        if (!arp && !stabs) continue;
        EverySixteenth(i, [&](double t, long long step) {
            const Chord chord = ChordAt(i, t);
            if (arp) {
                const int index = kPattern[step % 8];
                const int note = index == 3 ? chord.tones[0] + 12 : chord.tones[static_cast<std::size_t>(index)] + 12;
                AddPluck(arps, t, note, HasKick(s.groove) ? 0.2 : 0.3, step % 2 ? 0.4 : -0.4);
            }
            if (stabs && kStabSteps[step % 16] == 'x')
                for (std::size_t v = 0; v < chord.tones.size(); ++v)
                    AddStab(arps, t, chord.tones[v] + 12, BrightnessAt(i, t), 0.14, -0.3 + 0.3 * static_cast<double>(v));
        });
    }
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
    const std::int64_t first = SecondsToFrame(times.front());
    StereoBuffer out(kTrackFrames - static_cast<std::size_t>(first), first);
    const auto& hits = BreakdownHits();
    for (std::size_t i = 0; i < hits.size(); ++i)
        AddBigHit(out, times[i], hits[i].amplitude, hits[i].lengthMs / 1000.0,
                  static_cast<std::uint32_t>(1000 + i));
    // A section's arrival (the cube's) is struck as hard as the breakdown's strongest hit.
    for (std::size_t i = 0; i < kSectionCount; ++i)
        if (Sections()[i].layers & kImpact) AddBigHit(out, SectionStart(i), 10, 0.6, 999);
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
        AddArpeggiosAndStabs(arps);
        PingPongDelay(arps, 3 * kSixteenth, 0.35, 0.5);
        bus.Mix(arps, 1.0);
        AddReverb(arps, bus, 0.6, 0.4, 0.4);
    }
    return bus;
}

StereoBuffer RenderLeads() {
    StereoBuffer lead(kTrackFrames);
    for (std::size_t i = 0; i < kSectionCount; ++i) {
        const Section& s = Sections()[i];
        if (s.lead == Lead::NoLead) continue;
        const bool theme = s.lead == Lead::Theme;
        const MelodyNote* melody = theme ? kTheme : kAnswer;
        const std::size_t notes = theme ? std::size(kTheme) : std::size(kAnswer);
        const double end = SectionEnd(i);
        for (double start = SectionStart(i); start < end - 1e-9; start += kPhrase)
            for (std::size_t n = 0; n < notes; ++n) {
                const double t = start + melody[n].eighth * kEighth;
                if (t >= end) continue;
                const double held = melody[n].length * kEighth * 0.9;
                const int note = melody[n].note + s.transpose;
                AddLead(lead, t, held, note, 0.33, 0.1);
                if (s.layers & kDoubleLead) AddLead(lead, t, held, note + 12, 0.16, -0.2);
            }
    }
    PingPongDelay(lead, 3 * kEighth, 0.4, 0.35);
    AddReverb(lead, lead, 0.7, 0.5, 0.5);
    return lead;
}

void ApplyFader(StereoBuffer& master) {
    // The fader moves slowly; working out its gain every 64 frames is smooth enough.
    constexpr std::size_t kBlock = 64;
    for (std::size_t first = 0; first < master.Frames(); first += kBlock) {
        const double t = static_cast<double>(first) / kSampleRate;
        const auto gain = static_cast<float>(DbToGain(FaderDb(t)));
        const std::size_t end = std::min(master.Frames(), first + kBlock);
        for (std::size_t j = first; j < end; ++j) {
            master.left[j] *= gain;
            master.right[j] *= gain;
        }
    }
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
    ApplyFader(master);
    FadeOut(master, kFadeStart, kSilence);

    // One gain for the whole track brings it to the target loudness, so the sections keep the
    // distance the fader gave them; the limiter then only catches the loudest peaks, which
    // lowers the loudness a little, and two more rounds bring it back to the target.
    constexpr double kCeiling = 0.8;  // about -1.9 dBFS, room for the encoder's overshoot
    for (int round = 0; round < 3; ++round) {
        const double loudness = IntegratedLoudness(master.left, master.right, kSampleRate);
        const double gain = DbToGain(targetLufs - loudness);
        for (std::size_t i = 0; i < master.Frames(); ++i) {
            master.left[i] *= static_cast<float>(gain);
            master.right[i] *= static_cast<float>(gain);
        }
        const LimitReport limited = Limit(master, kCeiling, 0.002, 0.12);
        report.limiterDeepestDb = std::min(report.limiterDeepestDb, limited.deepestDb);
        report.limiterSecondsOverOneDb = std::max(report.limiterSecondsOverOneDb, limited.secondsOverOneDb);
    }
    report.loudnessLufs = IntegratedLoudness(master.left, master.right, kSampleRate);
    report.peak = PeakOf(master);
    return master;
}

}  // namespace music
