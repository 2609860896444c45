#pragma once

#include "game/flow/PoolObject.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

/// A pooled bullet: hidden from its creation until it is handed out, shown from then on.
class BulletPoolObject : public PoolObject {
    PELK_COMPONENT(BulletPoolObject)
  public:
    Pelk::Ref<Pelk::Rigidbody> rb;

    void OnDeactivate() override;
    void OnSpawn() override;
    void OnCreated() override;

    void Reflect(Pelk::FieldVisitor& v) override { v("rb", rb); }
};
