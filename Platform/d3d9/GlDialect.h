#pragma once
// Which OpenGL a context speaks: desktop 3.3 core, or ES 3.0 restricted to what WebGL 2 has.

enum class GlDialect { Core, Es };
