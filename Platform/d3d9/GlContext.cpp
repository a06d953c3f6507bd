/*
 * Tracks, per thread, which GlContext is current and switches the thread's entry-point table along
 * with it. A context reads its features once, the first time it becomes current.
 * RequestedGlDialect reads the dialect from HAVRENNA_GL.
 */
#include "Platform/d3d9/GlContext.h"

#include <cstdlib>
#include <cstring>

GlContext*& CurrentGlContext() {
    // The variable is thread_local because each thread has its own current context; it starts
    // null.
    thread_local GlContext* current = nullptr;
    return current;
}

void GlContext::BecameCurrent() {
    CurrentGlContext() = this;
    UseGlTable(&table_);
    // Features are read only once, so a feature that Withhold cleared stays cleared through later
    // MakeCurrent calls instead of being read back in.
    if (!featuresRead_) {
        features_ = ReadGlFeatures(dialect_);
        featuresRead_ = true;
    }
}

void GlContext::Withhold(GlFeature feature) {
    features_.Set(feature, false);
    ForbidFeatureEntryPoints(feature, &table_);
}

void GlContext::StoppedBeingCurrent() {
    // A context that is not current on this thread leaves the current context's table in place.
    if (CurrentGlContext() != this) return;
    CurrentGlContext() = nullptr;
    UseGlTable(nullptr);
}

bool RequestedGlDialect(GlDialect* dialect, std::string* error) {
    const char* value = std::getenv("HAVRENNA_GL");
    if (!value || !*value || std::strcmp(value, "core") == 0) {
        *dialect = GlDialect::Core;
        return true;
    }
    if (std::strcmp(value, "es") == 0) {
        *dialect = GlDialect::Es;
        return true;
    }
    if (error) *error = std::string("HAVRENNA_GL=") + value + " is neither core nor es";
    return false;
}

const char* GlDialectName(GlDialect dialect) { return dialect == GlDialect::Es ? "es" : "core"; }
