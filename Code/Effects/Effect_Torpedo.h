#pragma once
// The star-wars scroller: the invitation text in yellow letters of a proportional bitmap font,
// lying on a plane tilted away from the viewer and crawling up into the distance, starting
// again every 30 seconds. It draws into a 512x256 target of its own.

#include "Code/Effects/Effect_Base.h"

namespace torpedo_detail {

// Widths of the printable ASCII codes 32..127, in texels.
inline constexpr unsigned char kAsciiWidths[96] = {
    4, 4, 6, 7, 7, 11, 10, 3, 4, 4, 6, 7, 4, 4, 4, 3,   // space ! " # $ % & ' ( ) * + , - . /
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 4, 4, 7, 7, 7, 7,     // 0-9 : ; < = > ?
    8, 9, 9, 9, 9, 8, 7, 9, 9, 4, 7, 9, 7, 10, 9, 9,    // @ A-O
    8, 9, 9, 8, 8, 9, 9, 11, 9, 9, 8, 4, 3, 4, 7, 6,    // P-Z [ \ ] ^ _
    4, 7, 7, 7, 7, 7, 4, 7, 7, 4, 4, 7, 4, 11, 7, 7,    // ` a-o
    7, 7, 5, 7, 5, 7, 7, 10, 7, 7, 6, 4, 3, 4, 7, 8,    // p-z { | } ~ DEL
};

struct WidthTable {
    unsigned char width[256];
};

constexpr WidthTable MakeWidthTable() {
    WidthTable table{};
    // Control codes: 8 texels, but the tab is 48 wide and line feed and carriage return take
    // no room at all.
    for (int c = 0; c < 32; ++c) table.width[c] = 8;
    table.width[9] = 48;
    table.width[10] = 0;
    table.width[13] = 0;
    for (int c = 32; c < 128; ++c) table.width[c] = kAsciiWidths[c - 32];
    // The upper half repeats the shapes of the printable half, between 3 and 11 texels.
    for (int c = 128; c < 256; ++c) {
        const unsigned char w = kAsciiWidths[(c - 128) % 96];
        table.width[c] = w < 3 ? 3 : (w > 11 ? 11 : w);
    }
    return table;
}

}  // namespace torpedo_detail

// The advance width of every character code of the scroller's font, in texels; each glyph of
// the font image is drawn to fit it.
inline constexpr torpedo_detail::WidthTable kTorpedoCharWidths = torpedo_detail::MakeWidthTable();

// The invitation: 350 characters in 13 lines, centred with leading spaces.
inline constexpr char kTorpedoText[] =
    "                 HAVRENNA 2027\n"
    "              August 20th to 22nd\n"
    "\n"
    "            Come to the old harbour\n"
    "           warehouse by the sea for\n"
    "             three nights of demos\n"
    "            music, pixels and code.\n"
    "              Sceners, musicians,\n"
    "            graphicians and coders:\n"
    "          bring your best, compete!\n"
    "\n"
    "         www.havrenna.example.org\n";

class Effect_Torpedo : public Effect_Base {
public:
    struct TextVertex {
        float x, y, z;
        D3DCOLOR colour;
        float u, v;
    };
    static constexpr DWORD kTextFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    Effect_Torpedo();
    ~Effect_Torpedo() override;

    HRESULT Init() override;
    HRESULT Render(float time, int param) override;
    bool MatchesName(const char* name) override;
    // A 512x256 target: the scroller's screen is twice as wide as the others.
    HRESULT CreateTexture(IDirect3DTexture9** ppTexture) override;
    void Destroy() override;

    // Lays `text` out from (x0, y0) into the text vertex buffer, four vertices a character.
    HRESULT CreateTextVBuffer(const char* text, float x0, float y0, float z, D3DCOLOR colour);
    // The four vertices of each character of `text`, written to `out` (room for 4 a character).
    void LayoutText(const char* text, float x0, float y0, float z, D3DCOLOR colour, TextVertex* out) const;

    IDirect3DTexture9* m_pFontTexture;
    IDirect3DVertexBuffer9* m_pTextVB;
    int m_nFontWidth;
    int m_nFontHeight;
    int m_nCellWidth;
    int m_nCellHeight;
    int m_nCharacters;
    int m_nVertexCapacity;
    int m_nOriginX;
    int m_nOriginY;
    float m_fScrollPeriod;
    float m_fScrollSpeed;
    float m_fTiltAngle;

private:
    HRESULT init_state_block();
};
