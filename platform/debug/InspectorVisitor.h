#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/math/Vector2.h"

namespace Pelk {

/// What an inspected field holds, as the inspector shows it.
enum class FieldKind {
    Bool,
    Int,
    Int64,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector3Int,
    Rotation,
    Color,
    Reference,
    List,
    Record
};

/// One field met by the inspector: its path from the component ("speed", "gates[2].kind"), kind,
/// nesting depth and its value as text (a reference's target name, a list's size).
struct InspectedField {
    /// Its path from the component, as above.
    std::string path;
    /// What it holds.
    FieldKind kind = FieldKind::Int;
    /// How deep in lists and records it is: 0 for a field of the component itself.
    int depth = 0;
    /// Its value as the inspector shows it.
    std::string text;
    /// Marked read-only (itself or a list or record it is in): shown, never edited.
    bool readOnly = false;
};

/// A new value for a field. Integers take the std::int64_t alternative, floats and doubles the
/// double one, rotations a Vector3 of Euler angles in degrees.
using FieldValue = std::variant<bool, std::int64_t, double, std::string, Vector2, Vector3, Vector3Int, Color>;

/// The debug inspector's view of a component's reflected fields. It lists every field it is walked
/// over, writes queued edits into the fields they name, and, when made to draw, shows each field
/// as an overlay widget (inside an open overlay frame) whose changes write straight back.
class InspectorVisitor final : public FieldVisitor {
  public:
    /// With `drawWidgets` the fields are shown in the current overlay window; without, they are
    /// only listed (tests, tools).
    explicit InspectorVisitor(bool drawWidgets = false) : _draw(drawWidgets) {}

    /// Queues a new value for the field at `path`, written when the walk reaches it. A value of the
    /// wrong kind for the field is ignored.
    void Edit(std::string path, FieldValue value);

    /// The fields walked so far, in order.
    [[nodiscard]] const std::vector<InspectedField>& fields() const { return _fields; }
    /// The field at `path`, or nullptr.
    [[nodiscard]] const InspectedField* Find(const std::string& path) const;
    /// How many fields were written (queued edits and widget changes).
    [[nodiscard]] int writes() const { return _writes; }

    void Field(const char* name, bool& v) override;
    void Field(const char* name, int& v) override;
    void Field(const char* name, std::int64_t& v) override;
    void Field(const char* name, float& v) override;
    void Field(const char* name, double& v) override;
    void Field(const char* name, std::string& v) override;
    void Field(const char* name, Vector2& v) override;
    void Field(const char* name, Vector3& v) override;
    void Field(const char* name, Vector3Int& v) override;
    void Field(const char* name, Quaternion& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, RefField& v) override;
    std::size_t BeginList(const char* name, std::size_t currentSize) override;
    void EndList() override;
    void BeginRecord(const char* name) override;
    void EndRecord() override;
    void MarkReadOnly() override { _readOnlyNext = true; }

  private:
    struct Level {
        std::string path;
        bool isList = false;
        std::size_t next = 0;
        // Whether a tree node was opened for it (and must be popped), and whether its fields show.
        bool pushed = false;
        bool shown = true;
        bool readOnly = false;
    };
    /// Records the field and returns its path; the label the widget shows goes to `label`.
    std::string Enter(const char* name, FieldKind kind, std::string text, std::string& label);
    /// Takes the queued edit for `path`, if any.
    const FieldValue* PendingEdit(const std::string& path);
    [[nodiscard]] bool Drawing() const;

    template <class T>
    bool Apply(const std::string& path, T& field);

    bool _draw;
    std::vector<Level> _levels;
    std::vector<InspectedField> _fields;
    std::vector<std::pair<std::string, FieldValue>> _edits;
    FieldValue _taken;
    int _writes = 0;
    bool _readOnlyNext = false;
    // The field being visited is read-only: its widget is a plain label.
    bool _showOnly = false;
};

}  // namespace Pelk
