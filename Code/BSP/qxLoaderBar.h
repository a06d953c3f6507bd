#pragma once
// The progress bar shown while the scene is built: every step advances it, draws it on a black
// screen and presents the frame at once, pumping waiting window messages on the way.

#include <d3d9.h>

class qxLoaderBar {
public:
    qxLoaderBar();
    ~qxLoaderBar();
    qxLoaderBar(const qxLoaderBar&) = delete;
    qxLoaderBar& operator=(const qxLoaderBar&) = delete;

    HRESULT Init();
    HRESULT init_state_block();
    // One loading step of the registered bar; 0 when no bar is registered.
    static HRESULT Advance();
    HRESULT Render();
    void Destroy();

    float progress;
    IDirect3DVertexBuffer9* m_pVB;
    IDirect3DStateBlock9* m_pBeginRender;
    IDirect3DStateBlock9* m_pEndRender;
};

// The bar that Advance steps: the first one constructed.
extern qxLoaderBar* g_loader_bar;
