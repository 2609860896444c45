#include "game/flow/BulletPoolObject.h"

#include "platform/core/SceneObject.h"

void BulletPoolObject::OnCreated() {
    // Shares the deactivation path, so a new bullet stays hidden until OnSpawn.
    OnDeactivate();
}

void BulletPoolObject::OnDeactivate() {
    object().SetActive(false);
}

void BulletPoolObject::OnSpawn() {
    object().SetActive(true);
}
