/*
 * An animation controller that plays the sets it was given on two tracks. AdvanceTime moves the
 * global clock and every enabled track with a set, then samples each output of that track's set at
 * the track's position and writes the local matrix straight into the target frame. Only the
 * constructor gives a track a set, putting set 0 on track 0, so track 1 holds no set. ResetTime
 * and the track setters change stored numbers only; nothing moves until the next AdvanceTime.
 */
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "Platform/d3dx/D3DXAnimationObject.h"
#include "Platform/d3dx/XFileAnimation.h"
#include "Platform/common/ComObject.h"

namespace d3dxanim {
namespace {

constexpr UINT kTrackCount = 2;

struct Track {
    int set = -1;  // index into the sets, or none
    bool enabled = false;
    float speed = 1.0f;
    double position = 0;  // seconds
};

class Controller final : public ComObject<Controller, ID3DXAnimationController> {
public:
    Controller(double ticksPerSecond, std::vector<AnimationSet> sets)
        : m_ticksPerSecond(ticksPerSecond), m_sets(std::move(sets)) {
        // With no sets, both tracks keep set -1 and AdvanceTime changes only the clock.
        if (!m_sets.empty()) m_tracks[0] = Track{0, true, 1.0f, 0.0};
    }

    HRESULT AdvanceTime(double timeDelta, ID3DXAnimationCallbackHandler*) override {
        // Refused before anything changes, so a NaN never reaches the clock or the positions.
        if (!std::isfinite(timeDelta)) return D3DERR_INVALIDCALL;
        m_time += timeDelta;
        for (Track& track : m_tracks) {
            if (!track.enabled || track.set < 0) continue;
            // A negative speed plays backwards; the looping in apply folds the result back into
            // the set.
            track.position += timeDelta * track.speed;
            // Tracks run in order, so for frames both tracks animate, track 1's matrix overwrites
            // track 0's.
            apply(m_sets[static_cast<std::size_t>(track.set)], track.position);
        }
        return S_OK;
    }

    HRESULT ResetTime() override {
        // Track positions are left as they are.
        m_time = 0;
        return S_OK;
    }
    double GetTime() override { return m_time; }
    UINT GetNumAnimationSets() override { return static_cast<UINT>(m_sets.size()); }
    UINT GetMaxNumTracks() override { return kTrackCount; }

    HRESULT SetTrackPosition(UINT track, double position) override {
        if (track >= kTrackCount || !std::isfinite(position)) return D3DERR_INVALIDCALL;
        m_tracks[track].position = position;
        return S_OK;
    }
    HRESULT SetTrackSpeed(UINT track, float speed) override {
        if (track >= kTrackCount || !std::isfinite(speed)) return D3DERR_INVALIDCALL;
        m_tracks[track].speed = speed;
        return S_OK;
    }
    HRESULT SetTrackEnable(UINT track, BOOL enable) override {
        if (track >= kTrackCount) return D3DERR_INVALIDCALL;
        m_tracks[track].enabled = enable != FALSE;
        return S_OK;
    }

private:
    friend ComObject;  // deletes the object with its last reference
    ~Controller() = default;

    // Every animated frame's local matrix at `position` seconds into the looping set.
    void apply(const AnimationSet& set, double position) const {
        double ticks = position * m_ticksPerSecond;
        if (set.lengthTicks > 0) {
            ticks = std::fmod(ticks, set.lengthTicks);
            // fmod keeps the sign of its input: with a length of 100, 250 ticks become 50 and -30
            // ticks become 70.
            if (ticks < 0) ticks += set.lengthTicks;
        }
        // A huge position can overflow to infinity, which fmod turns into NaN; both fall back to
        // tick 0.
        if (!std::isfinite(ticks)) ticks = 0;
        for (const AnimatedMatrix& output : set.outputs) {
            xfile::Matrix local{};
            // A failed sample leaves that frame's matrix untouched.
            if (xfile::SampleAnimation(output.animation, ticks, local)) {
                std::memcpy(&output.target->m[0][0], local.data(), sizeof(float) * 16);
            }
        }
    }

    double m_ticksPerSecond;
    std::vector<AnimationSet> m_sets;
    std::array<Track, kTrackCount> m_tracks{};
    double m_time = 0;
};

}  // namespace

HRESULT CreateAnimationController(double ticksPerSecond, std::vector<AnimationSet> sets,
                                  ID3DXAnimationController** controller) {
    if (!controller) return D3DERR_INVALIDCALL;
    *controller = nullptr;
    // The negated comparison also refuses NaN.
    if (!(ticksPerSecond > 0) || !std::isfinite(ticksPerSecond)) return D3DXERR_INVALIDDATA;
    *controller = new (std::nothrow) Controller(ticksPerSecond, std::move(sets));
    return *controller ? S_OK : E_OUTOFMEMORY;
}

}  // namespace d3dxanim
