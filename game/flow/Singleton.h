#pragma once

#include "platform/core/Component.h"
#include "platform/core/StateTable.h"

/// The one-instance component base: each type T that derives from Singleton<T> has one `I` in each
/// engine, set to the instance when it is created. There is no check for a second instance (the
/// last one created wins), and nothing clears `I` when the scene goes: every load creates the
/// components again and they register again before any of them starts. A destroyed instance reads
/// as none; a fresh engine has none.
template <class T>
class Singleton : public Pelk::Component {
  public:
    static inline Pelk::EngineRef<T> I;

    void OnCreate() override { I = static_cast<T*>(this); }
};
