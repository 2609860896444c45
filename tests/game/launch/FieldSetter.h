#pragma once

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"

namespace GameTesting {

/// Sets one stored field of a component through its reflected name, so a test can fill the
/// scene-set private fields the way a scene file does. A field of a nested record is named with
/// a dot ("pnl.mainMenu"); a reference takes the object (its transform or its component of the
/// field's type); a list of references takes the objects in order.
class FieldSetter final : public Pelk::FieldVisitor {
  public:
    using Value = std::variant<bool, int, float, Pelk::SceneObject*, std::vector<Pelk::SceneObject*>>;

    static void Set(Pelk::Component& c, std::string path, Value value) {
        FieldSetter setter(std::move(path), std::move(value));
        c.Reflect(setter);
        if (!setter._done) throw std::invalid_argument("no field " + setter._path + " was set");
    }

    void Field(const char* name, bool& v) override { Plain(name, v); }
    void Field(const char* name, int& v) override { Plain(name, v); }
    void Field(const char* name, float& v) override { Plain(name, v); }
    void Field(const char*, std::int64_t&) override {}
    void Field(const char*, double&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Pelk::Vector2&) override {}
    void Field(const char*, Pelk::Vector3&) override {}
    void Field(const char*, Pelk::Vector3Int&) override {}
    void Field(const char*, Pelk::Quaternion&) override {}
    void Field(const char*, Pelk::Color&) override {}
    void Field(const char* name, Pelk::RefField& r) override {
        if (_inList) {
            Bind(r, std::get<std::vector<Pelk::SceneObject*>>(_value)[_next++]);
        } else if (Matches(name)) {
            Bind(r, std::get<Pelk::SceneObject*>(_value));
            _done = true;
        }
    }
    std::size_t BeginList(const char* name, std::size_t size) override {
        if (!name || !Matches(name) || !std::holds_alternative<std::vector<Pelk::SceneObject*>>(_value))
            return size;
        _inList = true;
        _done = true;
        return std::get<std::vector<Pelk::SceneObject*>>(_value).size();
    }
    void EndList() override { _inList = false; }
    void BeginRecord(const char* name) override { _records.push_back(name ? name : ""); }
    void EndRecord() override { _records.pop_back(); }

  private:
    FieldSetter(std::string path, Value value) : _path(std::move(path)), _value(std::move(value)) {}

    bool Matches(const char* name) const {
        if (!name) return false;
        std::string full;
        for (const std::string& r : _records) full += r + ".";
        return full + name == _path;
    }
    template <class T>
    void Plain(const char* name, T& v) {
        if (!Matches(name)) return;
        v = std::get<T>(_value);
        _done = true;
    }
    static void Bind(Pelk::RefField& r, Pelk::SceneObject* obj) {
        if (!r.BindTo(obj)) throw std::invalid_argument("'" + obj->name + "' has no " + r.typeName());
    }

    std::string _path;
    Value _value;
    std::vector<std::string> _records;
    bool _inList = false;
    std::size_t _next = 0;
    bool _done = false;
};

}  // namespace GameTesting
