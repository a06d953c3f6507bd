
/*
 * Checks the DirectX error-name lookup: known HRESULTs give their constant names, and other codes
 * give "0x" followed by eight uppercase hex digits.
 */
#include <dxerr9.h>

#include <gtest/gtest.h>

#include <string>

TEST(DxErr, KnownCodesHaveTheirConstantNamesOthersHex) {
    const struct {
        HRESULT code;
        const char* name;
    } cases[] = {
        {S_OK, "S_OK"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {static_cast<HRESULT>(0x88760868u), "D3DERR_DEVICELOST"},
        {static_cast<HRESULT>(0x88760869u), "D3DERR_DEVICENOTRESET"},
        {static_cast<HRESULT>(0x8876086Cu), "D3DERR_INVALIDCALL"},
        {static_cast<HRESULT>(0x8876017Cu), "D3DERR_OUTOFVIDEOMEMORY"},
        {static_cast<HRESULT>(0x8876086Au), "D3DERR_NOTAVAILABLE"},
        {static_cast<HRESULT>(0x88760818u), "D3DERR_WRONGTEXTUREFORMAT"},
        {static_cast<HRESULT>(0x88760B59u), "D3DXERR_INVALIDDATA"},
        {static_cast<HRESULT>(0x8007000Du), "0x8007000D"},
        {static_cast<HRESULT>(0x88760001u), "0x88760001"},
        {42, "0x0000002A"},
    };
    // Unknown codes are formatted in full, e.g. 42 gives 0x0000002A, with leading zeros kept.
    for (const auto& c : cases) EXPECT_STREQ(DXGetErrorString9(c.code), c.name) << std::hex << c.code;
}
