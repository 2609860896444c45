#pragma once

#include <string>

#include "platform/fwd.h"

/// Registers every component type of the game (and the operations that buttons can call), so
/// scene and template files can name them. Each folder registers its own.
void RegisterGameComponents();
void RegisterFlowComponents();
void RegisterLaunchComponents();
void RegisterCourseComponents();
void RegisterScreensComponents();
void RegisterPreviewComponents();

/// Where the game stands, for the summary line of a headless run.
struct GameStatus {
    /// The level shown to the player, or "none" before one is created.
    std::string level = "none";
    /// "success", "fail" or "none".
    std::string result = "none";
    std::string score = "0";
    /// The level's outcome is decided and shown.
    bool finished = false;
};
GameStatus CurrentGameStatus();

/// Plays the saved level by itself: presses at the start and releases when the row is empty.
void StartAutoplay(Pelk::Engine& engine);
