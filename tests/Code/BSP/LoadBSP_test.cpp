// Loading refuses level files it cannot trust: the viewer gets the "Failure to load the BSP
// Data." box, the log names the fault, and nothing of the file is kept.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/kvUtility.h"
#include "tests/Code/BSP/BspFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnansweredFifo.h"

namespace {

// Collects what one load attempt showed: whether LoadBSP returned true, what it wrote to standard
// error, and the level's log file.
struct LoadOutcome {
    bool loaded;
    std::string said;  // standard error: the error boxes and the reason lines
    // The text of qx_log.txt in the temporary folder, read only after the level object has been
    // destroyed.
    std::string log;
    // Set only when the file is a pipe; it stays false for every other kind because no pipe object
    // exists then.
    bool waitedOnPipe = false;
};

// Written puts the given bytes at the name; Missing creates nothing there; Pipe opens an
// unanswered fifo at the name; Folder makes a directory with the level's name.
enum class FileKind { Written, Missing, Pipe, Folder };

// Loads a level from `bytes` written to "level.bsp", or from a name that is missing, a pipe
// nobody writes to, or a folder. `path` receives the name given to the loader.
LoadOutcome LoadLevelFile(const std::string& bytes, FileKind kind = FileKind::Written,
                          std::string* path = nullptr) {
    // Debug mode is forced to 1 for the load and the earlier value is put back before returning,
    // so other tests keep their own setting.
    TempDir dir(true);
    const int previousDebug = g_debug_mode;
    g_debug_mode = 1;
    kvResetLog();
    const std::string name = dir.file("level.bsp");
    // Held until the function returns, so the fifo exists for the whole of LoadBSP.
    std::unique_ptr<UnansweredFifo> pipe;
    if (kind == FileKind::Written) dir.write("level.bsp", bytes);
    if (kind == FileKind::Pipe) pipe = std::make_unique<UnansweredFifo>(name);
    if (kind == FileKind::Folder) std::filesystem::create_directory(name);
    if (path) *path = name;
    auto level = std::make_unique<QX_BSP>();
    ::testing::internal::CaptureStderr();
    ShowFiles files;
    files.level = name.c_str();
    // Only the level field of ShowFiles is set; the loader is given nothing else.
    const bool loaded = level->LoadBSP(files, 1.0f);
    // Reading the captured text ends the capture; the log field is filled later, once the level is
    // gone.
    LoadOutcome outcome{loaded, ::testing::internal::GetCapturedStderr(), ""};
    outcome.waitedOnPipe = pipe && pipe->WasWaitedOn();
    // Each call checks that a refused load keeps neither the vertex nor the face array; both tests
    // rely on this.
    EXPECT_EQ(level->m_pVerts, nullptr);
    EXPECT_EQ(level->m_pFace, nullptr);
    level.reset();
    outcome.log = ReadFileText(dir.path() / "qx_log.txt");
    g_debug_mode = previousDebug;
    return outcome;
}

std::string Bytes(const BspFixture& fixture) {
    const auto bytes = fixture.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

const char* const kFailureBox =
    "Failure to load the BSP Data.\nExe is corrupted or manual switches are set wrong.";

// The lump directory starts at byte 8 with 8 bytes per lump, offset then length; for lump 2 the
// offset goes to bytes 24 to 27 and the length to 28 to 31. The copy is changed and returned, and
// the string must already reach past that entry.
std::string WithLump(std::string bytes, int lump, std::int32_t offset, std::int32_t length) {
    std::memcpy(bytes.data() + 8 + lump * 8, &offset, 4);
    std::memcpy(bytes.data() + 8 + lump * 8 + 4, &length, 4);
    return bytes;
}

// Field 0 reads a lump's offset and field 1 its length, from the same directory layout WithLump
// writes.
std::int32_t LumpField(const std::string& bytes, int lump, int field) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + 8 + lump * 8 + field * 4, 4);
    return value;
}

// Values that fail the loader's finite-number checks on vertex positions, normals and coordinates.
const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The two rooms with one vertex changed.
template <class Change>
std::string WithVertex(std::size_t index, Change change) {
    // at() throws on an index past the fixture's vertices rather than writing out of bounds.
    BspFixture f = BspFixture::TwoRooms();
    change(f.vertices.at(index));
    return Bytes(f);
}

}  // namespace

// Every level file that cannot be used gets the level's own box, the log's account and one
// plain line on standard error naming the file and the fault; nothing of it is kept, and a
// pipe nobody writes to is refused at once rather than waited on.
TEST(LoadBSP, DamagedFilesAreRefusedWithTheirReasonBeforeAnythingIsBuilt) {
    const std::string good = Bytes(BspFixture::TwoRooms());
    const std::string size = std::to_string(good.size());
    const std::int32_t facesOffset = LumpField(good, kLumpFaces, 0);
    const std::int32_t facesLength = LumpField(good, kLumpFaces, 1);
    // An offset chosen so the faces lump ends 100 bytes past the file: with a 2000-byte file and a
    // 208-byte lump, the offset is 1892 and the lump would end at 2100.
    const auto pastEnd = static_cast<std::int32_t>(good.size()) - facesLength + 100;
    const struct {
        const char* what;
        FileKind kind;
        std::string bytes;
        std::string reason;  // the line on standard error after "<file>: "
        const char* logged;  // what the log adds, besides the reason line
    } cases[] = {
        {"missing", FileKind::Missing, "", "no such file", "Could not find BSP Data file!"},
        {"a pipe", FileKind::Pipe, "", "is a pipe, not a file", "Could not find BSP Data file!"},
        {"a folder", FileKind::Folder, "", "is a folder, not a file", "Could not find BSP Data file!"},
        {"header cut short", FileKind::Written, good.substr(0, 100),
         "the file is shorter than the level header (100 bytes, 144 needed)", "The BSP Data is damaged: "},
        {"faces cut mid-record", FileKind::Written, WithLump(good, kLumpFaces, facesOffset, facesLength - 1),
         "faces lump does not hold whole records (length " + std::to_string(facesLength - 1) +
             ", records of 104 bytes)",
         "The BSP Data is damaged: "},
        {"faces past the end", FileKind::Written, WithLump(good, kLumpFaces, pastEnd, facesLength),
         "faces lump runs past the end of the file (offset " + std::to_string(pastEnd) + ", length " +
             std::to_string(facesLength) + ", file " + size + " bytes)",
         "The BSP Data is damaged: "},
        {"negative lump length", FileKind::Written, WithLump(good, kLumpPlanes, 144, -16),
         "planes lump has a negative offset or length (offset 144, length -16, file " + size + " bytes)",
         "The BSP Data is damaged: "},
        {"empty faces", FileKind::Written, WithLump(good, kLumpFaces, facesOffset, 0), "faces lump is empty",
         "The BSP Data is damaged: "},
        {"empty vertices", FileKind::Written,
         WithLump(good, kLumpVertices, LumpField(good, kLumpVertices, 0), 0), "vertices lump is empty",
         "The BSP Data is damaged: "},
        {"empty mesh vertices", FileKind::Written,
         WithLump(good, kLumpMeshVerts, LumpField(good, kLumpMeshVerts, 0), 0), "mesh vertices lump is empty",
         "The BSP Data is damaged: "},
        {"texture index past the table", FileKind::Written,
         [] {
             BspFixture f = BspFixture::TwoRooms();
             // Face 1 is given texture index 2, which the loader is expected to report as out of
             // range.
             f.faces[1].texture = 2;
             return Bytes(f);
         }(),
         "face 1: texture index out of range", "The BSP Data is damaged: "},
        {"mesh vertex outside its face", FileKind::Written,
         [] {
             BspFixture f = BspFixture::TwoRooms();
             // Offsets count from the face's first vertex and face 0 is a four-vertex quad, so
             // offset 4 points one past its last vertex.
             f.meshVerts[3] = 4;
             return Bytes(f);
         }(),
         "face 0: mesh-vertex offset outside the face's vertices", "The BSP Data is damaged: "},
        {"node child loops back to the root", FileKind::Written,
         [] {
             BspFixture f = BspFixture::TwoRooms();
             // Making the root its own back child creates a cycle that the tree check must catch.
             f.nodes[0].back = 0;
             return Bytes(f);
         }(),
         "node 0: child out of range or the tree has a cycle", "The BSP Data is damaged: "},
        {"vertex position not a number", FileKind::Written, WithVertex(5, [](BspVertex& v) { v.position[2] = kNan; }),
         "vertex 5: position is not a finite number", "The BSP Data is damaged: "},
        {"vertex normal infinite", FileKind::Written, WithVertex(0, [](BspVertex& v) { v.normal[1] = -kInf; }),
         "vertex 0: normal is not a finite number", "The BSP Data is damaged: "},
        {"texture coordinate infinite", FileKind::Written, WithVertex(2, [](BspVertex& v) { v.texCoord[0] = kInf; }),
         "vertex 2: texture coordinates are not finite numbers", "The BSP Data is damaged: "},
        {"lightmap coordinate not a number", FileKind::Written,
         WithVertex(7, [](BspVertex& v) { v.lightmapCoord[1] = kNan; }),
         "vertex 7: lightmap coordinates are not finite numbers", "The BSP Data is damaged: "},
    };
    // Each case loads in a fresh temporary folder, and the trace names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        const LoadOutcome outcome = LoadLevelFile(c.bytes, c.kind, &path);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(outcome.waitedOnPipe);
        EXPECT_NE(outcome.said.find(kFailureBox), std::string::npos) << outcome.said;
        // One line, before the box: the file and the reason.
        const std::string line = path + ": " + c.reason + "\n";
        EXPECT_NE(outcome.said.find(line), std::string::npos) << outcome.said;
        // The reason line must come before the failure box on standard error.
        EXPECT_LT(outcome.said.find(line), outcome.said.find(kFailureBox));
        EXPECT_NE(outcome.log.find(line), std::string::npos) << outcome.log;
        // Beyond the reason line, the log must also hold the case's own message, such as "Could
        // not find BSP Data file!" for the three file-kind cases.
        EXPECT_NE(outcome.log.find(c.logged), std::string::npos) << outcome.log;
    }
}

// A missing file alone: the log records the attempt to read from disk, and the reason goes to
// standard error exactly once.
TEST(LoadBSP, MissingFileLogsWhereItLookedAndTheReasonOnlyOnce) {
    std::string path;
    const LoadOutcome outcome = LoadLevelFile("", FileKind::Missing, &path);
    EXPECT_NE(outcome.log.find("Loading bsp from disk\n"), std::string::npos);
    const std::string line = path + ": no such file\n";
    const std::size_t first = outcome.said.find(line);
    ASSERT_NE(first, std::string::npos) << outcome.said;
    // The search restarts one character after the first match, so any second copy of the line
    // fails the check.
    EXPECT_EQ(outcome.said.find(line, first + 1), std::string::npos) << "the reason is said once";
}
