#pragma once

#include "platform/core/Component.h"

/// A mark for objects meant to be dragged about; it has no behaviour of its own.
class Draggable : public Pelk::Component {
    PELK_COMPONENT(Draggable)
};
