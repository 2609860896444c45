#pragma once

#include <cstdint>
#include <string>

#include "platform/fwd.h"

namespace Pelk {

/// Adds every module of the engine layer (services, physics, UI, audio, window and drawing) to an engine,
/// as its options ask (headless engines draw nothing).
void InstallDefaultModules(Engine& engine);

/// Asks the renderer for a PNG of the next drawn frame; false when no renderer runs (headless).
bool RequestScreenshot(Engine& engine, const std::string& path);

/// Gives a headless engine a renderer that draws into an offscreen GL context, without a window on
/// any display: it draws only the frames that screenshots ask for. Throws std::runtime_error when
/// no such context can be made.
void InstallOffscreenRender(Engine& engine);

// Each subsystem installs its own modules.
void InstallServices(Engine& engine);
void InstallPhysics(Engine& engine);
void InstallAudio(Engine& engine);
/// The UI, and audio (buttons play sounds).
void InstallUi(Engine& engine);
/// The window, with device input and the debug overlay (nothing for headless engines).
void InstallWindow(Engine& engine);
/// Drawing, and the window it draws into.
void InstallRender(Engine& engine);

/// How many times the loop's physics put a body back after a step left it non-finite or out of
/// the world, over every scene the engine has played.
std::int64_t PhysicsResets(Engine& engine);

}  // namespace Pelk
