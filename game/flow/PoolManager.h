#pragma once

#include <deque>
#include <typeinfo>
#include <vector>

#include "game/flow/PoolObject.h"
#include "game/flow/Singleton.h"
#include "platform/core/Ref.h"

/// Makes a fixed number of copies of each configured template when the scene starts and hands
/// them out by exact type, cycling through each pool's copies: nothing is created or destroyed
/// during play.
class PoolManager : public Singleton<PoolManager> {
    PELK_COMPONENT(PoolManager)
  public:
    struct Pool {
        /// The pool's copies, in hand-out order.
        std::deque<Pelk::Ref<PoolObject>> pooledObjects;
        /// What the pool holds copies of; its exact type is the pool's key.
        Pelk::Ref<PoolObject> objectTemplate;
        /// How many copies to make.
        int poolSize = 0;

        void Reflect(Pelk::FieldVisitor& v) {
            v("objectTemplate", objectTemplate);
            v("poolSize", poolSize);
        }
    };

    /// The copy handed out longest ago (or created earliest) from the first pool whose template is
    /// exactly a T, after its OnSpawn; nullptr when no pool holds T. Destroyed copies are dropped
    /// from their pool; a matching pool with no copies left gives nullptr too, and says so in the
    /// log.
    template <class T>
    [[nodiscard]] T* GetObject() {
        return static_cast<T*>(Take(typeid(T)));
    }

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override { v("pools", pools); }

  private:
    void CreatePools();
    PoolObject* Take(const std::type_info& type);

    std::vector<Pool> pools;
};
