#pragma once
// The instruments of the track. Each call adds one note (or one hit) into a stereo buffer at a
// time in seconds; notes are independent, so the same call always adds the same samples.

#include <cstdint>

#include "Content/Music/StereoBuffer.h"

namespace music {

void AddKick(StereoBuffer& out, double time, double gain);
void AddClap(StereoBuffer& out, double time, double gain, std::uint32_t seed);
void AddHat(StereoBuffer& out, double time, double gain, bool open, double pan, std::uint32_t seed);
void AddCrash(StereoBuffer& out, double time, double gain, std::uint32_t seed);
// Short filtered saw; `cutoff` in Hz sets how bright the pluck is.
void AddBass(StereoBuffer& out, double time, double length, int note, double cutoff, double gain);
// Three detuned saws under a slow filter; used for the chords.
void AddPad(StereoBuffer& out, double time, double length, int note, double gain, double bright,
            double attack, double pan);
// A plucked, bright saw for the arpeggios.
void AddPluck(StereoBuffer& out, double time, int note, double gain, double pan);
// The lead: square and saw with a delayed vibrato.
void AddLead(StereoBuffer& out, double time, double length, int note, double gain, double pan);
// A big drum hit of the breakdown: a deep falling boom, a tom body and a noise burst. The hit
// starts hard on `time`, rings for about `ring` seconds and is `strength` (1..10) loud.
void AddBigHit(StereoBuffer& out, double time, double strength, double ring, std::uint32_t seed);
// A noise sweep rising from `start` to `end`, cut at `end`.
void AddRiser(StereoBuffer& out, double start, double end, double gain, std::uint32_t seed);
// A soft tom fill note for the snare rolls.
void AddSnare(StereoBuffer& out, double time, double gain, std::uint32_t seed);
// A resonant saw whose filter snaps open on every note and closes again: the acid line.
// `accent` (0..1) opens it further and plays it louder.
void AddAcid(StereoBuffer& out, double time, double length, int note, double cutoff, double accent,
             double gain);
// A short chord stab: two detuned saws through a closing filter.
void AddStab(StereoBuffer& out, double time, int note, double bright, double gain, double pan);
// A bell: a sine modulated by a sine at 3.5 times its frequency, the brightness dying faster
// than the tone.
void AddBell(StereoBuffer& out, double time, int note, double gain, double pan);

}  // namespace music
