/*
 * Makes this group's component types known to the component registry, one Register call per type,
 * so a component added to the group needs its own line here.
 */
#include "game/GameComponents.h"
#include "game/flow/AnalyticsHandler.h"
#include "game/flow/BulletPoolObject.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/PoolManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/Vibrator.h"

using Pelk::ComponentType;

void RegisterFlowComponents() {
    ComponentType::Register<GameManager>();
    ComponentType::Register<LevelHandler>();
    ComponentType::Register<Level>();
    ComponentType::Register<SaveLoadManager>();
    ComponentType::Register<Vibrator>();
    ComponentType::Register<AnalyticsHandler>();
    ComponentType::Register<PoolManager>();
    ComponentType::Register<BulletPoolObject>();
}
