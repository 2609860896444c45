#include "game/GameComponents.h"

void RegisterGameComponents() {}

GameStatus CurrentGameStatus() {
    return {};
}

void StartAutoplay(Pelk::Engine&) {}
