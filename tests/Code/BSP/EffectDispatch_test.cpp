// The dispatcher in the running show, drawn by the headless show runner: the plaques write
// themselves in at their times, the butterfly flies, hangs still and leaves, a damaged path
// or mesh leaves only the butterfly out, and the fade closes the show in black.

#include "Code/BSP/EffectDispatch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Code/BSP/qx_Bsp.h"
#include "Code/Core/qx_skinning.h"
#include "Content/Art/Encode.h"
#include "Content/Level/Compiler.h"
#include "Content/Level/SampleLevels.h"
#include "Platform/system/Store.h"
#include "Tools/showrun/ShowRunner.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// ---- helpers shared by both shows ----

void AddFileToStore(LPCSTR kind, const char* name, const fs::path& file) {
    const std::string bytes = ReadFileText(file);
    RegisterStoreItem(kind, name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::string PointBytes(const std::vector<D3DXVECTOR3>& points) {
    std::string bytes;
    for (const D3DXVECTOR3& p : points) bytes.append(reinterpret_cast<const char*>(&p.x), 12);
    return bytes;
}

// Holds the camera still at `eye` looking at `at` with no beat bounce, and gives the show its
// own paths back afterwards.
class HeldCamera {
public:
    HeldCamera(QX_BSP& level, const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
        : m_camera(level.m_camera) {
        CSpline* paths[2] = {&m_camera.m_posPath, &m_camera.m_lookPath};
        const D3DXVECTOR3 place[2] = {eye, at};
        for (int k = 0; k < 2; ++k) {
            m_saved[k].assign(paths[k]->m_pPoints, paths[k]->m_pPoints + paths[k]->m_nPoints);
            for (int i = 0; i < paths[k]->m_nPoints; ++i)
                paths[k]->m_pPoints[i] = {place[k].x, place[k].y, place[k].z};
        }
        std::memcpy(m_amp, m_camera.m_beat.amp, sizeof m_amp);
        std::memset(m_camera.m_beat.amp, 0, sizeof m_amp);
    }
    ~HeldCamera() {
        CSpline* paths[2] = {&m_camera.m_posPath, &m_camera.m_lookPath};
        for (int k = 0; k < 2; ++k)
            std::copy(m_saved[k].begin(), m_saved[k].end(), paths[k]->m_pPoints);
        std::memcpy(m_camera.m_beat.amp, m_amp, sizeof m_amp);
    }
    HeldCamera(const HeldCamera&) = delete;
    HeldCamera& operator=(const HeldCamera&) = delete;

private:
    CCamera& m_camera;
    std::vector<CSplinePoint> m_saved[2];
    float m_amp[kBeatRows];
};

// Takes the butterfly out of the show while it lives (to see what it covers), then puts it back.
class ButterflyAside {
public:
    explicit ButterflyAside(CEffectDispatch& dispatch)
        : m_dispatch(dispatch), m_butterfly(std::exchange(dispatch.m_pButterfly, nullptr)) {}
    ~ButterflyAside() { m_dispatch.m_pButterfly = m_butterfly; }
    ButterflyAside(const ButterflyAside&) = delete;
    ButterflyAside& operator=(const ButterflyAside&) = delete;

private:
    CEffectDispatch& m_dispatch;
    CSkinMesh9* m_butterfly;
};

// Two pixels differ when a channel differs by more than rounding: a camera held still is
// evaluated from its path at each moment, and its position may move by a last bit.
bool Differs(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 6 || d < -6) return true;
    }
    return false;
}

int CountDifferent(const ArgbImage& a, const ArgbImage& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differ += Differs(a.pixels[i], b.pixels[i]);
    return differ;
}

// The butterfly's orange and amber wing paint (about F07830 and F8B040), on pixels where the
// frame differs from `without` (the same moment drawn without the butterfly).
int CountWingPaint(const ArgbImage& with, const ArgbImage& without) {
    int paint = 0;
    for (std::size_t i = 0; i < with.pixels.size(); ++i) {
        const std::uint32_t p = with.pixels[i];
        if (!Differs(p, without.pixels[i])) continue;
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        paint += r > 180 && r > g + 40 && g > b + 30;
    }
    return paint;
}

bool IsBlack(const ArgbImage& image) {
    for (std::uint32_t p : image.pixels)
        if (p & 0xFFFFFF) return false;
    return !image.pixels.empty();
}

double MeanBrightness(const ArgbImage& image) {
    double sum = 0;
    for (std::uint32_t p : image.pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum / (3.0 * static_cast<double>(image.pixels.size()));
}

// ---- the show as the build made it: the museum, its paths and beat script from the data
// folder, the butterfly mesh and texture the store carries ----

class BuiltShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* dir = std::getenv("HAVRENNA_DATA_DIR");
        const fs::path data = dir ? dir : "";
        for (const char* name :
             {"redesign_v3.bsp", "camera.path", "butterfly.path", "techno.txt", "NOTEX.JPG"}) {
            if (!fs::exists(data / name)) {
                s_skip = std::string("the data folder has no ") + name;
                return;
            }
        }
        AddFileToStore(RT_RCDATA, "NOTEX.JPG", data / "NOTEX.JPG");
        const std::string level = (data / "redesign_v3.bsp").string(),
                          camera = (data / "camera.path").string(),
                          butterfly = (data / "butterfly.path").string(),
                          beats = (data / "techno.txt").string();
        ShowFiles files;
        files.level = level.c_str();
        files.cameraPath = camera.c_str();
        files.butterflyPath = butterfly.c_str();
        files.beats = beats.c_str();
        ShowOptions options;
        options.width = 320;
        options.height = 240;
        // The level's textures are read beside it.
        const fs::path previous = fs::current_path();
        fs::current_path(data);
        s_show = new ShowRunner;
        const HRESULT hr = s_show->Open(files, options);
        fs::current_path(previous);
        if (FAILED(hr)) {
            s_skip = hr == E_NOTIMPL ? "no headless device" : "the built show did not open";
            s_failed = hr != E_NOTIMPL;
        }
    }
    static void TearDownTestSuite() {
        delete s_show;
        s_show = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(s_failed) << s_skip;
        if (!s_skip.empty()) GTEST_SKIP() << s_skip;
    }

    static QX_BSP& Level() { return s_show->Level(); }
    static CEffectDispatch& Dispatch() { return Level().m_effectDispatch; }
    static ArgbImage Frame(float t) {
        ArgbImage image;
        EXPECT_EQ(s_show->RenderFrame(t, &image), S_OK) << "t = " << t;
        return image;
    }

    // The level texture of plaque `n` (its name ends in butterfly_text_<n + 1>).
    static int PlaqueTexture(int n) {
        for (int i = 0; i < Level().m_nTextures; ++i)
            if (Level().m_TextureIsButterflyText.IsSet(i) && Dispatch().m_textNumber[i] == n)
                return i;
        return -1;
    }

    // An eye in front of the plaque's faces, near enough for the plaque to fill most of the
    // frame, and the plaque's centre (render space).
    static std::pair<D3DXVECTOR3, D3DXVECTOR3> FacingPlaque(int texture) {
        QX_BSP& level = Level();
        D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f), normal(0, 0, 0);
        for (int f = level.m_texFirstFaceIndex[texture]; f <= level.m_texLastFaceIndex[texture];
             ++f) {
            const BspFace& face = level.m_pFace[f];
            // Level space (x, z up, -y) back to render space; the normal is stored as in the file.
            normal += D3DXVECTOR3(face.normal[0], face.normal[2], face.normal[1]);
            for (int v = 0; v < face.numVertices; ++v) {
                const float* p = level.m_pVerts[face.vertex + v].position;
                const float r[3] = {p[0], p[1], -p[2]};
                for (int k = 0; k < 3; ++k) {
                    (&lo.x)[k] = std::min((&lo.x)[k], r[k]);
                    (&hi.x)[k] = std::max((&hi.x)[k], r[k]);
                }
            }
        }
        D3DXVec3Normalize(&normal, &normal);
        const D3DXVECTOR3 centre = (lo + hi) * 0.5f;
        const D3DXVECTOR3 size = hi - lo;
        const float width = std::max(std::max(size.x, size.z), size.y);
        return {centre + normal * std::max(12.0f, 0.7f * width), centre};
    }

    static ShowRunner* s_show;
    static std::string s_skip;
    static bool s_failed;
};

ShowRunner* BuiltShow::s_show = nullptr;
std::string BuiltShow::s_skip;
bool BuiltShow::s_failed = false;

TEST_F(BuiltShow, PlaquesWriteThemselvesInAtTheirTimes) {
    ButterflyAside aside(Dispatch());
    const int plaque0 = PlaqueTexture(0), plaque1 = PlaqueTexture(1);
    ASSERT_GE(plaque0, 0);
    ASSERT_GE(plaque1, 0);

    // The alpha reference each plaque's texels are tested against (at most it passes).
    IDirect3DDevice9* device = s_show->Device();
    const struct {
        int texture;
        float t;
        DWORD reference;
    } references[] = {{plaque0, 1.4f, 0},     {plaque0, 2.25f, 127}, {plaque0, 3.0f, 255},
                      {plaque0, 200.0f, 255}, {plaque1, 3.0f, 0},    {plaque1, 6.7f, 127}};
    for (const auto& row : references) {
        ASSERT_EQ(Dispatch().BeginTextState(row.t, row.texture), S_OK);
        DWORD reference = 99;
        device->GetRenderState(D3DRS_ALPHAREF, &reference);
        EXPECT_EQ(reference, row.reference) << "texture " << row.texture << " at " << row.t;
        ASSERT_EQ(Dispatch().EndTextState(row.t, row.texture), S_OK);
        device->GetRenderState(D3DRS_ALPHAREF, &reference);
        EXPECT_EQ(reference, 0u) << "the end state leaves the reference at 0";
    }

    // Plaque 0 seen from in front: nothing of it before 1.5 s, part of it at 2.25 s, all of it
    // at 3 s, and still all of it until plaque 1 (below it) starts at 5.9 s.
    const int tenth = static_cast<int>(320 * 240 / 10);
    {
        const auto [eye, at] = FacingPlaque(plaque0);
        HeldCamera held(Level(), eye, at);
        const ArgbImage before = Frame(1.4f), half = Frame(2.25f), written = Frame(3.0f),
                        later = Frame(5.8f);
        const int whole = CountDifferent(before, written);
        EXPECT_GT(whole, tenth / 2) << "the plaque is a large part of the frame";
        EXPECT_EQ(CountDifferent(written, later), 0);
        EXPECT_GT(CountDifferent(before, half), whole / 10);
        EXPECT_LT(CountDifferent(half, written), whole - whole / 10);
    }
    // Plaque 1 at 3 s is not yet written: as just before its start, unlike after its end.
    {
        const auto [eye, at] = FacingPlaque(plaque1);
        HeldCamera held(Level(), eye, at);
        const ArgbImage notYet = Frame(3.0f), beforeStart = Frame(5.8f), written = Frame(7.5f);
        EXPECT_EQ(CountDifferent(notYet, beforeStart), 0);
        EXPECT_GT(CountDifferent(notYet, written), tenth / 2);
    }
}

TEST_F(BuiltShow, ButterflyIsInFrontOfTheCameraAtFiveSeconds) {
    ASSERT_TRUE(Dispatch().HasButterfly());
    const ArgbImage with = Frame(5.0f);
    ArgbImage without;
    {
        ButterflyAside aside(Dispatch());
        without = Frame(5.0f);
    }
    // Still far off at 5 s (about 150 units), so small, but there in its wing paint.
    EXPECT_GT(CountDifferent(with, without), 20);
    EXPECT_GT(CountWingPaint(with, without), 5);
}

// The camera's eye and target at show time t (render space).
std::pair<D3DXVECTOR3, D3DXVECTOR3> CameraPose(const CCamera& camera, float t) {
    CSplinePoint eye, at;
    camera.m_posPath.EvalCubic(eye, t);
    camera.m_lookPath.EvalCubic(at, t);
    return {D3DXVECTOR3(eye.x, eye.y, eye.z), D3DXVECTOR3(at.x, at.y, at.z)};
}

// Pixels that differ inside the square of side 2 * half around the frame's centre.
int CountDifferentNearCentre(const ArgbImage& a, const ArgbImage& b, UINT half) {
    int differ = 0;
    for (UINT y = a.height / 2 - half; y < a.height / 2 + half; ++y)
        for (UINT x = a.width / 2 - half; x < a.width / 2 + half; ++x)
            differ += Differs(a.At(x, y), b.At(x, y));
    return differ;
}

TEST_F(BuiltShow, CubeIsPlacedAndItsFacesRenderedOnlyAfterTwoSeventyFive) {
    CEffectDispatch& dispatch = Dispatch();
    const D3DXVECTOR3 eye = CameraPose(Level().m_camera, 278.0f).first;
    IDirect3DDevice9* device = s_show->Device();
    D3DXMatrixIdentity(&dispatch.m_matCubeWorld);
    for (bool& visible : dispatch.m_cube.m_bFaceVisible) visible = false;
    device->BeginScene();
    dispatch.Update(275.0f, 1024, eye);
    device->EndScene();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(std::memcmp(&dispatch.m_matCubeWorld, &identity, sizeof identity), 0)
        << "not placed at 275 exactly";
    for (bool visible : dispatch.m_cube.m_bFaceVisible)
        EXPECT_FALSE(visible) << "no face rendered at 275 exactly";

    const struct { float t, scale; } cases[] = {{277.5f, 20.0f}, {280.0f, 40.0f}, {300.0f, 40.0f}};
    for (const auto& c : cases) {
        device->BeginScene();
        dispatch.Update(c.t, 1024, eye);
        device->EndScene();
        const D3DXMATRIX& m = dispatch.m_matCubeWorld;
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                                  m.m[row][2] * m.m[row][2]),
                        c.scale, 1e-3f)
                << "t = " << c.t << " row " << row;
        EXPECT_FLOAT_EQ(m._41, -60.0f);
        EXPECT_FLOAT_EQ(m._42, 220.0f);
        EXPECT_FLOAT_EQ(m._43, 0.0f);
        int facing = 0;
        for (bool visible : dispatch.m_cube.m_bFaceVisible) facing += visible;
        EXPECT_GE(facing, 1) << "t = " << c.t;
        EXPECT_LE(facing, 3) << "t = " << c.t;
    }
}

TEST_F(BuiltShow, CubeGrowsIntoViewFromTwoSeventyFive) {
    const auto [eye, at] = CameraPose(Level().m_camera, 278.0f);
    HeldCamera held(Level(), eye, at);
    const ArgbImage before = Frame(274.9f);
    Frame(290.0f);  // the cube at full size, its world matrix left behind
    const ArgbImage atStart = Frame(275.0f);
    const ArgbImage growing = Frame(278.0f);
    // The camera looks at the cube's place: the middle of the frame, where it covers a plain wall.
    EXPECT_EQ(CountDifferentNearCentre(before, atStart, 25), 0)
        << "nothing of the cube at 275 exactly";
    EXPECT_GT(CountDifferentNearCentre(before, growing, 25), 300) << "the cube in view at 278";
}

TEST_F(BuiltShow, FadeDarkensFromThreeTenToBlackAtTheEnd) {
    const auto [eye, at] = CameraPose(Level().m_camera, 305.0f);
    HeldCamera held(Level(), eye, at);
    const double lit = MeanBrightness(Frame(305.0f));
    const double unfaded = MeanBrightness(Frame(310.0f));
    const double halfway = MeanBrightness(Frame(315.0f));
    ASSERT_GT(lit, 20.0);
    // Nothing before the fade starts; about half the light five seconds in.
    EXPECT_NEAR(unfaded / lit, 1.0, 0.15);
    EXPECT_GT(halfway / lit, 0.35);
    EXPECT_LT(halfway / lit, 0.65);
    EXPECT_TRUE(IsBlack(Frame(320.1f)));
}

// ---- a small compiled gallery with a butterfly path of the test's own ----

// A point of the level file (x, y, z up) in render space (x, z, y).
D3DXVECTOR3 RenderSpace(float x, float y, float z) { return D3DXVECTOR3(x, z, y); }

const D3DXVECTOR3 kEye = RenderSpace(120, 288, 96);
// Where the butterfly ends its flight: ahead of the eye and below it, so its wings are seen
// from above.
const D3DXVECTOR3 kHang = RenderSpace(175, 288, 66);

// Twenty flight points arriving at kHang along +x, each with a target point further along.
std::string FlightPath() {
    std::vector<D3DXVECTOR3> flight, target;
    for (int i = 0; i < 20; ++i) {
        const D3DXVECTOR3 p = kHang + D3DXVECTOR3(4.0f * (static_cast<float>(i) - 18.5f), 0, 0);
        flight.push_back(p);
        target.push_back(p + D3DXVECTOR3(30, 0, 0));
    }
    return PointBytes(flight) + PointBytes(target);
}

class GalleryShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        level::GalleryGridOptions options;
        options.roomsX = 2;
        options.roomsY = 1;
        options.lightsPerRoom = 2;
        options.framesPerRoom = 0;
        level::CompileReport report;
        std::string error;
        ASSERT_TRUE(level::CompileLevel(level::MakeGalleryGrid(options), s_bsp, report, error))
            << error;
        const art::Bytes jpeg = art::EncodeJpeg(art::Image(64, 64, art::Hex(0x708090)), 90);
        RegisterStoreItem(RT_RCDATA, "NOTEX.JPG", jpeg.data(), static_cast<DWORD>(jpeg.size()));
        s_haveButterfly = FindResourceA(nullptr, "BUTT2.X", "X") != nullptr;
    }

    // Opens the gallery with the camera at kEye looking at kHang; the result of the show's Open.
    HRESULT Open(const std::string& butterflyBytes, bool writePath = true) {
        const std::string level =
            m_dir.write("gallery.bsp", std::string(s_bsp.begin(), s_bsp.end()));
        const std::string beats = m_dir.write("beats.txt", "1000 0 1");
        std::string camera;
        for (const D3DXVECTOR3& p : {kEye, kHang})
            camera += PointBytes(std::vector<D3DXVECTOR3>(4, p));
        const std::string cameraPath = m_dir.write("camera.path", camera);
        m_butterflyPath =
            writePath ? m_dir.write("butterfly.path", butterflyBytes) : m_dir.file("missing.path");
        ShowFiles files;
        files.level = level.c_str();
        files.beats = beats.c_str();
        files.cameraPath = cameraPath.c_str();
        files.butterflyPath = m_butterflyPath.c_str();
        ShowOptions options;
        options.width = 320;
        options.height = 240;
        return m_show.Open(files, options);
    }

    ArgbImage Frame(float t) {
        ArgbImage image;
        EXPECT_EQ(m_show.RenderFrame(t, &image), S_OK) << "t = " << t;
        return image;
    }

    static std::vector<std::uint8_t> s_bsp;
    static bool s_haveButterfly;
    TempDir m_dir{true};
    ShowRunner m_show;
    std::string m_butterflyPath;
};

std::vector<std::uint8_t> GalleryShow::s_bsp;
bool GalleryShow::s_haveButterfly = false;

TEST_F(GalleryShow, ButterflyFliesThenHangsStillUntilFortySeconds) {
    if (!s_haveButterfly) GTEST_SKIP() << "the store has no butterfly";
    const HRESULT hr = Open(FlightPath());
    if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device";
    ASSERT_EQ(hr, S_OK);
    CEffectDispatch& dispatch = m_show.Level().m_effectDispatch;
    ASSERT_TRUE(dispatch.HasButterfly());
    ID3DXAnimationController* animation = dispatch.m_pButterfly->GetAnimController();
    ASSERT_NE(animation, nullptr);

    const ArgbImage flying = Frame(17.5f);
    const double flyingClock = animation->GetTime();
    const ArgbImage lastFlight = Frame(17.9f);
    EXPECT_GT(animation->GetTime(), flyingClock) << "the wings beat while it flies";
    EXPECT_GT(CountDifferent(flying, lastFlight), 20) << "it moves and flaps until 18 s";

    // From 18 s it hangs where it was, its wings still, until it is gone at 40 s.
    const ArgbImage hanging = Frame(18.0f);
    const double stillClock = animation->GetTime();
    const D3DXMATRIX place = dispatch.m_matButterflyWorld;
    const ArgbImage stillHanging = Frame(30.0f), lastMoment = Frame(39.9f);
    EXPECT_EQ(animation->GetTime(), stillClock);
    EXPECT_EQ(std::memcmp(&place, &dispatch.m_matButterflyWorld, sizeof place), 0);
    EXPECT_EQ(CountDifferent(hanging, stillHanging), 0);
    EXPECT_EQ(CountDifferent(hanging, lastMoment), 0);

    const ArgbImage gone = Frame(40.0f);
    EXPECT_EQ(CountDifferent(gone, Frame(45.0f)), 0);
    EXPECT_GT(CountWingPaint(hanging, gone), 50) << "the wings were in view until 40 s";
    EXPECT_GT(CountWingPaint(lastFlight, gone), 50);
}

TEST_F(GalleryShow, DamagedButterflyPathLeavesOnlyTheButterflyOut) {
    if (!s_haveButterfly) GTEST_SKIP() << "the store has no butterfly";
    const std::string good = FlightPath();
    const auto withFloat = [&](std::size_t offset, float value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(),
                inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;  // empty: the butterfly flies
    } cases[] = {
        {"the good path", good, ""},
        {"one point per half", good.substr(0, 12) + good.substr(240, 12), "too short"},
        {"three points per half", good.substr(0, 36) + good.substr(240, 36), "too short"},
        {"one byte more", good + "x", "does not split into two halves"},
        {"halves of 20.5 points", good.substr(0, 246) + good.substr(240, 246), "does not split"},
        {"NaN in a flight point", withFloat(3 * 12 + 4, nan),
         "point 3 of the flight half is not a finite"},
        {"infinity in a target point", withFloat(240 + 8, -inf),
         "point 0 of the target half is not a finite"},
        {"a huge coordinate", withFloat(19 * 12, 1.0e30f),
         "point 19 of the flight half lies beyond"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const HRESULT hr = Open(c.bytes);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device";
        ASSERT_EQ(hr, S_OK) << c.what << "\n" << said;
        CEffectDispatch& dispatch = m_show.Level().m_effectDispatch;
        EXPECT_EQ(dispatch.HasButterfly(), *c.reason == '\0') << c.what;
        if (*c.reason) {
            EXPECT_NE(said.find(m_butterflyPath + ": "), std::string::npos) << c.what << "\n"
                                                                            << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << c.what << "\n" << said;
            EXPECT_NE(said.find("without the butterfly"), std::string::npos) << c.what << "\n"
                                                                             << said;
        }
        // The show goes on: the frames draw, and without the butterfly nothing flies off into
        // the picture.
        const ArgbImage during = Frame(10.0f), after = Frame(45.0f);
        if (*c.reason) {
            EXPECT_EQ(CountDifferent(during, after), 0) << c.what;
        }
        m_show.Close();
    }

    // A path file that is not there still stops the load, as any missing file named to it.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Open("", false), E_FAIL);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(GalleryShow, ButterflyMeshThatFailsToLoadLeavesOnlyTheButterflyOut) {
    if (!s_haveButterfly) GTEST_SKIP() << "the store has no butterfly";
    HRSRC item = FindResourceA(nullptr, "BUTT2.X", "X");
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, item)));
    const std::string good(bytes, bytes + SizeofResource(nullptr, item));
    const std::string broken = "xof 0303txt 0032\nFrame Broken {\n FrameTransformMatrix { 1, 0, ";
    RegisterStoreItem("X", "BUTT2.X", broken.data(), static_cast<DWORD>(broken.size()));
    ::testing::internal::CaptureStderr();
    const HRESULT hr = Open(FlightPath());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The rest of the program finds the good butterfly again.
    RegisterStoreItem("X", "BUTT2.X", good.data(), static_cast<DWORD>(good.size()));
    if (hr == E_NOTIMPL) GTEST_SKIP() << "no headless device";
    ASSERT_EQ(hr, S_OK) << said;
    EXPECT_FALSE(m_show.Level().m_effectDispatch.HasButterfly());
    EXPECT_NE(said.find("butt2.x: the butterfly mesh could not be loaded"), std::string::npos)
        << said;
    const ArgbImage flying = Frame(17.5f);
    EXPECT_EQ(CountDifferent(flying, Frame(45.0f)), 0) << "no butterfly drawn";
    EXPECT_TRUE(IsBlack(Frame(320.5f))) << "the fade still closes the show";
}

TEST(EffectDispatch, PlaqueNamesAreRecognisedByTheirText) {
    CEffectDispatch dispatch;
    const struct {
        const char* name;
        bool plaque;
        int number;
    } cases[] = {
        {"textures/museum/butterfly_text_1", true, 0},
        {"textures/museum/butterfly_text_2", true, 1},
        {"butterfly_text_3", true, 2},
        {"textures/museum/butterfly_texture", false, -1},
        {"textures/museum/butterfly_text_", false, -1},
        {"", false, -1},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(dispatch.IsButterflyText(cases[i].name), cases[i].plaque) << cases[i].name;
        if (!cases[i].plaque) continue;
        dispatch.RegisterButterflyText(cases[i].name, 500 + i);
        EXPECT_EQ(dispatch.m_textNumber[500 + i], cases[i].number) << cases[i].name;
    }
}

}  // namespace
