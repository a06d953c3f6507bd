#pragma once
// Effect_Base: the interface of every live exhibit. An effect draws a small animated picture
// into a texture that its owner (the level's effect manager, or the effect cube) creates
// through CreateTexture, keeps, and hands back every frame to RenderToTexture.
//
// Every effect records two state blocks in Init: "begin render" (the states it draws with)
// and "end render" (the level's values for the same states), and applies them around each
// draw. The stopwatch lets an owner freeze an effect's clock while it is out of sight.

#include <d3d9.h>

class Effect_Base {
public:
    Effect_Base();
    // Releases the two state blocks. Derived destructors call their own Destroy first.
    virtual ~Effect_Base();
    Effect_Base(const Effect_Base&) = delete;
    Effect_Base& operator=(const Effect_Base&) = delete;

    // Creates everything the effect needs on the device; called once, before anything else.
    virtual HRESULT Init() = 0;
    // Draws one frame into the current render target. The base fills it with orange.
    virtual HRESULT Render(float time, int param);
    // True when the level texture's name contains the effect's name string.
    virtual bool MatchesName(const char* name) = 0;
    // Makes level 0 of *ppTexture the render target and renders into it.
    virtual HRESULT RenderToTexture(float time, int param, IDirect3DTexture9** ppTexture);
    // A 256x256 R5G6B5 render-target texture for this effect; the caller owns it.
    virtual HRESULT CreateTexture(IDirect3DTexture9** ppTexture);
    // Releases every device object the effect created; a second call does nothing.
    virtual void Destroy() = 0;

    // The stopwatch, in seconds of show time.
    void SetTimeBase(float value);
    void Pause(float now);
    void Resume(float now);
    float GetLocalTime(float now) const;

    IDirect3DStateBlock9* m_pBeginRender;
    IDirect3DStateBlock9* m_pEndRender;
    bool m_bPaused = false;
    float m_fTimeBase = 0.0f;
};

// The name test every effect's MatchesName uses: its name string anywhere in the texture name.
bool EffectNameMatches(const char* textureName, const char* effectName);
