#pragma once
// The fade: darkens the whole picture already drawn towards black by an amount that grows
// with time, a black quad whose alpha is the texture factor.

#include <d3d9.h>

class qxBlackout {
public:
    qxBlackout();
    virtual ~qxBlackout();
    qxBlackout(const qxBlackout&) = delete;
    qxBlackout& operator=(const qxBlackout&) = delete;

    virtual HRESULT Init();
    virtual void Destroy();
    // Darkens by t / length of the way to black (fully black from t = length on).
    virtual HRESULT Render(float t, int length);

    HRESULT Init_State_block();

    // The texture factor that carries the fade's alpha at time t of a fade of `length`.
    static D3DCOLOR FadeColour(float t, int length);

    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DStateBlock9* m_pBeginRender;
    IDirect3DStateBlock9* m_pEndRender;
};
