#pragma once

#include "platform/core/Reflect.h"

/// Marks a stored field as shown but not editable in the debug inspector; loading, copying and the
/// running game treat it as any other field. In a Reflect list:
/// `ReadOnlyAttribute::Field(v, "isLaunched", isLaunched);`
struct ReadOnlyAttribute {
    template <class T>
    static void Field(Pelk::FieldVisitor& v, const char* name, T& value) {
        v.MarkReadOnly();
        v(name, value);
    }
};
