/*
 * Feeds each fuzzer input to ExerciseLevelLoad, ignoring whether the checks accepted it.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/Code/BSP/LevelLoadExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ExerciseLevelLoad(data, size);
    // libFuzzer expects zero.
    return 0;
}
