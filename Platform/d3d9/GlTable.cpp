// The per-dialect tables of OpenGL entry points, the stubs standing in for what a dialect
// lacks, and the call counter.

#define HAVRENNA_GL_NO_REDIRECT
#include <atomic>
#include <iterator>
#include <cstdio>
#include <type_traits>

#include "Platform/d3d9/Gl.h"

namespace {

// Names are indexed by GlFunction and built from the same two lists in the same order, WebGL 2
// first and then desktop, each with the prefix "gl".
constexpr const char* kNames[kGlFunctionCount] = {
#define HAVRENNA_GL_NAME(name, NAME) "gl" #name,
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_NAME) HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_NAME)
#undef HAVRENNA_GL_NAME
};

// Set from any thread that calls what its dialect lacks; read by tests after the fact.
std::atomic<std::uint64_t> gForbidden[(kGlFunctionCount + 63) / 64];

void NoteForbidden(GlFunction function) {
    // One bit per function is packed into 64-bit words. Example: function 70 lands in word 1, bit
    // 6.
    const std::uint64_t bit = std::uint64_t{1} << (function % 64);
    // fetch_or returns the word as it was before the call. So only the first call of each function
    // since the last clear prints a message; later calls find the bit already set.
    const std::uint64_t before = gForbidden[function / 64].fetch_or(bit);
    if (!(before & bit))
        std::fprintf(stderr, "d3d9: %s is not available in this OpenGL dialect; call skipped\n",
                     kNames[function]);
}

thread_local const GlTable* gCountedTable = nullptr;  // where counted calls go on to
// Counts are kept per thread; GlCallCounts returns the calling thread's array.
thread_local std::uint64_t gCounts[kGlFunctionCount];
thread_local bool gCounting = false;

// Specialising on the function-pointer type gives each entry point stubs with its exact parameters
// and return type.
template <GlFunction Id, auto Member, class Pointer>
struct Stubs;

template <GlFunction Id, auto Member, class R, class... A>
struct Stubs<Id, Member, R(GLAPIENTRY*)(A...)> {
    static R GLAPIENTRY Forbidden(A...) {
        NoteForbidden(Id);
        // A call that returns a value gets a value-initialised result, such as 0 or null.
        if constexpr (!std::is_void_v<R>) return R{};
    }
    static R GLAPIENTRY Counted(A... arguments) {
        ++gCounts[Id];
        // A counted call forwards through gCountedTable, the table the thread would use without
        // counting, so counting does not change results.
        return (gCountedTable->*Member)(arguments...);
    }
};

#define HAVRENNA_GL_STUBS(name, NAME) \
    using Stubs##name = Stubs<kGl##name, &GlTable::name, PFNGL##NAME##PROC>;
HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_STUBS)
HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_STUBS)
#undef HAVRENNA_GL_STUBS

constexpr GlTable MakeForbiddenTable() {
    GlTable table{};
#define HAVRENNA_GL_FORBID(name, NAME) table.name = &Stubs##name::Forbidden;
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_FORBID)
    HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_FORBID)
#undef HAVRENNA_GL_FORBID
    return table;
}

constexpr GlTable MakeCountingTable() {
    GlTable table{};
#define HAVRENNA_GL_COUNT(name, NAME) table.name = &Stubs##name::Counted;
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_COUNT)
    HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_COUNT)
#undef HAVRENNA_GL_COUNT
    return table;
}

// Before any context is current every call is reported, rather than jumping to null.
constexpr GlTable kNoContext = MakeForbiddenTable();
constexpr GlTable kCounting = MakeCountingTable();

// Desktop OpenGL 3.3 clears and ranges depth in doubles (the float forms came with 4.1 and
// ES): on it the float forms go through those, so that every dialect calls the float forms.
void GLAPIENTRY ClearDepthThroughDouble(GLfloat depth) { gCountedTable->ClearDepth(depth); }
void GLAPIENTRY DepthRangeThroughDouble(GLfloat nearZ, GLfloat farZ) {
    gCountedTable->DepthRange(nearZ, farZ);
}

template <class Pointer>
void Resolve(Pointer* entry, GlProcLoader loader, const char* name) {
    // A null loader, or a name the loader cannot find, leaves the entry on its reporting stub.
    if (void* found = loader ? loader(name) : nullptr) *entry = reinterpret_cast<Pointer>(found);
}

}  // namespace

// Because of constinit, every thread starts on the reporting table, even before any context
// exists.
thread_local constinit const GlTable* gGlTable = &kNoContext;

GlTable LoadGlTable(GlDialect dialect, GlProcLoader loader) {
    // Starting from kNoContext means every entry not filled below reports its calls instead of
    // jumping to null.
    GlTable table = kNoContext;
#ifdef __EMSCRIPTEN__
    // Under Emscripten with no loader, the WebGL 2 functions are linked directly, and the desktop
    // ones stay forbidden.
    if (!loader) {
#define HAVRENNA_GL_LINKED(name, NAME) table.name = &::gl##name;
        HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_LINKED)
#undef HAVRENNA_GL_LINKED
        return table;
    }
#endif
#define HAVRENNA_GL_RESOLVE(name, NAME) Resolve(&table.name, loader, "gl" #name);
    HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_RESOLVE)
    if (dialect == GlDialect::Core) {
        HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_RESOLVE)
        table.ClearDepthf = &ClearDepthThroughDouble;
        table.DepthRangef = &DepthRangeThroughDouble;
    }
#undef HAVRENNA_GL_RESOLVE
    return table;
}

// Points one slot back at its reporting stub; a value outside the lists is ignored.
void ForbidGlFunction(GlFunction function, GlTable* table) {
    switch (function) {
#define HAVRENNA_GL_FORBID_ONE(name, NAME) \
    case kGl##name:                        \
        table->name = kNoContext.name;     \
        break;
        HAVRENNA_GL_WEBGL2_FUNCTIONS(HAVRENNA_GL_FORBID_ONE)
        HAVRENNA_GL_DESKTOP_FUNCTIONS(HAVRENNA_GL_FORBID_ONE)
#undef HAVRENNA_GL_FORBID_ONE
        default:
            break;
    }
}

void UseGlTable(const GlTable* table) {
    // A null table means no context, and calls then go to the reporting stubs.
    if (!table) table = &kNoContext;
    gCountedTable = table;
    // While counting is on, the thread keeps calling through kCounting, and the new table becomes
    // only the target that counted calls forward to.
    gGlTable = gCounting ? &kCounting : table;
}

bool ForbiddenGlCalls::Any() const {
    for (std::uint64_t word : bits)
        if (word) return true;
    return false;
}

ForbiddenGlCalls ForbiddenGlCallsSeen() {
    ForbiddenGlCalls calls;
    for (std::size_t i = 0; i < std::size(calls.bits); ++i) calls.bits[i] = gForbidden[i].load();
    return calls;
}

// gForbidden is shared, so this clears the record for every thread, and the next call of each
// function prints again.
void ClearForbiddenGlCalls() {
    for (auto& word : gForbidden) word.store(0);
}

const char* GlFunctionName(GlFunction function) {
    // A value out of range gives "?" instead of reading past the end of kNames.
    return function >= 0 && function < kGlFunctionCount ? kNames[function] : "?";
}

void CountGlCalls(bool on) {
    // The real table is saved only when counting is not already on. Otherwise turning counting on
    // twice would make kCounting forward to itself.
    if (gGlTable != &kCounting) gCountedTable = gGlTable;
    gCounting = on;
    // Turning counting off restores the saved table.
    gGlTable = on ? &kCounting : gCountedTable;
}

const std::uint64_t* GlCallCounts() { return gCounts; }

// Resets only the calling thread's counts.
void ResetGlCallCounts() {
    for (auto& count : gCounts) count = 0;
}
