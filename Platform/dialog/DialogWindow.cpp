// The dialog's window: SDL2 with an OpenGL context, controls drawn by Dear ImGui at the
// template's places, the viewer's input passed on to the session.

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <map>
#include <string>

#include "Platform/dialog/DialogSession.h"
#include "Platform/system/Debug.h"
#include "Platform/system/Video.h"

namespace {

// Loaded at kFontPixels times kScale, that is 19.5 pixels; ImGui's built-in font is used when the
// file cannot be read.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 13.0f;
// Everything is drawn this much larger than the template's 8-point layout.
constexpr float kScale = 1.5f;

// Classic colours: the face fills the window and the controls, shadow and highlight draw sunken
// edges, and the dark shadow borders the default button.
constexpr ImU32 kFace = IM_COL32(212, 208, 200, 255);
constexpr ImU32 kShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kDarkShadow = IM_COL32(64, 64, 64, 255);
constexpr ImU32 kHighlight = IM_COL32(255, 255, 255, 255);

// Square corners, one-pixel frame borders and no window padding, so ImGui cursor positions land on
// the template's rectangles.
void ApplyClassicLook() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 0;
    style.WindowBorderSize = 0;
    style.FrameBorderSize = 1;
    style.WindowPadding = ImVec2(0, 0);
    style.FramePadding = ImVec2(4, 2);
    style.Colors[ImGuiCol_WindowBg] = ImColor(kFace);
    style.Colors[ImGuiCol_Button] = ImColor(kFace);
    style.Colors[ImGuiCol_ButtonHovered] = ImColor(228, 226, 220);
    style.Colors[ImGuiCol_ButtonActive] = ImColor(190, 186, 178);
    style.Colors[ImGuiCol_FrameBg] = ImColor(255, 255, 255);
    style.Colors[ImGuiCol_Border] = ImColor(kShadow);
    style.Colors[ImGuiCol_CheckMark] = ImColor(0, 0, 0);
    style.Colors[ImGuiCol_Text] = ImColor(0, 0, 0);
}

// Scales a session pixel rectangle into window coordinates: a left edge of 15 becomes 22.5.
ImVec2 Corner(const RECT& r) { return ImVec2(float(r.left) * kScale, float(r.top) * kScale); }
ImVec2 Size(const RECT& r) {
    return ImVec2(float(r.right - r.left) * kScale, float(r.bottom - r.top) * kScale);
}

// Uploads the pictures' texels once each and keeps the textures for the window's life.
class PictureTextures {
public:
    // Needs the GL context still current, which RunDialogWindow gives by destroying this before
    // the window.
    ~PictureTextures() {
        for (auto& entry : m_textures) glDeleteTextures(1, &entry.second);
    }
    // Keyed by the texel buffer's address, so pictures sharing one buffer share one texture
    // whatever their uv or destination. Textures outlive InvalidateRect and are freed only with
    // this object.
    GLuint For(const ControlPicture& picture) {
        const void* key = picture.texels.get();
        auto found = m_textures.find(key);
        if (found != m_textures.end()) return found->second;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Each texel is four bytes, so every row is 4-aligned whatever the width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A 0xAARRGGBB word lies in memory as B, G, R, A on a little-endian machine, hence
        // GL_BGRA.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(picture.width), GLsizei(picture.height), 0,
                     GL_BGRA, GL_UNSIGNED_BYTE, picture.texels->data());
        m_textures.emplace(key, texture);
        return texture;
    }

private:
    std::map<const void*, GLuint> m_textures;
};

// A sunken frame (the static control's edge) around the rectangle.
void SunkenEdge(ImDrawList* draw, ImVec2 a, ImVec2 b) {
    draw->AddLine(a, ImVec2(b.x, a.y), kShadow);
    draw->AddLine(a, ImVec2(a.x, b.y), kShadow);
    draw->AddLine(ImVec2(a.x, b.y - 1), ImVec2(b.x, b.y - 1), kHighlight);
    draw->AddLine(ImVec2(b.x - 1, a.y), ImVec2(b.x - 1, b.y), kHighlight);
}

// Fills the control with the face colour, then draws the pictures in list order, so later ones
// cover earlier ones. Each destination is in unscaled pixels from the control's corner.
void DrawPicture(DialogControl& control, const RECT& area, PictureTextures& textures) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 a = Corner(area), size = Size(area);
    const ImVec2 b(a.x + size.x, a.y + size.y);
    draw->AddRectFilled(a, b, kFace);
    for (const ControlPicture& picture : control.pictures) {
        const ImVec2 p0(a.x + float(picture.destination.left) * kScale,
                        a.y + float(picture.destination.top) * kScale);
        const ImVec2 p1(a.x + float(picture.destination.right) * kScale,
                        a.y + float(picture.destination.bottom) * kScale);
        const GLuint texture = textures.For(picture);
        // ImGui's OpenGL3 backend takes the GL texture name as its texture id.
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), p0, p1,
                       ImVec2(picture.u0, picture.v0), ImVec2(picture.u1, picture.v1));
    }
    // The edge is drawn last, over any picture reaching the border.
    if (control.item.style & SS_SUNKEN) SunkenEdge(draw, a, b);
}

// The box is an input field narrowed by one frame height, then a square arrow button. The
// drop-down is an ImGui popup, separate from the session's open list that the keyboard uses.
void DrawCombo(DialogSession& session, DialogControl& control, const RECT& area) {
    const int id = control.item.id;
    const float width = Size(area).x;
    const float arrow = ImGui::GetFrameHeight();
    ImGui::SetCursorPos(Corner(area));
    // Scopes "##edit", "##open" and "list" to this control, so several combos do not share them.
    ImGui::PushID(id);
    char text[256];
    std::snprintf(text, sizeof text, "%s", control.editText.c_str());
    ImGui::SetNextItemWidth(width - arrow);
    const ImGuiInputTextFlags flags = control.kind == DialogControl::Kind::ListCombo
                                          ? ImGuiInputTextFlags_ReadOnly
                                          : ImGuiInputTextFlags_None;
    // InputText returns true on each edit, so the procedure gets CBN_EDITCHANGE per change with
    // the whole text. A list combo is read-only and never reaches TypeText.
    if (ImGui::InputText("##edit", text, sizeof text, flags)) session.TypeText(id, text);
    ImGui::SameLine(0, 0);
    if (ImGui::ArrowButton("##open", ImGuiDir_Down)) ImGui::OpenPopup("list");
    // The template's height is the dropped-down list's.
    ImGui::SetNextWindowSize(ImVec2(width, 0));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, Size(area).y));
    if (ImGui::BeginPopup("list")) {
        for (std::size_t i = 0; i < control.entries.size(); ++i) {
            // Choose sets the selection and sends CBN_SELCHANGE; ImGui closes the popup itself
            // after a Selectable click.
            if (ImGui::Selectable(control.entries[i].c_str(), int(i) == control.selection)) {
                session.Choose(id, int(i));
            }
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

void DrawControl(DialogSession& session, DialogControl& control, PictureTextures& textures) {
    const RECT area = session.PixelRect(control);
    const int id = control.item.id;
    // The part after "##" is hidden from the shown label but keeps ImGui ids distinct when two
    // controls share a text.
    const std::string label = control.item.text + "##" + std::to_string(id);
    ImGui::SetCursorPos(Corner(area));
    switch (control.kind) {
        case DialogControl::Kind::DefaultButton:
        case DialogControl::Kind::PushButton: {
            const bool isDefault = control.kind == DialogControl::Kind::DefaultButton;
            // The default button gets a thicker dark border; each push is popped after the button.
            if (isDefault) ImGui::PushStyleColor(ImGuiCol_Border, ImColor(kDarkShadow).Value);
            if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            if (ImGui::Button(label.c_str(), Size(area))) session.Click(id);
            if (isDefault) ImGui::PopStyleVar();
            if (isDefault) ImGui::PopStyleColor();
            break;
        }
        case DialogControl::Kind::CheckBox: {
            // A copy, so ImGui's own toggle is discarded: Click decides, and only automatic boxes
            // change.
            bool shown = control.checked;
            if (ImGui::Checkbox(label.c_str(), &shown)) session.Click(id);
            break;
        }
        case DialogControl::Kind::RadioButton:
            // Reports a click even on a button already checked, so BN_CLICKED is sent then too.
            if (ImGui::RadioButton(label.c_str(), control.checked)) session.Click(id);
            break;
        case DialogControl::Kind::EditableCombo:
        case DialogControl::Kind::ListCombo:
            DrawCombo(session, control, area);
            break;
        case DialogControl::Kind::Picture:
            DrawPicture(control, area, textures);
            break;
        case DialogControl::Kind::Label:
            // Drawn from the rectangle's top-left corner at the text's natural size.
            ImGui::TextUnformatted(control.item.text.c_str());
            break;
    }
}

// Keys the dialog manager handles itself; true when the event was one of them.
bool HandleDialogKey(DialogSession& session, const SDL_KeyboardEvent& key) {
    // Only Enter, keypad Enter, Escape and Alt+F4 are taken. Every other key, Tab and the arrows
    // included, returns false and goes to ImGui.
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            session.PressEnter();
            return true;
        case SDLK_ESCAPE:
            session.PressEscape();
            return true;
        case SDLK_F4:
            // Alt+F4 sends WM_CLOSE like the window's close button; plain F4 goes on to ImGui.
            if (key.keysym.mod & KMOD_ALT) {
                session.Close();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Owns the SDL window, the GL context and the ImGui context; the destructor undoes whatever Open
// reached, in reverse order of creation.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;

    ~Window() {
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    bool Open(const DialogTemplate& dialog) {
        if (!EnsureVideo()) return false;
        // A 3.3 core context, matching the GLSL version handed to the OpenGL3 backend below.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Example: cx 200 gives 200 × 1.5 × 1.5 = 450 pixels, and cy 100 gives 100 × 1.625 × 1.5 =
        // 243.75, rounded to 244.
        const int width = int(std::lround(dialog.cx * DialogSession::kUnitX * kScale));
        const int height = int(std::lround(dialog.cy * DialogSession::kUnitY * kScale));
        window =
            SDL_CreateWindow(dialog.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window) return Fail("the dialog's window could not open: ");
        context = SDL_GL_CreateContext(window);
        if (!context) return Fail("the dialog's drawing context could not be made: ");
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(1);

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // Set right after creation, so the destructor also tears ImGui down when a later step
        // fails.
        imgui = true;
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing is stored between runs
        io.LogFilename = nullptr;
        if (!io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels * kScale))
            io.Fonts->AddFontDefault();
        ApplyClassicLook();
        // False when either backend cannot start; RunDialogWindow then returns false, and the
        // destructor cleans up.
        return ImGui_ImplSDL2_InitForOpenGL(window, context) &&
               ImGui_ImplOpenGL3_Init("#version 330 core");
    }

    // Logs the message with SDL's error text and returns false, so callers can return its result
    // directly.
    bool Fail(const char* what) {
        OutputDebugStringA((std::string(what) + SDL_GetError() + "\n").c_str());
        return false;
    }
};

// One full frame: a single undecorated ImGui window covers the SDL window, and the controls are
// drawn in template order, so later ones draw over earlier ones.
void DrawFrame(DialogSession& session, SDL_Window* window, PictureTextures& textures) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(width), float(height)));
    ImGui::Begin("dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    for (DialogControl& control : session.Controls()) {
        // A control's action may have led the procedure to call EndDialog; the remaining controls
        // are then neither drawn nor acted on.
        if (session.Ended()) break;
        DrawControl(session, control, textures);
    }
    ImGui::End();
    ImGui::Render();
    int drawableWidth = 0, drawableHeight = 0;
    // The drawable can be larger than the window on high-density displays, so the viewport uses
    // its size.
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    const ImVec4 face = ImColor(kFace).Value;
    glClearColor(face.x, face.y, face.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
}

}  // namespace

// Returns false only when the window cannot open, and true once the session has ended.
bool RunDialogWindow(DialogSession& session) {
    Window window;
    if (!window.Open(session.Template())) return false;
    // Declared after window, so it is destroyed first, while the GL context still exists.
    PictureTextures textures;
    const Uint32 windowId = SDL_GetWindowID(window.window);
    // Starts true, so the procedure gets WM_PAINT before the first frame is drawn.
    bool exposed = true;
    while (!session.Ended()) {
        SDL_Event event;
        // Ended is checked per event, so no event is handled after the procedure ends the dialog.
        while (!session.Ended() && SDL_PollEvent(&event)) {
            // Quitting sends WM_CLOSE like the close button; the procedure decides whether the
            // dialog ends.
            if (event.type == SDL_QUIT) {
                session.Close();
                continue;
            }
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId) {
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) session.Close();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
            }
            // Keys the session has handled are not passed to ImGui as well.
            if (event.type == SDL_KEYDOWN && HandleDialogKey(session, event.key)) continue;
            ImGui_ImplSDL2_ProcessEvent(&event);
        }
        if (session.Ended()) break;
        // WM_PAINT goes only after an exposure, and the procedure may end the dialog while
        // painting, hence the check after it.
        if (exposed) session.Paint();
        exposed = false;
        if (session.Ended()) break;
        DrawFrame(session, window.window, textures);
        SDL_Delay(10);  // a dialog needs no more than the display's pace, with or without vsync
    }
    return true;
}
