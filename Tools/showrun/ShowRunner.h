#pragma once
// The show without a window: the embedded show, or the files the command line can name, is
// loaded on a headless device with the virtual clock, and any moment of it is drawn by the
// level's own per-frame code and read back as an image.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Code/BSP/ShowFiles.h"
#include "Platform/d3d9/HeadlessDevice.h"

class QX_BSP;

struct ShowOptions {
    UINT width = 640;
    UINT height = 480;
    float gamma = 1.0f;      // the settings' gamma level
    bool mipmapping = true;  // the settings' trilinear filtering
    // The OpenGL the device speaks; unset, the one HAVRENNA_GL asks for.
    std::optional<GlDialect> dialect;
    // Told as each part of Open ends, for a start-up measure: "opening the display", then the
    // name of each loading step the level gave (QX_BSP::LoadStageName), the render state set
    // after the last one counting as part of "camera".
    std::function<void(const std::string& phase)> onPhaseDone;
};

class ShowRunner {
public:
    ShowRunner();
    ~ShowRunner();
    ShowRunner(const ShowRunner&) = delete;
    ShowRunner& operator=(const ShowRunner&) = delete;

    // Creates the device (it becomes g_d3d_device until Close), switches to the virtual clock,
    // loads the level, records its state and starts the show at second 0.
    HRESULT Open(const ShowFiles& files, const ShowOptions& options);
    // Sets the clock so that the camera's next update reads `seconds` of show time (the
    // still plan's clock, StillPlan.h).
    void SetTime(float seconds);
    // Sets the show clock to `seconds` and draws that frame; the result of the frame.
    HRESULT RenderFrame(float seconds);
    // The same, then reads the frame back.
    HRESULT RenderFrame(float seconds, ArgbImage* image);
    // Ends the music, destroys the level, releases the device and returns to the real clock.
    void Close();

    QX_BSP& Level() { return *m_level; }
    IDirect3DDevice9* Device() const { return m_device; }

private:
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DDevice9* m_previousDevice = nullptr;
    std::unique_ptr<QX_BSP> m_level;
    bool m_clockTaken = false;
};
