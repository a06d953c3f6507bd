/*
 * Each thread holds its own latest reason; taking it hands the reason over and clears it.
 */
#include "Platform/common/FileProblem.h"

#include <utility>

namespace {
thread_local std::string t_problem;
}

void SetFileProblem(std::string reason) { t_problem = std::move(reason); }

std::string TakeFileProblem() { return std::exchange(t_problem, std::string()); }
