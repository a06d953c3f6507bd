#include "Platform/system/DxErr.h"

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
        {MakeHResult(0x88760868u), "D3DERR_DEVICELOST"},
        {MakeHResult(0x88760869u), "D3DERR_DEVICENOTRESET"},
        {MakeHResult(0x8876086Cu), "D3DERR_INVALIDCALL"},
        {MakeHResult(0x8876017Cu), "D3DERR_OUTOFVIDEOMEMORY"},
        {MakeHResult(0x8876086Au), "D3DERR_NOTAVAILABLE"},
        {MakeHResult(0x88760818u), "D3DERR_WRONGTEXTUREFORMAT"},
        {MakeHResult(0x88760B59u), "D3DXERR_INVALIDDATA"},
        {MakeHResult(0x8007000Du), "0x8007000D"},
        {MakeHResult(0x88760001u), "0x88760001"},
        {42, "0x0000002A"},
    };
    for (const auto& c : cases) EXPECT_STREQ(DXGetErrorString9(c.code), c.name) << std::hex << c.code;
}
