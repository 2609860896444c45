#pragma once

#include "game/flow/Singleton.h"

/// The run state of the game and the four operations that start, complete, fail and reload a
/// level. The flags belong to the engine that runs the game: they outlive scene loads, a fresh
/// engine starts Idle, and nothing reaches them through the instance.
///
/// Run states: Idle (neither flag), Armed (`canStart`: a level was created), Running
/// (`isRunning`: a level is being played).
class GameManager : public Singleton<GameManager> {
    PELK_COMPONENT(GameManager)
    struct CanStartKey;
    struct IsRunningKey;

  public:
    /// A level has been created and may be started.
    static inline Pelk::EngineValue<bool, CanStartKey> canStart;
    /// A level is being played.
    static inline Pelk::EngineValue<bool, IsRunningKey> isRunning;

    /// Starts play when armed and not running: sends the level-started report, switches the screen
    /// to the in-game panel and lets touch input play.
    static void OnStartGame();
    /// Ends the level being played as a success. Only the first end of a level counts: once the
    /// level has ended (completed or failed) the call is ignored.
    static void OnLevelCompleted();
    /// Ends the level being played as a failure; ignored once the level has ended.
    static void OnLevelFailed();
    /// Sends the level-finished report with `isSuccess` as its completion flag, advances the saved
    /// level on success and loads the scene "Game" again at the end of this frame.
    static void ReloadScene(bool isSuccess);
};
