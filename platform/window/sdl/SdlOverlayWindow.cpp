// The debug overlay's device side: SDL's events into Dear ImGui, and its drawing with OpenGL over
// the game's frame in the window's framebuffer.

#include "platform/window/OverlayWindow.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>

#include "platform/debug/DebugOverlay.h"
#include "platform/window/sdl/SdlNative.h"

namespace Pelk {

OverlayWindow::~OverlayWindow() {
    if (_backends) {
        _overlay->MakeCurrent();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
}

void OverlayWindow::StartBackends() {
    if (_backends) return;
    _overlay->MakeCurrent();
    ImGui_ImplSDL2_InitForOpenGL(_window.window, _window.context);
    ImGui_ImplOpenGL3_Init(_gles ? "#version 300 es" : "#version 330 core");
    _backends = true;
}

bool OverlayWindow::TakeEvent(const NativeEvent& event) {
    const SDL_Event& e = event.event;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        if (!e.key.repeat) SetVisible(!visible());
        return true;
    }
    if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_F1) return true;
    if (!visible()) return false;
    StartBackends();
    _overlay->MakeCurrent();
    ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            // The overlay's hover is from its last frame, which is what the user saw when pressing.
            if (_overlay->wantsPointer()) _pointerTaken = true;
            return _pointerTaken;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP: {
            bool taken = _pointerTaken;
            _pointerTaken = false;
            return taken;
        }
        case SDL_KEYDOWN:
            if (!_overlay->wantsKeyboard()) return false;
            _keysTaken.insert(static_cast<int>(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            return _keysTaken.erase(static_cast<int>(e.key.keysym.sym)) > 0;
        default:
            return false;
    }
}

void OverlayWindow::Draw(int drawCalls) {
    if (!visible()) return;
    StartBackends();
    _overlay->MakeCurrent();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    OverlayFrame frame;
    frame.drawCalls = drawCalls;
    _overlay->BuildFrame(frame);
    // Over the game, in the window's own framebuffer (a screenshot leaves its copy there).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::vector<std::uint8_t> OverlayWindow::ReadPixels(int width, int height) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL reads from the bottom row up; PNG rows go from the top.
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                         px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    return px;
}

}  // namespace Pelk
