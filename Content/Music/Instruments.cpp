/*
 * Synthesises each instrument as a per-sample function of the time since its note began, and adds
 * the result into a stereo buffer through one shared frame loop. Every note call builds its
 * oscillators, filters and noise sources fresh and hands a lambda that captures them to Render,
 * which asks it for one left/right pair per frame. The lambda keeps running phase and filter state
 * between frames, so frames must be produced in order from the start. Notes share no state, and
 * noise comes from seeded generators, so repeating a call with the same arguments adds the same
 * sound.
 */
#include "Content/Music/Instruments.h"

#include <algorithm>
#include <cmath>

#include "Content/Music/Dsp.h"

namespace music {
namespace {

// Runs `sample(t)` (returning a left/right pair) for every frame from `time` over `length`.
template <class SampleFn>
void Render(StereoBuffer& out, double time, double length, SampleFn sample) {
    // The note's start and length become whole frames; `t` restarts at 0 for each note, so every
    // envelope below is timed from the note's own start.
    const std::int64_t first = SecondsToFrame(time);
    const std::int64_t count = SecondsToFrame(length);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double l = 0.0, r = 0.0;
        sample(t, l, r);
        // Add writes at the absolute track frame, so notes land where their time says whatever
        // stretch `out` holds.
        out.Add(first + i, l, r);
    }
}

}  // namespace

void AddKick(StereoBuffer& out, double time, double gain) {
    double phase = 0.0;
    // `phase` is captured by reference and grows without wrapping; sin takes care of the wrap.
    Render(out, time, 0.45, [&](double t, double& l, double& r) {
        // The pitch falls fast from a click to a deep body; the body dies away in 0.4 s.
        const double hz = 48.0 + 110.0 * std::exp(-t * 38.0);
        phase += hz / kSampleRate;
        const double body = std::sin(2.0 * kPi * phase) * std::exp(-t * 7.5);
        const double click = std::exp(-t * 900.0) * 0.6;
        // A 0.25 ms ramp from zero, so the hit does not start on a jump; tanh then rounds off the
        // sum of body and click.
        const double fadeIn = std::min(1.0, t * 4000.0);
        const double v = gain * fadeIn * std::tanh(1.6 * (body + click));
        l = v;
        r = v;
    });
}

void AddClap(StereoBuffer& out, double time, double gain, std::uint32_t seed) {
    Noise noise(seed);
    SvFilter filter;
    filter.Set(1400.0, 0.35);
    Render(out, time, 0.3, [&](double t, double& l, double& r) {
        // Three quick bursts and a tail, the way hands clap together.
        double env = std::exp(-t * 18.0);
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst) env += 0.8 * std::exp(-(t - burst) * 160.0);
        filter.Process(noise.Next());
        const double v = gain * 0.7 * env * filter.band;
        // The left side is a tenth quieter than the right, which leans the clap slightly right.
        l = v * 0.9;
        r = v;
    });
}

void AddSnare(StereoBuffer& out, double time, double gain, std::uint32_t seed) {
    Noise noise(seed);
    SvFilter filter;
    filter.Set(3000.0, 0.1);
    double phase = 0.0;
    Render(out, time, 0.2, [&](double t, double& l, double& r) {
        // A fixed 190 Hz sine for the drum body, under band-passed noise for the rattle.
        phase += 190.0 / kSampleRate;
        filter.Process(noise.Next());
        const double tone = 0.5 * std::sin(2.0 * kPi * phase) * std::exp(-t * 30.0);
        const double rattle = 0.6 * filter.band * std::exp(-t * 22.0);
        const double v = gain * std::min(1.0, t * 3000.0) * (tone + rattle);
        l = v;
        r = v;
    });
}

void AddHat(StereoBuffer& out, double time, double gain, bool open, double pan, std::uint32_t seed) {
    Noise noise(seed);
    SvFilter filter;
    filter.Set(8000.0, 0.2);
    // The open hat fades slowly and rings 0.4 s, the closed one fades fast over 0.09 s; by the end
    // both are well under 3 % of their start.
    const double decay = open ? 9.0 : 55.0;
    const Pan p(pan);
    // The high-pass output is used, so only the noise above the 8 kHz cut-off is heard.
    Render(out, time, open ? 0.4 : 0.09, [&](double t, double& l, double& r) {
        filter.Process(noise.Next());
        const double v = gain * 0.5 * filter.high * std::exp(-t * decay) * std::min(1.0, t * 5000.0);
        l = v * p.left;
        r = v * p.right;
    });
}

void AddCrash(StereoBuffer& out, double time, double gain, std::uint32_t seed) {
    // The right side gets a second seed and a slightly higher cut-off, so the two sides differ and
    // the crash sounds wide. Seven thousand nine hundred and eighteen times the seed is never one
    // less than a multiple of 2^32, so the two seeds always differ.
    Noise noiseL(seed), noiseR(seed * 7919u + 1u);
    SvFilter filterL, filterR;
    filterL.Set(5000.0, 0.1);
    filterR.Set(5200.0, 0.1);
    Render(out, time, 2.5, [&](double t, double& l, double& r) {
        filterL.Process(noiseL.Next());
        filterR.Process(noiseR.Next());
        const double env = gain * 0.35 * std::exp(-t * 1.8) * std::min(1.0, t * 2000.0);
        l = env * filterL.high;
        r = env * filterR.high;
    });
}

// A saw at the note plus a saw one octave down, through a low pass that opens briefly on the
// attack.
void AddBass(StereoBuffer& out, double time, double length, int note, double cutoff, double gain) {
    SawOsc saw, sub;
    saw.SetFrequency(NoteHz(note));
    sub.SetFrequency(NoteHz(note - 12));
    SvFilter filter;
    const Adsr env{0.003, 0.08, 0.6, 0.03};
    int counter = 0;
    // The render runs past `length` by the release time, here 30 ms, so the note fades instead of
    // stopping dead.
    Render(out, time, env.Length(length), [&](double t, double& l, double& r) {
        // Set calls tan, so it runs only every 16th frame, about every 0.36 ms. The cut-off starts
        // at four times `cutoff` and settles to `cutoff` within roughly 0.2 s.
        if ((counter++ & 15) == 0) filter.Set(cutoff * (1.0 + 3.0 * std::exp(-t * 25.0)), 0.45);
        filter.Process(0.7 * saw.Next() + 0.5 * sub.Next());
        const double v = gain * env.At(t, length) * filter.low;
        l = v;
        r = v;
    });
}

void AddPad(StereoBuffer& out, double time, double length, int note, double gain, double bright,
            double attack, double pan) {
    static constexpr double kDetune[3] = {-0.11, 0.0, 0.12};
    SawOsc saws[3];
    for (int i = 0; i < 3; ++i) {
        saws[i].SetFrequency(NoteHz(note + kDetune[i]));
        // The start phases are spread so the three saws do not begin in step. The term from `note
        // % 5` varies the spread from one note to the next.
        saws[i].SetPhase(0.31 * i + 0.07 * (note % 5));
    }
    SvFilter filterL, filterR;
    const Adsr env{attack, 0.5, 0.85, 1.2};
    const Pan p(pan);
    // Example: note 57 (220 Hz) with bright 0.5 gives 220 × 4.5 = 990 Hz. The cut-off is set once,
    // so the pad has no filter sweep.
    const double cutoff = NoteHz(note) * (1.5 + 6.0 * bright);
    filterL.Set(cutoff, 0.2);
    filterR.Set(cutoff * 1.07, 0.2);
    Render(out, time, env.Length(length), [&](double t, double& l, double& r) {
        const double a = saws[0].Next(), b = saws[1].Next(), c = saws[2].Next();
        // The centre saw goes to both sides and the outer detuned saws are split, one to each.
        // With the right filter 7 % higher, this gives the pad its width.
        filterL.Process(a + 0.7 * b);
        filterR.Process(c + 0.7 * b);
        const double level = gain * 0.35 * env.At(t, length);
        l = level * filterL.low * p.left;
        r = level * filterR.low * p.right;
    });
}

void AddPluck(StereoBuffer& out, double time, int note, double gain, double pan) {
    SawOsc saw;
    saw.SetFrequency(NoteHz(note));
    SvFilter filter;
    const Pan p(pan);
    int counter = 0;
    Render(out, time, 0.35, [&](double t, double& l, double& r) {
        // The cut-off falls from 5600 Hz to 600 Hz. At the 0.35 s cut the amplitude is exp(-3.15),
        // about 4 %.
        if ((counter++ & 15) == 0) filter.Set(600.0 + 5000.0 * std::exp(-t * 18.0), 0.3);
        filter.Process(saw.Next());
        const double v = gain * 0.5 * std::exp(-t * 9.0) * std::min(1.0, t * 2000.0) * filter.low;
        l = v * p.left;
        r = v * p.right;
    });
}

void AddLead(StereoBuffer& out, double time, double length, int note, double gain, double pan) {
    SquareOsc square;
    SawOsc saw;
    SvFilter filter;
    const Adsr env{0.01, 0.15, 0.7, 0.15};
    const Pan p(pan);
    const double hz = NoteHz(note);
    int counter = 0;
    Render(out, time, env.Length(length), [&](double t, double& l, double& r) {
        if ((counter++ & 15) == 0) {
            // Vibrato creeps in after a quarter of a second, as a player would lean into it.
            const double depth = 0.004 * std::min(1.0, std::max(0.0, (t - 0.25) * 3.0));
            const double bend = 1.0 + depth * std::sin(2.0 * kPi * 5.5 * t);
            square.SetFrequency(hz * bend);
            // The saw sits 0.3 % above the square, so the two beat slowly against each other.
            saw.SetFrequency(hz * 1.003 * bend);
            // For note 69 the filter starts at 440 × 8 = 3520 Hz and closes towards 1320 Hz.
            filter.Set(hz * (3.0 + 5.0 * std::exp(-t * 6.0)), 0.3);
        }
        filter.Process(0.5 * square.Next() + 0.5 * saw.Next());
        const double v = gain * 0.45 * env.At(t, length) * filter.low;
        l = v * p.left;
        r = v * p.right;
    });
}

void AddBigHit(StereoBuffer& out, double time, double strength, double ring, std::uint32_t seed) {
    Noise noise(seed);
    SvFilter noiseFilter;
    noiseFilter.Set(2500.0, 0.05);
    double boomPhase = 0.0, tomPhase = 0.0;
    const double gain = 0.25 + 0.075 * strength;  // strength 4..10 -> 0.55..1.0
    // At t = `ring` the boom is down to exp(-2.2), about 11 %; the tom fades twice as fast. `ring`
    // must be non-zero.
    const double decay = 2.2 / ring;
    // The hit renders for three times `ring` plus half a second. With ring 1, that is 3.5 s.
    Render(out, time, ring * 3.0 + 0.5, [&](double t, double& l, double& r) {
        boomPhase += (38.0 + 90.0 * std::exp(-t * 22.0)) / kSampleRate;
        tomPhase += (95.0 + 60.0 * std::exp(-t * 14.0)) / kSampleRate;
        noiseFilter.Process(noise.Next());
        const double boom = std::sin(2.0 * kPi * boomPhase) * std::exp(-t * decay);
        const double tom = 0.45 * std::sin(2.0 * kPi * tomPhase) * std::exp(-t * decay * 2.0);
        const double burst = 0.9 * noiseFilter.high * std::exp(-t * 30.0);
        const double attack = std::min(1.0, t * 8000.0);
        const double v = gain * attack * std::tanh(1.4 * (boom + tom + burst));
        l = v;
        r = v;
    });
}

void AddRiser(StereoBuffer& out, double start, double end, double gain, std::uint32_t seed) {
    Noise noiseL(seed), noiseR(seed ^ 0x5bd1e995u);
    SvFilter filterL, filterR;
    const double length = end - start;
    int counter = 0;
    Render(out, start, length, [&](double t, double& l, double& r) {
        // `length` is the divisor here, so start and end must differ for the sweep to be defined.
        const double x = t / length;  // 0 .. 1 over the rise
        if ((counter++ & 15) == 0) {
            // The cut-off sweeps exponentially from 300 Hz at the start to 12 kHz at the end.
            const double cutoff = 300.0 * std::pow(40.0, x);
            filterL.Set(cutoff, 0.6);
            filterR.Set(cutoff * 1.05, 0.6);
        }
        filterL.Process(noiseL.Next());
        filterR.Process(noiseR.Next());
        // Swells with the square of the progress and closes within 5 ms at the end.
        const double env = gain * x * x * std::min(1.0, (length - t) * 200.0);
        l = env * filterL.band;
        r = env * filterR.band;
    });
}

void AddAcid(StereoBuffer& out, double time, double length, int note, double cutoff, double accent,
             double gain) {
    SawOsc saw;
    saw.SetFrequency(NoteHz(note));
    SvFilter filter;
    const Adsr env{0.002, 0.12, 0.5, 0.02};
    // Example: cutoff 400 and accent 1 give peak 2400. The filter then opens to 2800 Hz and falls
    // back to 400 Hz, with a strong ringing resonance of 0.82.
    const double peak = cutoff * (2.0 + 4.0 * accent);
    int counter = 0;
    Render(out, time, env.Length(length), [&](double t, double& l, double& r) {
        if ((counter++ & 15) == 0) filter.Set(cutoff + peak * std::exp(-t * 14.0), 0.82);
        filter.Process(saw.Next());
        // The resonance rings loud; tanh keeps the squelch from spiking.
        const double v = gain * (0.7 + 0.3 * accent) * env.At(t, length) * std::tanh(1.5 * filter.low);
        l = v;
        r = v;
    });
}

void AddStab(StereoBuffer& out, double time, int note, double bright, double gain, double pan) {
    SawOsc a, b;
    a.SetFrequency(NoteHz(note - 0.08));
    b.SetFrequency(NoteHz(note + 0.08));
    // The two saws are 0.16 semitones apart, and their phases start apart, so the stab starts
    // thick instead of as one saw.
    b.SetPhase(0.4);
    SvFilter filter;
    const Pan p(pan);
    const double top = NoteHz(note) * (2.0 + 10.0 * bright);
    int counter = 0;
    Render(out, time, 0.3, [&](double t, double& l, double& r) {
        // For note 60 (about 261.6 Hz) and bright 0.5, `top` is about 1831 Hz. The cut-off starts
        // near 2093 Hz and closes down to the note itself.
        if ((counter++ & 15) == 0) filter.Set(NoteHz(note) + top * std::exp(-t * 16.0), 0.4);
        filter.Process(0.5 * (a.Next() + b.Next()));
        const double v = gain * std::exp(-t * 10.0) * std::min(1.0, t * 1000.0) * filter.low;
        l = v * p.left;
        r = v * p.right;
    });
}

void AddBell(StereoBuffer& out, double time, int note, double gain, double pan) {
    const double hz = NoteHz(note);
    const Pan p(pan);
    double carrier = 0.0, modulator = 0.0;
    Render(out, time, 3.0, [&](double t, double& l, double& r) {
        modulator += 3.5 * hz / kSampleRate;
        // The modulation depth falls as exp(-4t) while the level falls as exp(-1.6t). This is why
        // the brightness fades before the tone.
        const double index = 2.5 * std::exp(-t * 4.0);
        carrier += hz / kSampleRate;
        const double tone = std::sin(2.0 * kPi * carrier + index * std::sin(2.0 * kPi * modulator));
        // After 3 s the level is exp(-4.8), under 1 %, when the render stops.
        const double v = gain * std::exp(-t * 1.6) * std::min(1.0, t * 500.0) * tone;
        l = v * p.left;
        r = v * p.right;
    });
}

}  // namespace music
