#include "game/GameComponents.h"

void RegisterGameComponents() {
    RegisterFlowComponents();
    RegisterLaunchComponents();
    RegisterCourseComponents();
    RegisterScreensComponents();
}

GameStatus CurrentGameStatus() { return {}; }

void StartAutoplay(Pelk::Engine&) {}
