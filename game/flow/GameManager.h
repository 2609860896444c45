#pragma once

#include "game/flow/Singleton.h"

/// The run state of the game and the four operations that start, complete, fail and reload a
/// level. Everything here is process-wide: the flags outlive scene loads, and nothing reaches it
/// through its instance.
///
/// Run states: Idle (neither flag), Armed (`canStart`: a level was created), Running
/// (`isRunning`: a level is being played).
class GameManager : public Singleton<GameManager> {
    PELK_COMPONENT(GameManager)
  public:
    /// A level has been created and may be started.
    static inline bool canStart = false;
    /// A level is being played.
    static inline bool isRunning = false;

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

    /// Puts the run state back to Idle, as at program start (each test makes a fresh engine).
    static void ResetForTests();
};
