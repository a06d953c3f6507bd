// The particle engine's state and its tree: creation from a program, births, the heartbeat
// pass with its deaths and orphans, and freeing. The tree is walked with loops over the
// parent links, never with recursion, so a deep tree cannot exhaust the C stack; every link
// is updated in place at each step, so a pass that fails midway leaves a consistent tree.

#include <cstring>
#include <new>

#include "Code/Core/qxParticleEngine.h"
#include "Code/Core/qxParticleFailure.h"
#include "Code/Core/qxParticleOpcodes.h"

// Records are taken from blocks; a block is freed only with the state.
struct QXPE_block {
    static constexpr std::size_t kRecords = 256;
    QXPE_block* next = nullptr;
    std::size_t used = 0;
    QXPE_particle records[kRecords];
};

namespace {

// Reads N and M and checks that the header the program claims is all there.
bool ReadHeader(QXPE_state* state) {
    const std::size_t size = state->programSize;
    state->constantCount = state->program[0];
    const std::size_t typeCountAt = 1 + 4 * static_cast<std::size_t>(state->constantCount);
    if (typeCountAt >= size) {
        QXPE_Fail("QXPE_CreateState: program of %zu bytes ends inside its %d constants", size, state->constantCount);
        return false;
    }
    state->typeCount = state->program[typeCountAt];
    state->entryTable = typeCountAt + 1;
    if (state->typeCount == 0) {
        QXPE_Fail("QXPE_CreateState: program has no particle types");
        return false;
    }
    if (state->entryTable + 4 * static_cast<std::size_t>(state->typeCount) > size) {
        QXPE_Fail("QXPE_CreateState: program of %zu bytes ends inside its table of %d types", size, state->typeCount);
        return false;
    }
    return true;
}

void Release(QXPE_particle* record, QXPE_state* state) {
    record->firstChild = nullptr;
    record->parent = nullptr;
    record->next = state->freeList;
    state->freeList = record;
}

// Hands the children of `dead` to its parent: each gets r8 = 1 and the new parent, and the
// whole list takes the dead particle's place behind `link`.
void SpliceOrphans(QXPE_particle** link, QXPE_particle* dead) {
    QXPE_particle* last = nullptr;
    for (QXPE_particle* child = dead->firstChild; child; child = child->next) {
        child->r[qxpe::kRegOrphaned] = 1.0f;
        child->parent = dead->parent;
        last = child;
    }
    last->next = dead->next;
    *link = dead->firstChild;
    dead->firstChild = nullptr;
}

}  // namespace

QXPE_particle* QXPE_NewParticle(QXPE_state* state, int type, QXPE_particle* parent) {
    QXPE_particle* record = state->freeList;
    if (record) {
        state->freeList = record->next;
    } else {
        if (state->recordCount >= kQXPE_MaxParticles) {
            QXPE_Fail("QXPE_NewParticle: more than %zu particles", kQXPE_MaxParticles);
            return nullptr;
        }
        QXPE_block* block = state->blocks;
        if (!block || block->used == QXPE_block::kRecords) {
            block = new (std::nothrow) QXPE_block;
            if (!block) {
                QXPE_Fail("QXPE_NewParticle: out of memory");
                return nullptr;
            }
            block->next = state->blocks;
            state->blocks = block;
        }
        record = &block->records[block->used++];
        ++state->recordCount;
    }
    // A new particle starts with every register cleared.
    std::memset(record->r, 0, sizeof record->r);
    record->firstChild = nullptr;
    record->type = type;
    record->parent = parent;
    if (parent) {
        record->next = parent->firstChild;
        parent->firstChild = record;
    } else {
        record->next = nullptr;
    }
    return record;
}

QXPE_state* QXPE_CreateState(const BYTE* program, std::size_t size) {
    if (!program || size == 0) {
        QXPE_Fail("QXPE_CreateState: empty program");
        return nullptr;
    }
    QXPE_state* state = new (std::nothrow) QXPE_state{};
    if (!state) return nullptr;
    state->program = program;
    state->programSize = size;
    if (!ReadHeader(state)) {
        QXPE_FreeState(state);
        return nullptr;
    }
    state->passBudget = kQXPE_PassBudget;
    state->top = QXPE_NewParticle(state, state->typeCount - 1, nullptr);
    const int result = state->top ? QXPE_Execute(state, QXPE_INIT, state->top, 0.0f) : -1;
    if (result != 0) {
        if (result == 1) QXPE_Fail("QXPE_CreateState: the top particle's init routine ended with DIE");
        QXPE_FreeState(state);
        return nullptr;
    }
    return state;
}

int QXPE_doHeartBeat(QXPE_state* state, QXPE_particle** head, float time) {
    // `link` is the field that points at the current particle: the list head or the previous
    // living sibling's next. `owner` is the particle whose child list is being walked.
    QXPE_particle* const walkOwner = *head ? (*head)->parent : nullptr;
    QXPE_particle* owner = walkOwner;
    QXPE_particle** link = head;
    int count = 0;
    for (;;) {
        QXPE_particle* current = *link;
        if (!current) {
            if (owner == walkOwner) return count;
            // The owner's children are done; go on with the owner's next sibling.
            link = &owner->next;
            owner = owner->parent;
            continue;
        }
        const int result = QXPE_Execute(state, QXPE_HEARTBEAT, current, time);
        if (result == 0) {
            ++count;
            if (current->firstChild) {
                owner = current;
                link = &current->firstChild;
            } else {
                link = &current->next;
            }
        } else if (result == 1) {
            if (current->firstChild)
                SpliceOrphans(link, current);
            else
                *link = current->next;
            Release(current, state);
        } else {
            return -1;
        }
    }
}

int QXPE_HeartBeat(QXPE_state* state, float time) {
    state->passBudget = kQXPE_PassBudget;
    state->nesting = 0;
    return QXPE_doHeartBeat(state, &state->top, time);
}

void QXPE_FreeState(QXPE_state* state) {
    if (!state) return;
    // Every record, living or free, lives in one of the blocks.
    for (QXPE_block* block = state->blocks; block;) {
        QXPE_block* next = block->next;
        delete block;
        block = next;
    }
    delete state;
}
