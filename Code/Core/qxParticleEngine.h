#pragma once
// The particle engine: runs a particle program (a compact stack bytecode) over a tree of
// particles, one heartbeat pass per frame, and draws the living particles as points.
//
// A program is untrusted bytes: every read is checked against its length, every routine run
// and every pass has an instruction budget, the particle count has a cap, and nested init
// runs have a depth limit, so no program can crash, hang or exhaust the engine. A failing
// routine makes the pass return -1 and leaves the tree consistent for the next pass.

#include <d3d9.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

struct QXPE_particle {
    float r[30];                // r0..r29
    QXPE_particle* next;        // next sibling
    QXPE_particle* firstChild;  // newest child first
    QXPE_particle* parent;      // none for a top particle
    int type;                   // 0 .. M-1
};

// One block of particle records; the state keeps every block until it is freed.
struct QXPE_block;

struct QXPE_state {
    const BYTE* program;  // not owned, used in place
    std::size_t programSize;
    QXPE_particle* top;       // the top list
    QXPE_particle* freeList;  // dead records, chained through next
    // The program's header as read at creation.
    int constantCount;       // N
    int typeCount;           // M
    std::size_t entryTable;  // offset of type 0's init entry
    // The operand stack, shared by nested routine runs.
    float stack[8];
    int stackDepth;
    int nesting;      // routine runs in progress (a spawn's init runs inside its parent's run)
    long passBudget;  // instructions left in the current pass
    // Record allocation.
    QXPE_block* blocks;
    std::size_t recordCount;  // records taken so far (living plus free)
};

// Limits that keep any program's work bounded.
constexpr long kQXPE_RunBudget = 1L << 16;         // instructions per routine run
constexpr long kQXPE_PassBudget = 1L << 23;        // instructions per pass (a birth costs one)
constexpr std::size_t kQXPE_MaxParticles = 65536;  // records per state
constexpr int kQXPE_MaxNesting = 16;               // routine runs inside one another

// Creates the state and the top particle (type M-1) and runs its init at time 0. None when
// the program's header is malformed, memory runs out, or the init does not end with END.
QXPE_state* QXPE_CreateState(const BYTE* program, std::size_t size);
// One pass over every living particle; the number living afterwards, or -1.
int QXPE_HeartBeat(QXPE_state* state, float time);
// Writes every living particle as a point and draws them in batches of at most `batch`.
HRESULT QXPE_VertexCopy(QXPE_state* state, IDirect3DVertexBuffer9* vertexBuffer, UINT batch);
// Frees every particle record and the state; null is allowed.
void QXPE_FreeState(QXPE_state* state);

// Inner operations.
enum QXPE_Routine { QXPE_INIT = 0, QXPE_HEARTBEAT = 1 };
// Runs one routine of `particle`: 0 on END, 1 on DIE, -1 on failure.
int QXPE_Execute(QXPE_state* state, int routine, QXPE_particle* particle, float time);
// Takes a record for a new particle of `type` under `parent` (none for a top particle); null
// when the particle cap is reached or memory runs out.
QXPE_particle* QXPE_NewParticle(QXPE_state* state, int type, QXPE_particle* parent);
// Runs the heartbeat of every particle in the list `*head` and of their descendants,
// updating `*head` in place; the number living, or -1.
int QXPE_doHeartBeat(QXPE_state* state, QXPE_particle** head, float time);
struct QXPE_vertex;
// Writes the particles of `list` and their descendants at `*write`, drawing on `device` each
// time `*pending` reaches `batch` and starting the buffer again.
HRESULT QXPE_doVertexCopy(IDirect3DDevice9* device, QXPE_particle* list,
                          IDirect3DVertexBuffer9* vertexBuffer, QXPE_vertex** write, UINT* pending,
                          UINT batch);
// The one vertex of a particle: position and D3DCOLOR.
struct QXPE_vertex {
    float x, y, z;
    D3DCOLOR color;
};
QXPE_vertex QXPE_MakeVertex(const QXPE_particle& particle);
// One colour channel: value x 255 truncated toward 0, low eight bits; NaN, infinities and
// values whose product does not fit a 32-bit integer give 0.
std::uint32_t QXPE_ColorChannel(float value);

// The one random generator shared by every state: s = s x 1664525 + 1013904223, 0 at start.
float QXPE_Random();
// Sets the generator's state (tests and tools that want a run to repeat from the start).
void QXPE_SetRandomState(std::uint32_t state);

// The text of the engine's last failure (also logged); empty before any.
const char* QXPE_LastError();
