#pragma once
// Recording state blocks: reporting a failed call while a block is being recorded, and
// recording a block from a table of the states it sets.

#include "Code/Core/kvSourcePlace.h"
#include <d3d9.h>

#include <span>

#include "Code/Core/kvUtility.h"

// True when `hr` is a failure. Then the log gets "Failure setting base state!" with the code
// and a "Failure" trace naming the failing line, and the open recording is ended and thrown
// away, so that later calls reach the device again instead of a half-recorded block.
inline bool kvStateCallFailed(IDirect3DDevice9* device, HRESULT hr, const char* file, int line) {
    if (SUCCEEDED(hr)) return false;
    kvLog("Failure setting base state!", hr);
    kvTrace("Failure", file, " d3dmain ", line);
    IDirect3DStateBlock9* discarded = nullptr;
    if (SUCCEEDED(device->EndStateBlock(&discarded)) && discarded) discarded->Release();
    return true;
}

// One state a block sets, as a row of a class's table. The row keeps the place in the
// class's source where it is written, which a failure report names.
struct kvState {
    enum class Call { Render, Stage, Sampler, Transform, Texture, Fvf, Stream, Light, LightEnable };
    Call call;
    DWORD unit;          // texture stage, sampler, stream or light index
    DWORD type;          // the state or transform
    DWORD value;         // the state's value, the FVF, the stream stride or the light's switch
    const void* object;  // the matrix, texture, vertex buffer or light
    const char* file;
    int line;

    using Where = kvSourcePlace;
    static kvState RenderState(D3DRENDERSTATETYPE state, DWORD value, Where at = Where::current()) {
        return {Call::Render, 0, static_cast<DWORD>(state), value, nullptr, at.file_name(), Line(at)};
    }
    static kvState StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value, Where at = Where::current()) {
        return {Call::Stage, stage, static_cast<DWORD>(type), value, nullptr, at.file_name(), Line(at)};
    }
    static kvState SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value, Where at = Where::current()) {
        return {Call::Sampler, sampler, static_cast<DWORD>(type), value, nullptr, at.file_name(), Line(at)};
    }
    static kvState Transform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix, Where at = Where::current()) {
        return {Call::Transform, 0, static_cast<DWORD>(type), 0, matrix, at.file_name(), Line(at)};
    }
    static kvState Texture(DWORD stage, IDirect3DBaseTexture9* texture, Where at = Where::current()) {
        return {Call::Texture, stage, 0, 0, texture, at.file_name(), Line(at)};
    }
    static kvState Fvf(DWORD fvf, Where at = Where::current()) {
        return {Call::Fvf, 0, 0, fvf, nullptr, at.file_name(), Line(at)};
    }
    static kvState Stream(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, Where at = Where::current()) {
        return {Call::Stream, stream, 0, stride, buffer, at.file_name(), Line(at)};
    }
    static kvState Light(DWORD index, const D3DLIGHT9* light, Where at = Where::current()) {
        return {Call::Light, index, 0, 0, light, at.file_name(), Line(at)};
    }
    static kvState LightEnable(DWORD index, BOOL enable, Where at = Where::current()) {
        return {Call::LightEnable, index, 0, static_cast<DWORD>(enable), nullptr, at.file_name(), Line(at)};
    }

private:
    static int Line(const Where& at) { return static_cast<int>(at.line()); }
};

// What a failing EndStateBlock logs: the class's own message, with the failure's code unless
// `withCode` is false; nothing when `message` is null.
struct kvEndFailure {
    const char* message = nullptr;
    bool withCode = true;
};

// Records the table into a new block: BeginStateBlock (a failure is reported against `at`),
// each state in order (a failure is reported naming the row's file and line), then
// EndStateBlock(block) (a failure is logged as `endFailure` says). Returns the first failure,
// or S_OK.
HRESULT kvRecordStateBlock(IDirect3DDevice9* device, std::span<const kvState> states, IDirect3DStateBlock9** block,
                           kvEndFailure endFailure, kvSourcePlace at = kvSourcePlace::current());

// One block of a class's pair: its table, where it is stored, what a failing end logs.
struct kvBlockRecipe {
    std::span<const kvState> states;
    IDirect3DStateBlock9** block;
    kvEndFailure endFailure;
};

// Records a class's "begin render" block and then its "end render" block; the first failure
// stops the recording and is returned.
HRESULT kvRecordStateBlocks(IDirect3DDevice9* device, const kvBlockRecipe& begin, const kvBlockRecipe& end,
                            kvSourcePlace at = kvSourcePlace::current());
