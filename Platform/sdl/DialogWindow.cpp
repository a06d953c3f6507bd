// The dialog's window: SDL2 with an OpenGL context, controls drawn by Dear ImGui at the
// template's places, the viewer's input passed on to the session.

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <string>

#include "Platform/dialog/DialogSession.h"
#include "Platform/system/Debug.h"
#include "Platform/sdl/Video.h"

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 13.0f;
// Everything is drawn this much larger than the template's 8-point layout.
constexpr float kScale = 1.5f;

constexpr ImU32 kFace = IM_COL32(212, 208, 200, 255);
constexpr ImU32 kShadow = IM_COL32(128, 128, 128, 255);
constexpr ImU32 kDarkShadow = IM_COL32(64, 64, 64, 255);
constexpr ImU32 kHighlight = IM_COL32(255, 255, 255, 255);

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
    // A dropped-down list hides what lies under it.
    style.Colors[ImGuiCol_PopupBg] = ImColor(255, 255, 255, 255);
    style.PopupBorderSize = 1;
    style.PopupRounding = 0;
    // The keyboard is the dialog's, not the widgets': no navigation highlight of their own.
    style.Colors[ImGuiCol_NavHighlight] = ImColor(0, 0, 0, 0);
}

ImVec2 Corner(const RECT& r) { return ImVec2(float(r.left) * kScale, float(r.top) * kScale); }
ImVec2 Size(const RECT& r) {
    return ImVec2(float(r.right - r.left) * kScale, float(r.bottom - r.top) * kScale);
}

// Uploads the pictures' texels once each and keeps the textures for the window's life.
class PictureTextures {
public:
    ~PictureTextures() {
        for (auto& entry : m_textures) glDeleteTextures(1, &entry.second);
    }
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
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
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
        draw->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), p0, p1,
                       ImVec2(picture.u0, picture.v0), ImVec2(picture.u1, picture.v1));
    }
    if (control.item.style & SS_SUNKEN) SunkenEdge(draw, a, b);
}

// A dotted rectangle, the platform's mark of the control with the keyboard focus.
void FocusMark(ImVec2 a, ImVec2 b) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 colour = IM_COL32(0, 0, 0, 255);
    for (float x = a.x; x < b.x; x += 2.0f) {
        draw->AddRectFilled(ImVec2(x, a.y), ImVec2(x + 1, a.y + 1), colour);
        draw->AddRectFilled(ImVec2(x, b.y - 1), ImVec2(x + 1, b.y), colour);
    }
    for (float y = a.y; y < b.y; y += 2.0f) {
        draw->AddRectFilled(ImVec2(a.x, y), ImVec2(a.x + 1, y + 1), colour);
        draw->AddRectFilled(ImVec2(b.x - 1, y), ImVec2(b.x, y + 1), colour);
    }
}

// What the window remembers of each list's edit field between frames.
struct ComboState {
    unsigned textVersionShown = 0;
    int selectionShown = -1;
};

struct EditSync {
    DialogControl* control;
    ComboState* state;
};

// Takes a choice the dialog made (an arrow key, a selection message) into the edit field
// while it is being typed in, selected as a whole as the platform shows it.
int SyncEditField(ImGuiInputTextCallbackData* data) {
    auto* sync = static_cast<EditSync*>(data->UserData);
    if (sync->control->textVersion == sync->state->textVersionShown) return 0;
    sync->state->textVersionShown = sync->control->textVersion;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, sync->control->editText.c_str());
    data->SelectAll();
    return 0;
}

// Where the dropped-down list goes: under its box when it fits in the window, else above it
// when it fits there, else on the side with more room (and it scrolls).
void PlaceList(ImVec2 box, float boxHeight, float width, float listHeight, float windowHeight,
               ImVec2& position, ImVec2& size) {
    const float below = windowHeight - (box.y + boxHeight);
    const float above = box.y;
    size = ImVec2(width, listHeight);
    if (listHeight <= below || (listHeight > above && below >= above)) {
        if (listHeight > below) size.y = below;
        position = ImVec2(box.x, box.y + boxHeight);
    } else {
        if (listHeight > above) size.y = above;
        position = ImVec2(box.x, box.y - size.y);
    }
}

void DrawCombo(DialogSession& session, DialogControl& control, const RECT& area,
               ComboState& state) {
    const int id = control.item.id;
    const bool focused = session.FocusId() == id;
    const float width = Size(area).x;
    const float arrow = ImGui::GetFrameHeight();
    const ImVec2 box = Corner(area);
    ImGui::SetCursorPos(box);
    ImGui::PushID(id);
    char text[256];
    std::snprintf(text, sizeof text, "%s", control.editText.c_str());
    ImGui::SetNextItemWidth(width - arrow);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackAlways;
    if (control.kind == DialogControl::Kind::ListCombo) flags |= ImGuiInputTextFlags_ReadOnly;
    // The field being typed in follows the dialog's focus (not while a button is held down
    // with the mouse, nor while the list is dropped down and takes the keys).
    if (focused && session.OpenList() != &control && ImGui::GetActiveID() == 0) {
        state.textVersionShown = control.textVersion;
        ImGui::SetKeyboardFocusHere();
    }
    EditSync sync{&control, &state};
    if (ImGui::InputText("##edit", text, sizeof text, flags, SyncEditField, &sync))
        session.TypeText(id, text);
    if (ImGui::IsItemActivated() && !focused) session.SetFocus(id);
    if (session.FocusId() == id && !ImGui::IsItemActive()) {
        FocusMark(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    }
    ImGui::SameLine(0, 0);
    if (ImGui::ArrowButton("##open", ImGuiDir_Down)) {
        session.SetFocus(id);
        session.ToggleList();
    }

    const bool open = session.OpenList() == &control;
    if (open && !ImGui::IsPopupOpen("list")) ImGui::OpenPopup("list");
    // Rows as tall as the text, as the platform draws them.
    const float rowHeight = ImGui::GetFontSize();
    const float listHeight = rowHeight * float(control.entries.size()) + 2.0f;
    ImVec2 position, size;
    PlaceList(box, ImGui::GetFrameHeight(), width, listHeight, ImGui::GetWindowHeight(), position,
              size);
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1, 1));
    const bool shown = ImGui::BeginPopup("list", ImGuiWindowFlags_NoMove);
    ImGui::PopStyleVar();
    if (shown) {
        if (!open) ImGui::CloseCurrentPopup();
        // Rows follow each other without gaps, so that the list's height holds every entry.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        for (std::size_t i = 0; i < control.entries.size(); ++i) {
            const bool selected = int(i) == control.selection;
            if (ImGui::Selectable(control.entries[i].c_str(), selected, 0, ImVec2(0, rowHeight))) {
                session.Choose(id, int(i));
            }
            if (selected && state.selectionShown != control.selection) ImGui::SetScrollHereY();
        }
        ImGui::PopStyleVar();
        state.selectionShown = control.selection;
        ImGui::EndPopup();
    } else {
        state.selectionShown = -1;
        // A click elsewhere closed the list.
        if (open) session.CloseList();
    }
    ImGui::PopID();
}

// Check boxes and radio buttons sit centred in the height of their template rectangle, as the
// platform draws them, so that neighbours a unit apart still line up box with label.
void CentreInRow(const RECT& area) {
    const ImVec2 corner = Corner(area);
    const float offset = (Size(area).y - ImGui::GetFrameHeight()) * 0.5f;
    ImGui::SetCursorPos(ImVec2(corner.x, corner.y + (offset > 0 ? offset : 0)));
}

void DrawControl(DialogSession& session, DialogControl& control, PictureTextures& textures,
                 std::map<int, ComboState>& combos) {
    const RECT area = session.PixelRect(control);
    const int id = control.item.id;
    const bool focused = session.FocusId() == id;
    const std::string label = control.item.text + "##" + std::to_string(id);
    ImGui::SetCursorPos(Corner(area));
    switch (control.kind) {
        case DialogControl::Kind::DefaultButton:
        case DialogControl::Kind::PushButton: {
            // The thick frame marks the button Enter presses: the focused one, else the default.
            const bool isDefault = session.ActiveDefaultId() == id;
            if (isDefault) ImGui::PushStyleColor(ImGuiCol_Border, ImColor(kDarkShadow).Value);
            if (isDefault) ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            if (ImGui::Button(label.c_str(), Size(area))) session.Click(id);
            if (isDefault) ImGui::PopStyleVar();
            if (isDefault) ImGui::PopStyleColor();
            if (focused) {
                const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
                FocusMark(ImVec2(a.x + 4, a.y + 4), ImVec2(b.x - 4, b.y - 4));
            }
            break;
        }
        case DialogControl::Kind::CheckBox: {
            CentreInRow(area);
            bool shown = control.checked;
            if (ImGui::Checkbox(label.c_str(), &shown)) session.Click(id);
            if (focused) FocusMark(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            break;
        }
        case DialogControl::Kind::RadioButton:
            CentreInRow(area);
            if (ImGui::RadioButton(label.c_str(), control.checked)) session.Click(id);
            if (focused) FocusMark(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            break;
        case DialogControl::Kind::EditableCombo:
        case DialogControl::Kind::ListCombo:
            DrawCombo(session, control, area, combos[id]);
            break;
        case DialogControl::Kind::Picture:
            DrawPicture(control, area, textures);
            break;
        case DialogControl::Kind::Label:
            ImGui::TextUnformatted(control.item.text.c_str());
            break;
    }
}

bool FocusIsList(DialogSession& session) {
    const DialogControl* focused = session.Focused();
    return focused && (focused->kind == DialogControl::Kind::EditableCombo ||
                       focused->kind == DialogControl::Kind::ListCombo);
}

// Keys the dialog manager handles itself; true when the event was one of them. Everything
// else (typing into a list's box) goes to the widgets.
bool HandleDialogKey(DialogSession& session, const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            session.PressEnter();
            return true;
        case SDLK_ESCAPE:
            session.PressEscape();
            return true;
        case SDLK_TAB:
            session.PressTab((key.keysym.mod & KMOD_SHIFT) != 0);
            return true;
        case SDLK_SPACE:
            if (FocusIsList(session)) return false;
            session.PressSpace();
            return true;
        case SDLK_F4:
            if (alt) {
                session.Close();
            } else {
                session.ToggleList();
            }
            return true;
        case SDLK_UP:
        case SDLK_DOWN:
            if (alt) {
                session.ToggleList();
            } else {
                session.PressArrow(key.keysym.sym == SDLK_DOWN ? 1 : -1);
            }
            return true;
        case SDLK_LEFT:
        case SDLK_RIGHT:
            // In a list's box they move the caret; among radio buttons they move the choice.
            if (FocusIsList(session)) return false;
            session.PressArrow(key.keysym.sym == SDLK_RIGHT ? 1 : -1);
            return true;
        default:
            return false;
    }
}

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
        if (!EnsureDisplay()) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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
        imgui = true;
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing is stored between runs
        io.LogFilename = nullptr;
        if (!io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels * kScale))
            io.Fonts->AddFontDefault();
        ApplyClassicLook();
        return ImGui_ImplSDL2_InitForOpenGL(window, context) &&
               ImGui_ImplOpenGL3_Init("#version 330 core");
    }

    bool Fail(const char* what) {
        OutputDebugStringA((std::string(what) + SDL_GetError() + "\n").c_str());
        return false;
    }
};

void DrawFrame(DialogSession& session, SDL_Window* window, PictureTextures& textures,
               std::map<int, ComboState>& combos) {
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
        if (session.Ended()) break;
        DrawControl(session, control, textures, combos);
    }
    // Typing belongs to a list's box only while it has the focus.
    if (!FocusIsList(session) && ImGui::GetActiveID() != 0 && ImGui::GetIO().WantTextInput)
        ImGui::ClearActiveID();
    ImGui::End();
    ImGui::Render();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    const ImVec4 face = ImColor(kFace).Value;
    glClearColor(face.x, face.y, face.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window);
}

}  // namespace

bool RunDialogWindow(DialogSession& session) {
    Window window;
    if (!window.Open(session.Template())) return false;
    PictureTextures textures;
    std::map<int, ComboState> combos;
    const Uint32 windowId = SDL_GetWindowID(window.window);
    bool exposed = true;
    while (!session.Ended()) {
        SDL_Event event;
        while (!session.Ended() && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                session.Close();
                continue;
            }
            if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId) {
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) session.Close();
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
            }
            if (event.type == SDL_KEYDOWN && HandleDialogKey(session, event.key)) continue;
            ImGui_ImplSDL2_ProcessEvent(&event);
        }
        if (session.Ended()) break;
        if (exposed) session.Paint();
        exposed = false;
        if (session.Ended()) break;
        DrawFrame(session, window.window, textures, combos);
        SDL_Delay(10);  // a dialog needs no more than the display's pace, with or without vsync
    }
    return true;
}
