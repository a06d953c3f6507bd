#pragma once
// One effect alone on a headless device with the virtual clock: initialised as the effect
// manager does it, refreshed into its own texture the way the level refreshes a visible
// screen, and read back. For the capture tool's effect viewer, the tests and the benchmarks.

#include <string>
#include <vector>

#include "Platform/d3d9/HeadlessDevice.h"

class Effect_Base;

class EffectRunner {
public:
    EffectRunner();
    ~EffectRunner();
    EffectRunner(const EffectRunner&) = delete;
    EffectRunner& operator=(const EffectRunner&) = delete;

    // Creates the device (it becomes g_d3d_device until Close), sets the shell's base render
    // state and switches to the virtual clock at local time 0.
    HRESULT Open();
    // Takes the effect (owned from now on, even when this fails), runs its Init and creates
    // its texture. A failed Init destroys the effect and returns Init's result.
    HRESULT Start(Effect_Base* effect);
    // One refresh at local time `seconds`, inside a scene, with the frame's render target
    // saved and put back as the level does; the clock reads `seconds` while it runs.
    HRESULT Refresh(float seconds);
    // Refreshes from local time 0 up to and including `seconds`, `rate` times a second, so
    // that a picture that depends on its history is the one a viewer would see at that time.
    HRESULT RunTo(float seconds, float rate = 30.0f);
    // The effect's texture as it stands.
    HRESULT ReadTexture(ArgbImage* image) const;
    // Destroys the effect, releases its texture and the device, returns to the real clock.
    void Close();

    Effect_Base* Effect() const { return m_effect; }
    IDirect3DTexture9* Texture() const { return m_texture; }
    IDirect3DDevice9* Device() const { return m_device; }

private:
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DDevice9* m_previousDevice = nullptr;
    Effect_Base* m_effect = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    bool m_clockTaken = false;
};

// The name strings of the exhibits this build has, in the effect manager's creation order.
std::vector<std::string> ListedEffectNames();
