/*
 * Turns the saved level number into a level in the scene, then initialises touch input. A test
 * level wins over the list. Without a template canStart keeps its value, as it is set only once a
 * copy exists.
 */
#include "game/flow/LevelHandler.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/TouchHandler.h"
#include "platform/core/Scene.h"
#include "platform/loop/Objects.h"

void LevelHandler::OnStart() {
    CreateLevel();
    TouchHandler& touch = *TouchHandler::I;
    touch.Initialize(static_cast<TouchHandler::TouchTypes>(touch.useJoystick ? 1 : 0), true, true);
}

void LevelHandler::CreateLevel() {
    if (!testLevel && allLevels.empty()) return;
    int index = 0;
    if (!allLevels.empty()) {
        int count = static_cast<int>(allLevels.size());
        // The saved level comes from the device's store: a damaged negative entry
        // still picks a level of the list.
        index = SaveLoadManager::GetLevel() % count;
        // The remainder takes the sign of the saved level: with 5 levels, 7 gives 2, but -1 gives
        // -1, which becomes 4 here.
        if (index < 0) index += count;
    }
    const Level* chosen = testLevel ? testLevel.Get() : allLevels[static_cast<std::size_t>(index)].Get();
    if (!chosen) return;
    crntLevel = &Pelk::Instantiate(*chosen, pool.Get());
    GameManager::canStart = true;
}

Level* LevelHandler::GetLevel() const {
    return crntLevel.Get();
}

void LevelHandler::Reflect(Pelk::FieldVisitor& v) {
    v("testLevel", testLevel);
    v("pool", pool);
    v("allLevels", allLevels);
    v("crntLevel", crntLevel);
}
