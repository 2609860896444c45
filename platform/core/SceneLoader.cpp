/*
 * Turns the JSON text of a scene or a template into object trees, in two passes. The first builds
 * the objects, fills the plain fields of their components and records ids; the second visits the
 * same components over the same JSON and binds only their references, so a reference may name an
 * object that comes later in the text. One Reader serves both passes, switched by a flag. In a
 * scene, top-level objects are hung under the parents they name only after the references are
 * bound. Input that breaks a rule ends the load with an AssetError naming the file and the place.
 */
#include "platform/core/internal/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <set>
#include <string_view>

#include "platform/core/JsonText.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/Scene.h"

namespace Pelk {

using json = nlohmann::json;

namespace {

// A key outside this set fails the load, so a misspelt key is not silently ignored. "parent" is
// listed, but BuildObject still refuses it below the top level.
const std::set<std::string, std::less<>> kObjectKeys = {
    "id",       "name",  "tag",        "layer",    "active",   "static", "position",
    "rotation", "scale", "components", "children", "template", "parent"};

std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Where a value sits in its file: a chain of keys and indices kept on the stack while the loader
// walks down. The text ("/objects/3/components/0/speed") is only built for an error.
struct Place {
    // Not owned. A place is usable only while the one above it, and the text behind `key`, still
    // exist.
    const Place* up = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;
    int depth = 0;

    // Both results keep the address of this place, so it must stay where it is for as long as they
    // are used.
    [[nodiscard]] Place Key(std::string_view k) const { return {this, k, 0, false, depth + 1}; }
    [[nodiscard]] Place Index(std::size_t i) const { return {this, {}, i, true, depth + 1}; }
    // The first place of a chain holds its text as it is: "" for the file itself, or the place
    // of a component kept for the second pass.
    [[nodiscard]] std::string Text() const {
        // The chain can only be walked upwards, so it is collected from the leaf and written out
        // in reverse. A first place holding "/objects/3/components/0" with the key "target" below
        // it gives "/objects/3/components/0/target".
        std::vector<const Place*> chain;
        const Place* root = this;
        for (; root->up; root = root->up) chain.push_back(root);
        std::string out(root->key);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            out += "/" + ((*it)->isIndex ? std::to_string((*it)->index) : std::string((*it)->key));
        return out.empty() ? "/" : out;
    }
};

// Objects nest no deeper than this, counting the objects of the templates they are made from.
constexpr int kMaxObjectDepth = kMaxAssetNesting;

// The height of an object tree, without recursion (templates are at most kMaxObjectDepth high).
int TreeHeight(const SceneObject& root) {
    int height = 0;
    // Each entry carries its own level, counted from 1: a lone object has height 1, and one with a
    // child and a grandchild has height 3.
    std::vector<std::pair<const Transform*, int>> todo{{&root.transform(), 1}};
    while (!todo.empty()) {
        auto [t, d] = todo.back();
        todo.pop_back();
        height = std::max(height, d);
        for (std::size_t i = 0; i < t->childCount(); ++i) todo.emplace_back(&t->GetChild(i), d + 1);
    }
    return height;
}

}  // namespace

struct SceneLoader::Impl {
    AssetStore& store;
    std::string file;
    // Ids given in this document only; those inside a copied template are not added. The map is
    // not cleared, so a loader is meant for one load: a second would still see the first one's
    // ids.
    std::map<std::string, SceneObject*> ids;
    struct PendingRefs {
        Component* component;
        const json* node;
        // The component's place, kept as text: the chain it came from is gone by the second pass.
        std::string path;
    };
    // One entry for each component description read, whether or not the component has references.
    // The nodes point into `parsed`.
    std::vector<PendingRefs> pending;
    // Parsed documents stay alive for the second pass; one parse of a text serves every load of it.
    std::shared_ptr<const json> parsed;
    [[nodiscard]] const json& doc() const { return *parsed; }

    Impl(AssetStore& s, std::string f) : store(s), file(std::move(f)) {}

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw AssetError(file + ": " + (path.empty() ? "/" : path) + ": " + what);
    }
    [[noreturn]] void Fail(const Place& at, const std::string& what) const { Fail(at.Text(), what); }

    void Parse(const std::string& text) { parsed = ParseAssetJsonShared(text, file); }

    // Finite as the float it is kept in: 1e39 is a finite double but an infinite float.
    float Number(const json& j, const Place& at) const {
        if (!j.is_number()) Fail(at, "expected a number, found " + Describe(j));
        auto f = static_cast<float>(j.get<double>());
        if (!std::isfinite(f)) Fail(at, "expected a finite number (at most about 3.4e38)");
        return f;
    }
    Vector3 Vec3(const json& j, const Place& at) const {
        if (!j.is_array() || j.size() != 3) Fail(at, "expected an array of 3 numbers, found " + Describe(j));
        return {Number(j[0], at.Index(0)), Number(j[1], at.Index(1)), Number(j[2], at.Index(2))};
    }

    // Feeds a component's Reflect from its JSON entry. With `refs` false it fills plain fields,
    // loads assets and checks the shape of references; with `refs` true it walks the same fields
    // again and touches only the references.
    class Reader final : public FieldVisitor {
      public:
        Reader(Impl& impl, const json& node, const Place& at, bool refs) : _impl(impl), _refs(refs) {
            _frames.push_back({&node, at, false, 0, {}});
        }

        /// Names the keys of the component entry that no field took.
        void CheckUnknown(const std::set<std::string, std::less<>>& allowed) {
            // Works on the innermost frame, so it must run after all fields of that entry were
            // visited and before the frame is left. `allowed` names keys that are valid though no
            // field reads them. The second pass skips it because the first has already checked the
            // entry.
            Frame& f = _frames.back();
            if (_refs || !f.node || !f.node->is_object()) return;
            for (auto& [key, value] : f.node->items())
                if (!f.seen.count(key) && !allowed.count(key)) _impl.Fail(f.at.Key(key), "unknown field");
        }

        // Here and in the other Field methods, a key the file leaves out keeps the value `v`
        // already has: the component's default, or the template's value on a template copy. An
        // explicit null is a type error, except for references.
        void Field(const char* name, bool& v) override {
            if (auto* j = Next(name); j && !_refs) {
                if (!j->is_boolean()) Wrong("a boolean", *j);
                v = j->get<bool>();
            }
        }
        void Field(const char* name, int& v) override {
            if (auto* j = Next(name); j && !_refs)
                v = static_cast<int>(
                    Integer(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
        void Field(const char* name, std::int64_t& v) override {
            if (auto* j = Next(name); j && !_refs)
                v = Integer(*j, std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max());
        }
        void Field(const char* name, float& v) override {
            if (auto* j = Next(name); j && !_refs) v = _impl.Number(*j, _at);
        }
        // Does not go through Number, which narrows to float and would refuse 1e39, a value a
        // double holds.
        void Field(const char* name, double& v) override {
            if (auto* j = Next(name); j && !_refs) {
                if (!j->is_number()) Wrong("a number", *j);
                v = j->get<double>();
                if (!std::isfinite(v)) _impl.Fail(_at, "expected a finite number");
            }
        }
        void Field(const char* name, std::string& v) override {
            if (auto* j = Next(name); j && !_refs) {
                if (!j->is_string()) Wrong("a string", *j);
                v = j->get<std::string>();
            }
        }
        void Field(const char* name, Vector2& v) override {
            if (auto* j = Next(name); j && !_refs) {
                if (!j->is_array() || j->size() != 2) Wrong("an array of 2 numbers", *j);
                v = {_impl.Number((*j)[0], _at.Index(0)), _impl.Number((*j)[1], _at.Index(1))};
            }
        }
        void Field(const char* name, Vector3& v) override {
            if (auto* j = Next(name); j && !_refs) v = _impl.Vec3(*j, _at);
        }
        void Field(const char* name, Vector3Int& v) override {
            if (auto* j = Next(name); j && !_refs) {
                if (!j->is_array() || j->size() != 3) Wrong("an array of 3 integers", *j);
                auto at = [&](std::size_t i) { return static_cast<int>(IntegerAt((*j)[i], _at.Index(i))); };
                v = {at(0), at(1), at(2)};
            }
        }
        void Field(const char* name, Quaternion& v) override {
            if (auto* j = Next(name); j && !_refs) v = Quaternion::Euler(_impl.Vec3(*j, _at));
        }
        void Field(const char* name, Color& v) override {
            if (auto* j = Next(name); j && !_refs) v = ReadColor(*j);
        }
        // The first pass only checks the shape, since the object named may not be built yet. That
        // check is also what lets ResolveTarget treat any non-null node as an object.
        void Field(const char* name, RefField& ref) override {
            const json* j = Next(name);
            if (!j) return;
            if (!_refs) {
                if (!j->is_null() && !j->is_object())
                    Wrong("a reference ({\"ref\": id} or {\"template\": name})", *j);
                return;
            }
            _impl.BindRef(*j, _at, ref);
        }
        // A list in the file sets the size: [1, 2] over a default of three elements leaves two.
        // Elements that were there before are kept and then read over, so a record in the list
        // keeps the values its entry omits. Without a list in the file the current size stays and
        // a null node is entered, which leaves each element as it is.
        std::size_t BeginList(const char* name, std::size_t currentSize) override {
            const json* j = Next(name);
            if (j && !j->is_array()) Wrong("an array", *j);
            Enter(j, true);
            return j ? j->size() : currentSize;
        }
        void EndList() override { Leave(); }
        void BeginRecord(const char* name) override {
            const json* j = Next(name);
            if (j && !j->is_object()) Wrong("an object", *j);
            Enter(j, false);
        }
        // The check needs the record's own frame, so it comes before Leave. No extra keys are
        // allowed, as a record has nothing but its fields.
        void EndRecord() override {
            CheckUnknown({});
            Leave();
        }
        // Assets are resolved while plain fields are read; the second pass visits the same fields
        // and must not load them again.
        bool WantsAssets() const override { return !_refs; }
        // Called right after the field was read, so `_at` is still its place; for a vector that is
        // the whole vector, not the component out of range. Nothing is checked inside a list or
        // record the file leaves out. With bounds 1e-4 to 1e4, a value of 0 reports "0 is outside
        // the allowed 0.0001 to 10000".
        void Within(double value, FieldBounds bounds) override {
            if (_refs || !_frames.back().node) return;
            // Negated so that a NaN, which fails both comparisons, is refused too.
            if (!(value >= bounds.lo && value <= bounds.hi)) {
                char text[160];
                std::snprintf(text, sizeof text, "%.7g is outside the allowed %g to %g", value, bounds.lo,
                              bounds.hi);
                _impl.Fail(_at, text);
            }
        }

      private:
        struct Frame {
            // Null when the file leaves this list or record out; Next then returns null for
            // everything inside it.
            const json* node;
            Place at;
            bool array;
            std::size_t index;
            // Names asked for by fields, used by CheckUnknown to find keys nobody read. List
            // frames count with `index` instead.
            std::set<std::string, std::less<>> seen;
        };

        // Lists and records inside a field; the frames live in a deque, so a frame's place stays
        // where the places below it point.
        void Enter(const json* j, bool array) {
            // The depth runs from the start of the chain: the whole file in the first pass, but
            // only the component in the second. The first pass is therefore the stricter one and
            // reports the error.
            if (_at.depth >= kMaxAssetNesting)
                _impl.Fail(_at, "nested deeper than " + std::to_string(kMaxAssetNesting) + " levels");
            _frames.push_back({j, _at, array, 0, {}});
        }
        void Leave() {
            _frames.pop_back();
            // `_at` may still point into the frame just dropped, so it has to be set back. Begin
            // and End calls come in pairs, so the constructor's frame is still there to read.
            _at = _frames.back().at;
        }

        // The JSON value of the next field, or nullptr when the file leaves it at its default.
        const json* Next(const char* name) {
            Frame& f = _frames.back();
            if (!f.node) return nullptr;
            // List elements are visited with a null name, so this branch must come before `name`
            // is used as a key.
            if (f.array) {
                std::size_t i = f.index++;
                _at = f.at.Index(i);
                return i < f.node->size() ? &(*f.node)[i] : nullptr;
            }
            _at = f.at.Key(name);
            f.seen.insert(name);
            auto it = f.node->find(name);
            return it == f.node->end() ? nullptr : &*it;
        }
        [[noreturn]] void Wrong(const std::string& expected, const json& j) {
            _impl.Fail(_at, "expected " + expected + ", found " + Describe(j));
        }
        std::int64_t Integer(const json& j, std::int64_t lo, std::int64_t hi) {
            // Asks for the written form, not the value: 3 is accepted and 3.0 is not.
            if (!j.is_number_integer()) Wrong("an integer", j);
            // Numbers above the int64 range are stored unsigned and would turn negative in the
            // conversion below, so they are compared as unsigned first. For an int field,
            // 3000000000 already stops here.
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
                _impl.Fail(_at, "integer out of range");
            std::int64_t v = j.get<std::int64_t>();
            if (v < lo || v > hi) _impl.Fail(_at, "integer out of range");
            return v;
        }
        std::int64_t IntegerAt(const json& j, const Place& path) {
            if (!j.is_number_integer()) _impl.Fail(path, "expected an integer, found " + Describe(j));
            return j.get<std::int64_t>();
        }
        Color ReadColor(const json& j) {
            if (j.is_string()) {
                std::string s = j.get<std::string>();
                // The lengths include the '#'. Checking every digit first means stoi cannot fail:
                // "#ff8000" gives 1, 128/255 (about 0.502), 0 and an alpha of 1.
                if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                    auto byte = [&](std::size_t at) {
                        return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f;
                    };
                    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
                }
                _impl.Fail(_at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            }
            if (!j.is_array() || (j.size() != 3 && j.size() != 4))
                Wrong("a colour [r, g, b] or [r, g, b, a]", j);
            // Numbers in an array are taken as written, without limiting them to 0 to 1.
            Color c{_impl.Number(j[0], _at.Index(0)), _impl.Number(j[1], _at.Index(1)),
                    _impl.Number(j[2], _at.Index(2)), 1.0f};
            if (j.size() == 4) c.a = _impl.Number(j[3], _at.Index(3));
            return c;
        }

        Impl& _impl;
        bool _refs;
        std::deque<Frame> _frames;
        Place _at;
    };

    // Runs in the second pass, when `ids` is complete. "ref" is looked at first and decides if
    // "template" is given as well; "path" then steps from the object found to one below it.
    SceneObject* ResolveTarget(const json& j, const Place& path) {
        SceneObject* obj = nullptr;
        for (auto& [key, value] : j.items())
            if (key != "ref" && key != "template" && key != "path")
                Fail(path.Key(key), "unknown key in a reference");
        if (auto it = j.find("ref"); it != j.end()) {
            if (!it->is_string()) Fail(path.Key("ref"), "expected an object id (a string)");
            auto found = ids.find(it->get<std::string>());
            if (found == ids.end())
                Fail(path.Key("ref"), "no object has the id \"" + it->get<std::string>() + "\"");
            obj = found->second;
        } else if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) Fail(path.Key("template"), "expected a template name (a string)");
            // Points at the store's own template object; no copy is made here.
            obj = &TemplateAt(t->get<std::string>(), path.Key("template"));
        } else {
            Fail(path, "a reference needs \"ref\" or \"template\"");
        }
        if (auto p = j.find("path"); p != j.end()) {
            if (!p->is_string()) Fail(path.Key("path"), "expected a child path (a string)");
            Transform* t = obj->transform().Find(p->get<std::string>());
            if (!t)
                Fail(path.Key("path"), "'" + obj->name + "' has no child \"" + p->get<std::string>() + "\"");
            obj = &t->object();
        }
        return obj;
    }

    void BindRef(const json& j, const Place& path, RefField& ref) {
        if (j.is_null()) {
            // An explicit null clears the reference, even one copied from a template, whereas a
            // key left out keeps it.
            ref.BindTo(nullptr);
            return;
        }
        SceneObject* obj = ResolveTarget(j, path);
        if (!ref.BindTo(obj)) Fail(path, "'" + obj->name + "' has no " + ref.typeName());
    }

    SceneObject& TemplateAt(const std::string& name, const Place& path) {
        try {
            return store.Template(name);
        } catch (const AssetError& e) {
            // The inner message, with its own file and place, is kept behind the place in this
            // file, so templates that use templates read from the outermost inwards.
            Fail(path, std::string("template \"") + name + "\" could not be loaded: " + e.what());
        }
    }

    // `depth` counts the objects above this one, with the objects of the templates they copy.
    std::unique_ptr<SceneObject> BuildObject(const json& j, const Place& path, bool allowParent, int depth) {
        if (!j.is_object()) Fail(path, "expected an object description, found " + Describe(j));
        for (auto& [key, value] : j.items()) {
            if (!kObjectKeys.count(key)) Fail(path.Key(key), "unknown key");
            if (key == "parent" && !allowParent)
                Fail(path.Key("parent"), "only top-level objects may name a parent");
        }
        // The template is copied before any other key is read, so the keys below change the copy
        // and what they leave out keeps the template's value.
        std::unique_ptr<SceneObject> obj;
        int height = 1;
        if (auto t = j.find("template"); t != j.end()) {
            if (!t->is_string()) Fail(path.Key("template"), "expected a template name (a string)");
            const SceneObject& source = TemplateAt(t->get<std::string>(), path.Key("template"));
            height = TreeHeight(source);
            // An object with 2 others above it and a template of height 3 reaches level 5, and
            // that is compared with the limit before anything is copied.
            if (depth + height > kMaxObjectDepth)
                Fail(path.Key("template"), "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                                               " levels with the template's own");
            obj = ObjectCopier::Copy(source);
        } else {
            obj = std::make_unique<SceneObject>();
        }
        if (auto it = j.find("id"); it != j.end()) {
            if (!it->is_string()) Fail(path.Key("id"), "expected a string");
            // The raw pointer stays good when the tree changes owner later, because only the
            // unique_ptr moves and not the object.
            if (!ids.emplace(it->get<std::string>(), obj.get()).second)
                Fail(path.Key("id"), "the id \"" + it->get<std::string>() + "\" is used twice");
        }
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(path.Key("name"), "expected a string");
            obj->name = it->get<std::string>();
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) Fail(path.Key("tag"), "expected a string");
            obj->tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) obj->SetLayer(Layer(*it, path.Key("layer")));
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(path.Key("active"), "expected a boolean");
            obj->SetActive(it->get<bool>());
        }
        if (auto it = j.find("static"); it != j.end()) {
            if (!it->is_boolean()) Fail(path.Key("static"), "expected a boolean");
            obj->isStatic = it->get<bool>();
        }
        Transform& t = obj->transform();
        if (auto it = j.find("position"); it != j.end()) t.SetLocalPosition(Vec3(*it, path.Key("position")));
        if (auto it = j.find("rotation"); it != j.end())
            t.SetLocalRotation(Quaternion::Euler(Vec3(*it, path.Key("rotation"))));
        if (auto it = j.find("scale"); it != j.end()) t.SetLocalScale(Vec3(*it, path.Key("scale")));

        if (auto it = j.find("components"); it != j.end()) {
            Place list = path.Key("components");
            if (!it->is_array()) Fail(list, "expected an array");
            for (std::size_t i = 0; i < it->size(); ++i) AddComponent(*obj, (*it)[i], list.Index(i));
        }
        // Children listed here are added after those a template copy already has; they do not
        // replace or alter them.
        if (auto it = j.find("children"); it != j.end()) {
            Place list = path.Key("children");
            if (!it->is_array()) Fail(list, "expected an array");
            // Checked before going down: a deep file must not run the loader out of stack.
            if (!it->empty() && depth + height >= kMaxObjectDepth)
                Fail(list, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            for (std::size_t i = 0; i < it->size(); ++i) {
                // A child counts one more object above it. Passing false refuses "parent" here,
                // since its place in the tree is already given by the nesting.
                auto child = BuildObject((*it)[i], list.Index(i), false, depth + 1);
                // Both links belong together: `_children` owns the child and `_parent` is the
                // plain pointer back, which TreeHeight's callers and the cycle check in LoadScene
                // rely on.
                child->_parent = obj.get();
                obj->_children.push_back(std::move(child));
            }
        }
        return obj;
    }

    int Layer(const json& j, const Place& path) {
        if (j.is_number_integer()) {
            // An unsigned number too large for int64 turns negative here and is refused with the
            // other negatives.
            auto v = j.get<std::int64_t>();
            if (v < 0 || v > 31) Fail(path, "a layer is a number from 0 to 31");
            return static_cast<int>(v);
        }
        if (j.is_string()) {
            int l = store.settings().NameToLayer(j.get<std::string>());
            if (l < 0) Fail(path, "no layer is named \"" + j.get<std::string>() + "\"");
            return l;
        }
        Fail(path, "expected a layer number or name, found " + Describe(j));
    }

    // Finds or creates the component an entry describes, reads its plain fields, then queues it
    // for BindAll.
    void AddComponent(SceneObject& obj, const json& j, const Place& path) {
        if (!j.is_object()) Fail(path, "expected a component description, found " + Describe(j));
        // A component with a stored field named "type" names its own type under "component".
        const bool named = j.contains("component");
        // With "component" present, "type" is a field like any other, and CheckUnknown refuses it
        // if the component has no such field.
        const char* typeKey = named ? "component" : "type";
        auto typeIt = j.find(typeKey);
        if (typeIt == j.end() || !typeIt->is_string())
            Fail(path.Key(typeKey), std::string("a component needs a \"") + typeKey + "\" name");
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = ComponentType::Find(typeName);
        if (!type) Fail(path.Key(typeKey), "unknown component type \"" + typeName + "\"");
        // On a template copy, an entry of a type the copy already has changes that component.
        Component* c = nullptr;
        // Components added by earlier entries of the same list are found as well, so two entries
        // of one type set up one component, and the later values win.
        for (auto& existing : obj.components())
            if (&existing->componentType() == type) {
                c = existing.get();
                break;
            }
        if (!c) c = &obj.AddComponent(*type);
        if (auto e = j.find("enabled"); e != j.end()) {
            if (!e->is_boolean()) Fail(path.Key("enabled"), "expected a boolean");
            c->SetEnabled(e->get<bool>());
        }
        Reader reader(*this, j, path, false);
        // An AssetError passes unchanged, so its message is not wrapped a second time. Another
        // standard exception out of Reflect knows nothing of the file and is given the component's
        // place.
        try {
            c->Reflect(reader);
        } catch (const AssetError&) {
            throw;
        } catch (const std::exception& e) {
            Fail(path, e.what());
        }
        reader.CheckUnknown({typeKey, "enabled"});
        pending.push_back({c, &j, path.Text()});
    }

    // Must run after every object of the document is built. It calls Reflect a second time on each
    // component, so a Reflect has to stand being run twice.
    void BindAll() {
        for (auto& p : pending) {
            // The saved text becomes the first place of a new chain. Its key is only a view of
            // `p.path`, so `pending` must not change during this loop.
            Place at{nullptr, p.path, 0, false, 0};
            Reader reader(*this, *p.node, at, true);
            p.component->Reflect(reader);
        }
        pending.clear();
    }
};

SceneLoader::SceneLoader(AssetStore& store, std::string file)
    : _impl(std::make_unique<Impl>(store, std::move(file))) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
SceneLoader::~SceneLoader() = default;

std::vector<std::unique_ptr<SceneObject>> SceneLoader::LoadScene(const std::string& text) {
    Impl& m = *_impl;
    m.Parse(text);
    if (!m.doc().is_object()) m.Fail("", "a scene file is an object with \"objects\"");
    for (auto& [key, value] : m.doc().items())
        if (key != "objects") m.Fail("/" + key, "unknown key");
    auto it = m.doc().find("objects");
    if (it == m.doc().end() || !it->is_array()) m.Fail("/objects", "expected an array of objects");

    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::string> parents;
    const Place file;
    const Place objects = file.Key("objects");
    for (std::size_t i = 0; i < it->size(); ++i) {
        Place path = objects.Index(i);
        roots.push_back(m.BuildObject((*it)[i], path, true, 0));
        // BuildObject lets "parent" through without using it. The id is only noted here and looked
        // up once all objects exist, so a parent may come later in the file.
        auto p = (*it)[i].find("parent");
        if (p != (*it)[i].end() && !p->is_string())
            m.Fail(path.Key("parent"), "expected an object id (a string)");
        parents.push_back(p != (*it)[i].end() ? p->get<std::string>() : std::string());
    }
    // Top-level objects may name a parent by id; a chain of parents must not loop.
    std::vector<SceneObject*> parentOf(roots.size(), nullptr);
    // Leads from a top-level object back to its position, so that the cycle check can go on to
    // that object's own parent.
    std::map<SceneObject*, std::size_t> indexOf;
    for (std::size_t i = 0; i < roots.size(); ++i) indexOf[roots[i].get()] = i;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (parents[i].empty()) continue;
        std::string path = "/objects/" + std::to_string(i) + "/parent";
        auto found = m.ids.find(parents[i]);
        if (found == m.ids.end()) m.Fail(path, "no object has the id \"" + parents[i] + "\"");
        parentOf[i] = found->second;
    }
    // In a cycle the objects would own each other and be reachable from no returned root, so this
    // must pass before anything is linked.
    for (std::size_t i = 0; i < roots.size(); ++i) {
        std::size_t steps = 0;
        for (SceneObject* p = parentOf[i]; p; ++steps) {
            // The step count ends walks into a loop that object i is not part of. If 0 names 1, 1
            // names 2 and 2 names 1, the walk from 0 never meets 0 again and stops when steps
            // reaches 4, above the 3 roots.
            if (p == roots[i].get() || steps > roots.size())
                m.Fail("/objects/" + std::to_string(i) + "/parent",
                       "the parents of this object form a cycle");
            // Walk up through nested children to their top-level object.
            SceneObject* top = p;
            while (top->_parent) top = top->_parent;
            // Catches an object whose parent lies inside its own tree, such as one naming its own
            // nested child. Top-level objects have no `_parent` yet, so the walk up ends at one of
            // them.
            if (top == roots[i].get())
                m.Fail("/objects/" + std::to_string(i) + "/parent",
                       "the parents of this object form a cycle");
            auto idx = indexOf.find(top);
            p = idx == indexOf.end() ? nullptr : parentOf[idx->second];
        }
    }
    // The top-level objects are still separate trees here, so the "path" of a reference sees
    // nested children but not objects attached through "parent".
    m.BindAll();
    std::vector<std::unique_ptr<SceneObject>> out;
    // Objects without a parent are returned in file order. The others are attached afterwards, in
    // file order too; it does not matter whether a parent has already moved, as `parentOf` points
    // at the object itself.
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!parentOf[i]) out.push_back(std::move(roots[i]));
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!parentOf[i]) continue;
        roots[i]->_parent = parentOf[i];
        parentOf[i]->_children.push_back(std::move(roots[i]));
    }
    return out;
}

std::unique_ptr<SceneObject> SceneLoader::LoadTemplate(const std::string& text) {
    Impl& m = *_impl;
    m.Parse(text);
    // The whole document is one object description. The temporary place lasts for this call only,
    // which is enough because the pending entries keep their places as text.
    auto obj = m.BuildObject(m.doc(), Place{}, false, 0);
    m.BindAll();
    return obj;
}

}  // namespace Pelk
