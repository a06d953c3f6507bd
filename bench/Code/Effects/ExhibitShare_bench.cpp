// An exhibit's share of a show frame at 1920 x 1080: the embedded show drawn from the moment
// the camera stands closest to that exhibit's screen, each frame drawn twice, once with the screen live and once
// with it frozen (the manager has no effect bound to it, so the screen keeps its last
// picture). Both are followed by a read-back so the drawing has finished; the read-back
// alone is timed too and taken off both. The counters are milliseconds per frame and their
// ratio, live over frozen.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include "Code/BSP/qx_Bsp.h"
#include "Code/Effects/Effect_Base.h"
#include "Tools/showrun/ShowRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Show {
    ShowRunner runner;
    bool open = false;
    Show() {
        ShowOptions options;
        options.width = 1920;
        options.height = 1080;
        open = SUCCEEDED(runner.Open(ShowFiles{}, options));
    }
};

Show& TheShow() {
    static Show show;
    return show;
}

// The level texture the named exhibit draws, or -1.
int ScreenOf(QX_BSP& level, const char* name) {
    for (int i = 0; i < level.m_nTextures; ++i) {
        Effect_Base* effect = level.m_effectMgr.m_pTextureEffect[i];
        if (effect && effect->MatchesName(name)) return i;
    }
    return -1;
}

// The middle of the screen's faces, in level space.
D3DXVECTOR3 ScreenCentre(const QX_BSP& level, int screen) {
    D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
    int count = 0;
    for (int f = 0; f < level.m_nFaces; ++f) {
        const BspFace& face = level.m_pFace[f];
        if (face.texture != screen) continue;
        for (int v = 0; v < face.numVertices; ++v) {
            const float* p = level.m_pVerts[face.vertex + v].position;
            sum += D3DXVECTOR3(p[0], p[1], p[2]);
            ++count;
        }
    }
    return count ? sum / static_cast<float>(count) : sum;
}

// The moment the camera is closest to the screen while it sees it, which is while it stops
// in front of the exhibit; -1 when it never sees it.
float WatchedAt(Show& show, int screen) {
    QX_BSP& level = show.runner.Level();
    const D3DXVECTOR3 centre = ScreenCentre(level, screen);
    float best = -1.0f, bestDistance = 0.0f;
    for (float t = 0.0f; t < 320.0f; t += 0.5f) {
        show.runner.SetTime(t);
        level.m_camera.Update(0);
        const D3DXVECTOR3 eye = level.m_camera.m_vPos + level.m_camera.m_vBeatOffset;
        const D3DXVECTOR3 eyeLevel(eye.x, eye.y, -eye.z);
        level.m_frustum.ExtractPlanes(level.m_camera.m_matFrustumView);
        level.MarkVisibleFaces(eyeLevel);
        if (!level.m_TextureUsage.IsSet(screen)) continue;
        const D3DXVECTOR3 away = eyeLevel - centre;
        const float distance = D3DXVec3Length(&away);
        if (best < 0.0f || distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    return best;
}

void BM_ExhibitShare1080p(benchmark::State& state, const char* name) {
    Show& show = TheShow();
    if (!show.open) {
        state.SkipWithError("no headless device or show");
        return;
    }
    QX_BSP& level = show.runner.Level();
    const int screen = ScreenOf(level, name);
    if (screen < 0) {
        state.SkipWithError("the exhibit is not live in this build");
        return;
    }
    static std::map<int, float> watched;  // found once per screen, kept for the repetitions
    if (!watched.count(screen)) watched[screen] = WatchedAt(show, screen);
    const float start = watched[screen];
    if (start < 0.0f) {
        state.SkipWithError("the camera never watches the exhibit");
        return;
    }
    Effect_Base* effect = level.m_effectMgr.m_pTextureEffect[screen];
    ArgbImage image;
    // Frames 1/60 s apart, on from where the last run stopped, so effects that update at
    // most every few milliseconds do so in every frame.
    static long frame = 0;
    for (int warm = 0; warm < 3; ++warm) show.runner.RenderFrame(start + static_cast<float>(frame++) / 60.0f, &image);
    double live = 0.0, frozen = 0.0, readBack = 0.0;
    auto timeFrame = [&](float t, bool screenLive) {
        if (!screenLive) level.m_effectMgr.m_pTextureEffect[screen] = nullptr;
        const auto begin = Clock::now();
        show.runner.RenderFrame(t, &image);
        const double ms = MillisecondsSince(begin);
        level.m_effectMgr.m_pTextureEffect[screen] = effect;
        return ms;
    };
    bool liveFirst = true;
    for (auto _ : state) {
        const float t = start + static_cast<float>(frame++) / 60.0f;
        // Which of the pair goes first alternates, so that neither gains from the other.
        if (liveFirst) {
            live += timeFrame(t, true);
            frozen += timeFrame(t, false);
        } else {
            frozen += timeFrame(t, false);
            live += timeFrame(t, true);
        }
        liveFirst = !liveFirst;
        const auto begin = Clock::now();
        ReadBackBuffer(show.runner.Device(), &image);
        readBack += MillisecondsSince(begin);
    }
    const double n = static_cast<double>(state.iterations());
    const double liveMs = (live - readBack) / n, frozenMs = (frozen - readBack) / n;
    state.counters["live_ms"] = liveMs;
    state.counters["frozen_ms"] = frozenMs;
    state.counters["live_over_frozen"] = frozenMs > 0.0 ? liveMs / frozenMs : 0.0;
    state.counters["show_time"] = start;
    state.SetLabel(name);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ExhibitShare1080p, copper, "effect_copper")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExhibitShare1080p, fire, "effect_fire")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExhibitShare1080p, shadebob, "effect_shade_bob")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExhibitShare1080p, shadecomet, "effect_shade_comet")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExhibitShare1080p, starfield, "effect_starfield")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExhibitShare1080p, pointtunnel, "effect_ptunnel")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
