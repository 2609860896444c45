/*
 * Keeps a template file's parsed JSON beside the live objects made from it and turns edits of
 * those objects back into text. Open builds the Doc that holds both sides. SetPose, Changed,
 * Duplicate and Delete each push a Change on its undo stack and empty the redo stack, and Undo and
 * Redo pass changes between the two. Edits leave the JSON alone: SaveText walks it in step with
 * the live tree and lays poses, names, copies and deletions over it. File nodes and live children
 * are paired by index, so live children must keep the file's order.
 */
#include "platform/debug/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"

namespace Pelk {

using Json = nlohmann::ordered_json;

namespace {

// The order of an object's keys in the house format; other keys follow in the order they came.
const char* const kObjectKeys[] = {"name",     "id",       "tag",   "layer",      "static",  "active",
                                   "position", "rotation", "scale", "components", "children"};

/// A float as the shortest decimal that reads back as the same float, as a JSON number.
Json Number(float v) {
    if (v == 0.0f) v = 0.0f;  // no -0 in a file
    char buf[32];
    // Nine significant digits are enough for any finite float to read back the same, so the loop
    // stops at the first count that does. 0.1f ends at one digit as "0.1", where a plain cast to
    // double would give 0.10000000149011612.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    double d = std::strtod(buf, nullptr);
    // Whole values below 1e9 become JSON integers, so 2 is written as 2 and not as 2.0.
    if (d == std::floor(d) && std::fabs(d) < 1e9) return Json(static_cast<long long>(d));
    return Json(d);
}

Json Vec(Vector3 v) {
    return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// Gives nothing when the key is missing or is not an array of exactly three, which lets callers
// fall back to a default. An element that is not a number makes get throw.
std::optional<Vector3> ReadVec(const Json& node, const char* key) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 3) return std::nullopt;
    return Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// A quaternion and its negation are the same rotation, so the dot product counts as equal near -1
// as well as near 1. Both must be of unit length.
bool Near(Quaternion a, Quaternion b) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < 1e-6f;
}

// Rounds to four decimals to drop the noise of the trip through a quaternion: 89.99999 becomes 90.
// An angle just under a full turn, such as 359.99997, rounds to 360 and is brought back to 0.
float Tidy(float degrees) {
    float r = std::round(degrees * 10000.0f) / 10000.0f;
    return r >= 360.0f ? r - 360.0f : r;
}

// Writes any value on one line with a space after each comma and colon, as in {"a": [1, 2]}, which
// dump() alone would write without spaces. Keys still go through dump() to be quoted and escaped.
void Inline(const Json& j, std::string& out) {
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += Json(it.key()).dump();
            out += ": ";
            Inline(it.value(), out);
        }
        out += '}';
    } else if (j.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) out += ", ";
            Inline(j[i], out);
        }
        out += ']';
    } else {
        out += j.dump();
    }
}

/// The house format: objects opened out with two-space indents, each component on one line.
void Write(const Json& obj, int depth, std::string& out) {
    std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    std::string inner = pad + "  ";
    out += "{\n";
    bool first = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner + Json(it.key()).dump() + ": ";
        const Json& v = it.value();
        // Only a non-empty "components" or "children" array is spread over lines; every other
        // value, an empty list included, stays on its key's line.
        bool list = (it.key() == "components" || it.key() == "children") && v.is_array() && !v.empty();
        if (!list) {
            Inline(v, out);
            continue;
        }
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            // At depth 0 the key stands at two spaces and its elements at four, which is the pad
            // of depth 2. Write does not indent its own opening brace, so the pad is added here.
            out += inner + "  ";
            if (it.key() == "children" && v[i].is_object())
                Write(v[i], depth + 2, out);
            else
                Inline(v[i], out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += inner + "]";
    }
    out += "\n" + pad + "}";
}

/// Puts the known keys of an object in the house order (after a key was added).
void Reorder(Json& node) {
    // An ordered_json object keeps its keys in the order they were inserted, so filling a new one
    // in the wanted order is all the sorting needed.
    Json sorted = Json::object();
    for (const char* key : kObjectKeys)
        if (node.contains(key)) sorted[key] = node[key];
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!sorted.contains(it.key())) sorted[it.key()] = it.value();
    node = std::move(sorted);
}

// Matches the exact type name and passes over components already waiting to be destroyed.
bool HasComponent(const SceneObject& obj, const std::string& typeName) {
    for (const auto& c : obj.components())
        if (!c->destroyPending() && c->componentType().name == typeName) return true;
    return false;
}

/// Distance along the ray to the unit box of a drawn object (its mesh in local space), or none.
std::optional<float> HitBox(const SceneObject& obj, const Ray& ray) {
    // The ray is taken into local space, where the box runs from -0.5 to 0.5 on each axis. The
    // local direction is not normalised, so the result counts lengths of the world direction and
    // can be compared between objects of different scale. With local origin z = -2 and direction z
    // = 1, the z slab gives 1.5 to 2.5 and the answer is 1.5. An origin inside the box gives 0,
    // and a box behind the ray gives none.
    const Transform& t = obj.transform();
    Vector3 o = t.InverseTransformPoint(ray.origin);
    Vector3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces can't be divided by its direction; it can only hit
        // if it already starts between them.
        if (std::fabs(dc[k]) < 1e-9f) {
            if (oc[k] < -0.5f || oc[k] > 0.5f) return std::nullopt;
            continue;
        }
        float a = (-0.5f - oc[k]) / dc[k], b = (0.5f - oc[k]) / dc[k];
        if (a > b) std::swap(a, b);
        tmin = std::max(tmin, a);
        tmax = std::min(tmax, b);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

// Visits the object before its children, inactive ones included. The callback must not add or
// remove children, since the live list is being walked.
template <class F>
void ForEach(SceneObject& obj, F&& f) {
    f(obj);
    for (auto& child : obj.children()) ForEach(*child, f);
}

}  // namespace

// The state of one open level: the file as read, the live root, and what has been done since. A
// fresh Doc replaces the old one on each Open.
struct LevelEditor::Doc {
    Json json;
    Ref<SceneObject> root;
    struct Copy {
        Ref<SceneObject> copy;
        Ref<SceneObject> parent;
        /// The file's node of the object it was copied from (or the copy it was copied from).
        Json source;
    };
    // An entry stays here after its Duplicate is undone. The copy is then only listed in
    // `deleted`, so Redo can show it again with the same source node.
    std::vector<Copy> copies;
    // Objects hidden by Remove. Build leaves them out by address, together with everything below
    // them.
    std::set<const SceneObject*> deleted;
    // The poses are filled in for Kind::Pose alone; the other two kinds need just the object.
    struct Change {
        enum class Kind { Pose, Copy, Delete } kind;
        Ref<SceneObject> obj;
        Pose before, after;
    };
    // The back of each list is the next change to take. Placed also reads `undo`, so its contents
    // affect what is saved.
    std::vector<Change> undo, redo;

    /// Every id in the file, so copies get new ones.
    void Ids(const Json& node, std::set<std::string>& out) const {
        if (!node.is_object()) return;
        if (auto it = node.find("id"); it != node.end() && it->is_string())
            out.insert(it->get<std::string>());
        if (auto it = node.find("children"); it != node.end() && it->is_array())
            for (const auto& c : *it) Ids(c, out);
    }

    /// Whether the editor placed `live`: a copy, or an object with a pose change still in effect.
    /// Others keep the file's pose, so parts the game moves by itself (moving gates, rotators)
    /// are saved where the file puts them, not wherever they stood at the save.
    bool Placed(const SceneObject& live) const {
        // Undoing an object's last pose change takes it off this list, after which the object is
        // saved with the file's pose again.
        for (const auto& c : undo)
            if (c.kind == Change::Kind::Pose && c.obj.Get() == &live) return true;
        for (const auto& c : copies)
            if (c.copy.Get() == &live) return true;
        return false;
    }

    /// The node of `live` as it now stands, from the file's node `node` (nullptr for a copy's own).
    Json Build(const Json& node, SceneObject& live) const {
        // Starting from the file's node carries over keys the editor knows nothing about.
        Json out = node;
        bool added = false;
        const bool placed = Placed(live);
        Pose pose = PoseOf(live);
        // Leaves the key alone when the pose equals the file's value, or the default if the file
        // has none. A pose back at the default drops the key: an object moved from [1, 0, 0] to
        // the origin loses "position". `added` is set only for a key the file lacked, so nodes
        // without a new key keep the order they came in.
        auto setVec = [&](const char* key, Vector3 now, Vector3 fallback, Vector3 written) {
            if (!placed || now == (ReadVec(node, key).value_or(fallback))) return;
            bool had = out.contains(key);
            if (now == fallback)
                out.erase(key);
            else
                out[key] = Vec(written);
            added = added || !had;
        };
        setVec("position", pose.position, Vector3{}, pose.position);
        // Compared as rotations, not as angles, because different Euler triples can mean the same
        // turn; comparing the triples would rewrite angles nobody edited.
        Vector3 euler = ReadVec(node, "rotation").value_or(Vector3{});
        if (placed && !Near(Quaternion::Euler(euler), pose.rotation)) {
            Vector3 e = pose.rotation.eulerAngles();
            e = {Tidy(e.x), Tidy(e.y), Tidy(e.z)};
            bool had = out.contains("rotation");
            if (e == Vector3{})
                out.erase("rotation");
            else
                out["rotation"] = Vec(e);
            added = added || !had;
        }
        setVec("scale", pose.scale, Vector3{1, 1, 1}, pose.scale);
        // The live name is taken over whether or not the object was placed, but only where the
        // file's node already has a name.
        if (out.contains("name") && out["name"].is_string() && out["name"].get<std::string>() != live.name)
            out["name"] = live.name;

        Json children = Json::array();
        const Json* fileChildren = node.contains("children") ? &node["children"] : nullptr;
        std::size_t n = fileChildren && fileChildren->is_array() ? fileChildren->size() : 0;
        // Pairs file child i with live child i. Delete merely hides, so removing child 1 of 3
        // still leaves 0 and 2 matched with their own nodes. A file child with no live object is
        // written back as it was.
        for (std::size_t i = 0; i < n; ++i) {
            SceneObject* child = i < live.children().size() ? live.children()[i].get() : nullptr;
            if (child && deleted.count(child)) continue;
            children.push_back(child ? Build((*fileChildren)[i], *child) : (*fileChildren)[i]);
        }
        // Copies follow the file's own children, in the order they were made. Each is built from
        // its stored source, since the file has no node for it.
        for (const auto& c : copies)
            if (c.parent.Get() == &live && c.copy && !deleted.count(c.copy.Get()))
                children.push_back(Build(c.source, *c.copy));
        // A list the file had stays even when all of its children were deleted, as an empty array,
        // while an object without children gains no key.
        if (n > 0 || !children.empty()) {
            added = added || !out.contains("children");
            out["children"] = std::move(children);
        }
        if (added) Reorder(out);
        return out;
    }

    void Apply(SceneObject& obj, const Pose& p) {
        obj.transform().SetLocalPosition(p.position);
        obj.transform().SetLocalRotation(p.rotation);
        obj.transform().SetLocalScale(p.scale);
    }
    // The object is hidden and not destroyed: its place among its siblings keeps the index pairing
    // in Build valid, and a later Undo or Redo can still reach it.
    void Remove(SceneObject& obj, bool gone) {
        obj.SetActive(!gone);
        if (gone)
            deleted.insert(&obj);
        else
            deleted.erase(&obj);
    }
    // Taking back a copy hides it and taking back a deletion shows the object, hence the opposite
    // flags below. A change whose object no longer exists does nothing.
    void Run(const Change& c, bool forward) {
        SceneObject* obj = c.obj.Get();
        if (!obj) return;
        switch (c.kind) {
            case Change::Kind::Pose:
                Apply(*obj, forward ? c.after : c.before);
                break;
            case Change::Kind::Copy:
                Remove(*obj, !forward);
                break;
            case Change::Kind::Delete:
                Remove(*obj, forward);
                break;
        }
    }
};

LevelEditor::LevelEditor(Engine& engine) : _engine(engine) {}
// Defined here because the unique_ptr needs the whole of Doc to destroy it, and the header only
// declares that type.
LevelEditor::~LevelEditor() = default;

void LevelEditor::Open(SceneObject& root, const std::string& file) {
    // Built aside and moved into place last, so a file that fails to read or parse throws with the
    // previous level still open.
    auto doc = std::make_unique<Doc>();
    std::string text = _engine.assets().ReadText(file);
    try {
        doc->json = Json::parse(text);
    } catch (const std::exception& e) {
        throw AssetError("assets/" + file + ": " + e.what());
    }
    if (!doc->json.is_object()) throw AssetError("assets/" + file + ": a template is one object");
    doc->root = &root;
    _doc = std::move(doc);
    _file = file;
    _error.clear();
}

bool LevelEditor::open() const {
    return _doc && _doc->root;
}

SceneObject* LevelEditor::root() const {
    return _doc ? _doc->root.Get() : nullptr;
}

SceneObject* LevelEditor::Pick(const Ray& ray) const {
    SceneObject* root = this->root();
    if (!root) return nullptr;
    SceneObject* best = nullptr;
    float bestT = std::numeric_limits<float>::infinity();
    ForEach(*root, [&](SceneObject& obj) {
        // The root's own box is skipped, as it has no child of the level to stand for it.
        if (&obj == root || !obj.activeInHierarchy() || !HasComponent(obj, "MeshRenderer")) return;
        if (auto t = HitBox(obj, ray); t && *t < bestT) {
            bestT = *t;
            best = &obj;
        }
    });
    // Climbs from the object hit to the one directly under the root. If a gate under the root has
    // an arm and the ray meets the arm, the gate is returned.
    while (best && best->transform().parent() && &best->transform().parent()->object() != root)
        best = &best->transform().parent()->object();
    return best;
}

SceneObject* LevelEditor::PickWith(const Ray& ray, const std::string& typeName) const {
    SceneObject* best = nullptr;
    float bestT = std::numeric_limits<float>::infinity();
    for (auto& top : _engine.activeScene().roots())
        ForEach(*top, [&](SceneObject& obj) {
            if (!obj.activeInHierarchy() || !HasComponent(obj, "MeshRenderer")) return;
            // The ray is tested against drawn objects, but the answer is the nearest one at or
            // above the hit that has the component, so the holder itself need not be drawn. No
            // level has to be open.
            SceneObject* holder = &obj;
            while (holder && !HasComponent(*holder, typeName))
                holder = holder->transform().parent() ? &holder->transform().parent()->object() : nullptr;
            if (!holder) return;
            if (auto t = HitBox(obj, ray); t && *t < bestT) {
                bestT = *t;
                best = holder;
            }
        });
    return best;
}

LevelEditor::Pose LevelEditor::PoseOf(const SceneObject& obj) {
    const Transform& t = obj.transform();
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

void LevelEditor::SetPose(SceneObject& obj, const Pose& pose) {
    // The old pose must be read before Apply overwrites it.
    Pose before = PoseOf(obj);
    if (!_doc) return;
    _doc->Apply(obj, pose);
    Changed(obj, before);
}

void LevelEditor::Changed(SceneObject& obj, const Pose& before) {
    if (!_doc) return;
    Pose after = PoseOf(obj);
    // A drag that ends where it began leaves no undo step and keeps the redo list.
    if (after == before) return;
    _doc->undo.push_back({Doc::Change::Kind::Pose, &obj, before, after});
    _doc->redo.clear();
}

// Finds the JSON node behind the object, gives its ids a new suffix, then makes the live copy
// under the same parent and records both. Each nullptr return comes before the live copy is made,
// so a refusal changes nothing. The object must lie below the root.
SceneObject* LevelEditor::Duplicate(SceneObject& obj) {
    SceneObject* root = this->root();
    if (!root || &obj == root || !obj.transform().parent()) return nullptr;
    SceneObject& parent = obj.transform().parent()->object();

    // The file's node to copy: the object's own, found by its place under the level.
    std::vector<std::size_t> path;
    Json source;
    bool fromCopy = false;
    // A copy is not in the file's JSON, so a copy of a copy starts from the source kept for the
    // first.
    for (const auto& c : _doc->copies)
        if (c.copy.Get() == &obj) {
            source = c.source;
            fromCopy = true;
        }
    if (!fromCopy) {
        // Notes the child index at each step up to the root, so the path is deepest first and is
        // read backwards below. A path of {1, 0} means the root's child 0, then that one's child
        // 1.
        for (SceneObject* at = &obj; at != root;) {
            SceneObject& up = at->transform().parent()->object();
            const auto& kids = up.children();
            auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == at; });
            path.push_back(static_cast<std::size_t>(it - kids.begin()));
            at = &up;
        }
        const Json* node = &_doc->json;
        for (auto i = path.rbegin(); i != path.rend(); ++i) {
            // A live object with no node at this place in the file can't be copied, because there
            // would be nothing to save for it.
            if (!node->contains("children") || *i >= (*node)["children"].size()) return nullptr;
            node = &(*node)["children"][*i];
        }
        source = *node;
    }

    // Ids inside the copy get a suffix free in the file; references inside the copy follow them.
    std::set<std::string> all, inside;
    _doc->Ids(_doc->json, all);
    // Ids given to earlier copies count as taken too, even if those copies are now hidden, since
    // Redo may bring them back.
    for (const auto& c : _doc->copies) _doc->Ids(c.source, all);
    _doc->Ids(source, inside);
    int n = 2;
    // One number serves the whole copy, so it has to be free for every id inside. With "gate"
    // copied and "gate_2" already taken, n goes on to 3.
    auto freeSuffix = [&] {
        for (const auto& id : inside)
            if (all.count(id + "_" + std::to_string(n))) return false;
        return true;
    };
    while (!freeSuffix()) ++n;
    // Goes through every nested value, so references inside components are reached. An object
    // counts as a reference only if "ref" is its sole key, and one naming an id outside the copy
    // keeps its target.
    std::function<void(Json&)> rename = [&](Json& j) {
        if (j.is_object()) {
            if (auto it = j.find("id");
                it != j.end() && it->is_string() && inside.count(it->get<std::string>()))
                *it = it->get<std::string>() + "_" + std::to_string(n);
            if (auto it = j.find("ref");
                it != j.end() && j.size() == 1 && it->is_string() && inside.count(it->get<std::string>()))
                *it = it->get<std::string>() + "_" + std::to_string(n);
            for (auto& [k, v] : j.items()) rename(v);
        } else if (j.is_array()) {
            for (auto& v : j) rename(v);
        }
    };
    rename(source);

    SceneObject& copy = _engine.Instantiate(obj, &parent.transform());
    // Build writes a live name that differs from the node's, so the copy must carry the original's
    // name or the saved name would change.
    copy.name = obj.name;
    _doc->copies.push_back({&copy, &parent, std::move(source)});
    _doc->undo.push_back({Doc::Change::Kind::Copy, &copy, {}, {}});
    _doc->redo.clear();
    return &copy;
}

void LevelEditor::Delete(SceneObject& obj) {
    if (!_doc || &obj == root()) return;
    _doc->Remove(obj, true);
    _doc->undo.push_back({Doc::Change::Kind::Delete, &obj, {}, {}});
    _doc->redo.clear();
}

// The change moves to the other stack instead of being dropped. With A then B done, Undo reverts B
// and leaves A to undo and B to redo. It returns true even if the object is gone.
bool LevelEditor::Undo() {
    if (!_doc || _doc->undo.empty()) return false;
    Doc::Change c = _doc->undo.back();
    _doc->undo.pop_back();
    _doc->Run(c, false);
    _doc->redo.push_back(c);
    return true;
}

bool LevelEditor::Redo() {
    if (!_doc || _doc->redo.empty()) return false;
    Doc::Change c = _doc->redo.back();
    _doc->redo.pop_back();
    _doc->Run(c, true);
    _doc->undo.push_back(c);
    return true;
}

bool LevelEditor::canUndo() const {
    return _doc && !_doc->undo.empty();
}
bool LevelEditor::canRedo() const {
    return _doc && !_doc->redo.empty();
}

std::string LevelEditor::SaveText() const {
    SceneObject* root = this->root();
    // Empty text stands for no open level, which is why Save checks open() first.
    if (!root) return {};
    std::string out;
    Write(_doc->Build(_doc->json, *root), 0, out);
    out += '\n';
    return out;
}

// Neither the parsed JSON nor the undo list changes here, so undo reaches back past a save, and
// the next save again lays all edits over the file as it was opened.
bool LevelEditor::Save() {
    _error.clear();
    if (!open()) {
        _error = "no level is open";
        return false;
    }
    try {
        std::string path = _engine.assets().Resolve(_file);
        std::string text = SaveText();
        // Written beside the target and renamed over it, so a failed write leaves the old level
        // file whole. Binary mode keeps line ends as plain \n on every platform.
        std::string temp = path + ".saving";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            // Closing flushes the buffer, so the check has to come after it to notice a write that
            // fails only then.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + temp);
        }
        std::filesystem::rename(temp, path);
    } catch (const std::exception& e) {
        _error = e.what();
        return false;
    }
    return true;
}

}  // namespace Pelk
