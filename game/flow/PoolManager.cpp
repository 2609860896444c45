/*
 * Fills each configured pool with copies of its template when the scene starts, then serves
 * requests by type. A pool's deque is its hand-out queue: the front copy goes out and rejoins the
 * back at once, so the pool does not track which copies are still in play.
 */
#include "game/flow/PoolManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"

void PoolManager::OnStart() {
    CreatePools();
}

void PoolManager::CreatePools() {
    for (Pool& pool : pools) {
        pool.pooledObjects.clear();
        for (int i = 0; i < pool.poolSize; ++i) {
            PoolObject& copy = Pelk::Instantiate(*pool.objectTemplate, &transform());
            pool.pooledObjects.push_back(&copy);
            copy.OnCreated();
        }
    }
}

PoolObject* PoolManager::Take(const std::type_info& type) {
    for (Pool& pool : pools) {
        PoolObject* tmpl = pool.objectTemplate.Get();
        // Compares the template's runtime type, so a template of a derived class does not answer a
        // request for its base.
        if (!tmpl || typeid(*tmpl) != type) continue;
        // A copy that its user destroyed leaves the pool for good.
        std::erase_if(pool.pooledObjects,
                      [](const Pelk::Ref<PoolObject>& copy) { return !copy || copy->destroyPending(); });
        if (pool.pooledObjects.empty()) {
            Pelk::Debug::LogWarning(std::string("PoolManager: the pool of ") + tmpl->componentType().name +
                                    " has no objects to hand out");
            return nullptr;
        }
        // With copies A, B, C this hands out A and leaves B, C, A; the fourth call gets A again,
        // even if it is still in use.
        Pelk::Ref<PoolObject> next = pool.pooledObjects.front();
        pool.pooledObjects.pop_front();
        pool.pooledObjects.push_back(next);
        next->OnSpawn();
        return next.Get();
    }
    return nullptr;
}
