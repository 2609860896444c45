#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/EnumValues.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// A reference field seen without its static type: what the loader, the copier and the inspector
/// need to read, bind and remap a Ref<T>.
class RefField {
  public:
    virtual ~RefField() = default;
    /// The engine object the reference points at (a transform's is its scene object), or nullptr.
    [[nodiscard]] virtual Object* target() const = 0;
    /// Points the reference at what `obj` holds of the reference's type (the object, its transform,
    /// or its first component of the type); false when `obj` holds none.
    virtual bool BindTo(SceneObject* obj) = 0;
    /// Points the reference at an engine object previously returned by target() of a same-typed field.
    virtual void SetTarget(Object* o) = 0;
    /// The C++ name of the referenced type, for messages and the inspector.
    [[nodiscard]] virtual const char* typeName() const = 0;
};

/// A reference to a shared asset (picture, mesh, material, clip) by its path below assets/.
/// T provides `static std::shared_ptr<T> LoadAsset(const std::string& path)`.
template <class T>
struct AssetRef {
    /// The path below assets/ as the asset file writes it; empty for none.
    std::string path;
    /// The loaded asset, shared with every other reference to the same path; null until loaded.
    std::shared_ptr<T> asset;

    ///@{
    /// The loaded asset, or nullptr.
    T* operator->() const { return asset.get(); }
    T* Get() const { return asset.get(); }
    ///@}
    /// Whether the asset is loaded.
    explicit operator bool() const { return asset != nullptr; }
};

/// The range a stored number must lie in, ends included: `v("mass", mass, FieldBounds{1e-4, 1e4})`.
/// Asset files outside it are refused; a vector's every component is held to it.
struct FieldBounds {
    ///@{
    /// The lowest and the highest value allowed.
    double lo;
    double hi;
    ///@}
};

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
    t.Reflect(v);
};

/// Walks the stored fields of a component or record, once, in declaration order. Loading from
/// asset files, copying objects and the debug inspector are visitors.
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    ///@{
    /// A stored value of one of the basic types, by its key in the asset file (null inside a list);
    /// a loader writes `v`, a writer or the inspector reads it.
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, std::int64_t& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, double& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vector2& v) = 0;
    virtual void Field(const char* name, Vector3& v) = 0;
    virtual void Field(const char* name, Vector3Int& v) = 0;
    ///@}
    /// Rotations are written as Euler angles in asset files.
    virtual void Field(const char* name, Quaternion& v) = 0;
    /// A colour: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] from 0 to 1 in asset files.
    virtual void Field(const char* name, Color& v) = 0;
    /// A reference to another engine object: {"ref": id} or {"template": name} in asset files.
    virtual void Field(const char* name, RefField& v) = 0;
    /// A list: returns the size the list must have (the loader's or the source's); elements are
    /// then visited with a null name.
    virtual std::size_t BeginList(const char* name, std::size_t currentSize) = 0;
    /// The end of the list that the last BeginList began.
    virtual void EndList() = 0;
    /// A nested record (a plain struct with a Reflect member).
    virtual void BeginRecord(const char* name) = 0;
    /// The end of the record that the last BeginRecord began.
    virtual void EndRecord() = 0;
    /// The next field (a list or record with everything in it) is for showing only: tools such as
    /// the inspector do not edit it. Loading and copying are not affected.
    virtual void MarkReadOnly() {}
    /// Loaders resolve an AssetRef's asset from its path when this is true.
    virtual bool WantsAssets() const { return false; }
    /// Sees an AssetRef's asset after its path; a copier records or sets it and returns true when it
    /// set it.
    virtual bool AssetPointer(std::shared_ptr<void>&) { return false; }
    /// Sees the value of the field just visited against the range it must lie in; loaders refuse
    /// a value outside it.
    virtual void Within(double /*value*/, FieldBounds /*bounds*/) {}

    /// Any stored field, as a component's Reflect lists it: `v("speed", speed)`. Enums, unsigned
    /// numbers, Ref, AssetRef, vectors and records with a Reflect member are turned into the calls
    /// above; the rest go to Field as they are.
    template <class T>
    void operator()(const char* name, T& value);
    /// A number, or a vector of them, that must lie within `bounds`.
    template <class T>
    void operator()(const char* name, T& value, FieldBounds bounds);
};

namespace detail {

template <class T>
class TypedRefField final : public RefField {
  public:
    explicit TypedRefField(Ref<T>& r) : _ref(r) {}
    Object* target() const override;
    bool BindTo(SceneObject* obj) override;
    void SetTarget(Object* o) override;
    const char* typeName() const override {
        if constexpr (std::is_same_v<T, Transform>) {
            return "Transform";
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            return "SceneObject";
        } else if constexpr (requires { T::kTypeName; }) {
            return T::kTypeName;
        } else {
            return "component of the field's type";
        }
    }

  private:
    Ref<T>& _ref;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(
            requires { ValuesOf(value); }, "a stored enum declares its values with ValuesOf");
        constexpr EnumValues<T> values = ValuesOf(T{});
        int i = static_cast<int>(value);
        Field(name, i);
        Within(i, {static_cast<double>(values.first), static_cast<double>(values.last)});
        value = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, unsigned> || std::is_same_v<T, std::uint8_t>) {
        std::int64_t i = value;
        Field(name, i);
        value = static_cast<T>(i);
    } else if constexpr (detail::IsRef<T>::value) {
        detail::TypedRefField field(value);
        Field(name, static_cast<RefField&>(field));
    } else if constexpr (detail::IsAssetRef<T>::value) {
        using A = typename decltype(value.asset)::element_type;
        std::string before = value.path;
        Field(name, value.path);
        std::shared_ptr<void> erased = value.asset;
        if (AssetPointer(erased)) {
            value.asset = std::static_pointer_cast<A>(erased);
        } else if (WantsAssets() && (value.path != before || !value.asset)) {
            value.asset = value.path.empty() ? nullptr : A::LoadAsset(value.path);
        }
    } else if constexpr (detail::IsVector<T>::value) {
        std::size_t n = BeginList(name, value.size());
        value.resize(n);
        for (auto& element : value) (*this)(nullptr, element);
        EndList();
    } else if constexpr (Reflectable<T>) {
        BeginRecord(name);
        value.Reflect(*this);
        EndRecord();
    } else {
        Field(name, value);
    }
}

template <class T>
void FieldVisitor::operator()(const char* name, T& value, FieldBounds bounds) {
    (*this)(name, value);
    if constexpr (std::is_same_v<T, Vector3>) {
        Within(value.x, bounds);
        Within(value.y, bounds);
        Within(value.z, bounds);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        Within(value.x, bounds);
        Within(value.y, bounds);
    } else {
        static_assert(std::is_arithmetic_v<T>, "bounds hold numbers and vectors of them");
        Within(static_cast<double>(value), bounds);
    }
}

}  // namespace Pelk
