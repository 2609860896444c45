/*
 * Holds the rules that keep a mesh's parallel lists consistent, and loads meshes from built-in
 * shapes or JSON. Vertices come first: the other setters check against their count, and replacing
 * them drops whatever no longer fits. Every successful change ends in a fresh version number, by
 * which a holder of a copy can see that it is stale. LoadAsset sends built-in names to Primitive
 * and other paths through the asset store to FromJson, which fills a new mesh through the same
 * setters.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/core/JsonText.h"
#include "platform/render/PrimitiveMeshes.h"

namespace Pelk {

namespace {

// Versions come from one counter so a mesh made later at a freed mesh's address never reads as
// an unchanged copy of it.
std::uint64_t NextVersion() {
    // Atomic, so meshes changed on different threads still get different numbers. The first number
    // handed out is 1, which leaves 0 for a mesh that has not been changed yet.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

template <class T>
void DropMismatched(std::vector<T>& v, std::size_t n) {
    if (v.size() != n) v.clear();
}

}  // namespace

void Mesh::Changed() {
    _version = NextVersion();
}

// Normals, texture coordinates and colours survive when the count is the same, even if the
// positions moved; a caller that bends the shape calls RecalculateNormals afterwards.
void Mesh::SetVertices(std::vector<Vector3> v) {
    _vertices = std::move(v);
    DropMismatched(_normals, _vertices.size());
    DropMismatched(_uv, _vertices.size());
    DropMismatched(_colors, _vertices.size());
    // Keeps only the triangles whose three corners still exist, so that no index points past the
    // end. With triangles 0, 1, 2 and 0, 2, 3 and a new count of 3, the first stays and the second
    // goes.
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3)
        if (_triangles[i] < _vertices.size() && _triangles[i + 1] < _vertices.size() &&
            _triangles[i + 2] < _vertices.size())
            kept.insert(kept.end(), {_triangles[i], _triangles[i + 1], _triangles[i + 2]});
    _triangles = std::move(kept);
    _min = _max = Vector3::zero();
    if (!_vertices.empty()) {
        // Starting from the first vertex rather than zero keeps the origin out of the bounds of a
        // mesh that lies away from it.
        _min = _max = _vertices[0];
        for (const Vector3& p : _vertices) {
            _min = Vector3::Min(_min, p);
            _max = Vector3::Max(_max, p);
        }
    }
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    // An empty list is accepted and removes the normals. The check comes before the assignment, so
    // a throw leaves the mesh and its version as they were.
    if (!n.empty() && n.size() != _vertices.size())
        throw std::invalid_argument("mesh normals must match the vertex count");
    _normals = std::move(n);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    if (!uv.empty() && uv.size() != _vertices.size())
        throw std::invalid_argument("mesh texture coordinates must match the vertex count");
    _uv = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> c) {
    if (!c.empty() && c.size() != _vertices.size())
        throw std::invalid_argument("mesh colours must be empty or match the vertex count");
    _colors = std::move(c);
    Changed();
}

void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
    if (t.size() % 3 != 0) throw std::invalid_argument("mesh triangle indices must come in threes");
    // Checking every index here lets RecalculateNormals index the vertices without checks of its
    // own. Set the vertices before the triangles, or valid indices are refused.
    for (std::uint32_t i : t)
        if (i >= _vertices.size()) throw std::invalid_argument("mesh triangle index out of range");
    _triangles = std::move(t);
    Changed();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(_vertices.size());
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        Vector3 a = _vertices[_triangles[i]], b = _vertices[_triangles[i + 1]],
                c = _vertices[_triangles[i + 2]];
        // Clockwise front faces in a left-handed frame: (b - a) × (c - a) points out.
        Vector3 face = Vector3::Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) n[_triangles[i + k]] += face;
    }
    for (Vector3& v : n) v = v.normalized();
    _normals = std::move(n);
    Changed();
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // Built together at the first call and shared from then on. The order must match
    // PrimitiveType, whose value is the index.
    static const std::shared_ptr<Mesh> meshes[] = {
        PrimitiveMeshes::Box(),      PrimitiveMeshes::Sphere(), PrimitiveMeshes::Capsule(),
        PrimitiveMeshes::Cylinder(), PrimitiveMeshes::Plane(),  PrimitiveMeshes::Quad(),
    };
    return meshes[static_cast<int>(type)];
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& path) {
    static const std::pair<const char*, PrimitiveType> builtins[] = {
        {"builtin/box", PrimitiveType::Box},         {"builtin/sphere", PrimitiveType::Sphere},
        {"builtin/capsule", PrimitiveType::Capsule}, {"builtin/cylinder", PrimitiveType::Cylinder},
        {"builtin/plane", PrimitiveType::Plane},     {"builtin/quad", PrimitiveType::Quad},
    };
    for (auto& [name, type] : builtins)
        if (path == name) return Primitive(type);
    // The prefix is reserved: a misspelt shape such as "builtin/cube" fails here instead of being
    // looked up as a file.
    if (path.rfind("builtin/", 0) == 0) throw AssetError(path + ": no built-in mesh of this name");
    AssetStore& store = *EngineContext::Current().assets;
    return store.Cached<Mesh>(path, [&] { return FromJson(store.ReadText(path), path); });
}

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& text, const std::string& file) {
    using nlohmann::json;
    // Held until the function returns, because `doc` and the pointers from `list` refer into this
    // document.
    const std::shared_ptr<const json> parsed = ParseAssetJsonShared(text, file);
    const json& doc = *parsed;
    // Returns the error instead of throwing it, so each call site reads `throw fail(...)`. A bad
    // fourth vertex in rock.json reads "rock.json: /vertices/3: expected 3 numbers".
    auto fail = [&](const std::string& where, const std::string& what) -> AssetError {
        return AssetError(file + ": /" + where + ": " + what);
    };
    auto floats = [&](const json& v, std::size_t n, const std::string& where) {
        if (!v.is_array() || v.size() != n) throw fail(where, "expected " + std::to_string(n) + " numbers");
        std::vector<float> out;
        for (std::size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) throw fail(where + "/" + std::to_string(i), "expected a number");
            out.push_back(v[i].get<float>());
        }
        return out;
    };
    auto list = [&](const char* key) -> const json* {
        // Tests for the key first, since operator[] on a const json must not be given a missing
        // one. A null result means absent; a present value of another type is an error.
        if (!doc.contains(key)) return nullptr;
        if (!doc[key].is_array()) throw fail(key, "expected a list");
        return &doc[key];
    };
    if (!doc.is_object()) throw AssetError(file + ": expected an object");
    auto mesh = std::make_shared<Mesh>(file);
    const json* verts = list("vertices");
    if (!verts) throw fail("vertices", "missing");
    std::vector<Vector3> v;
    for (std::size_t i = 0; i < verts->size(); ++i) {
        auto f = floats((*verts)[i], 3, "vertices/" + std::to_string(i));
        v.push_back({f[0], f[1], f[2]});
    }
    mesh->SetVertices(std::move(v));
    if (const json* tris = list("triangles")) {
        std::vector<std::uint32_t> t;
        for (std::size_t i = 0; i < tris->size(); ++i) {
            const json& e = (*tris)[i];
            // Compares as 64 bits before narrowing: 4294967296 would otherwise wrap to 0 and pass
            // as a valid index. Negative numbers and fractions fail the unsigned test.
            if (!e.is_number_unsigned() || e.get<std::uint64_t>() >= mesh->vertexCount())
                throw fail("triangles/" + std::to_string(i), "expected a vertex index");
            t.push_back(e.get<std::uint32_t>());
        }
        if (t.size() % 3 != 0) throw fail("triangles", "expected a multiple of 3 indices");
        mesh->SetTriangles(std::move(t));
    }
    // Checked before the setters see the data, so a wrong length is reported as an AssetError
    // naming the file and key rather than as std::invalid_argument.
    auto sized = [&](const json& l, const char* key) {
        if (l.size() != mesh->vertexCount()) throw fail(key, "expected one entry per vertex");
    };
    if (const json* cols = list("colors")) {
        // An empty colour list means no colours, whereas "uv" and "normals" must have one entry
        // per vertex whenever they are present.
        if (!cols->empty()) sized(*cols, "colors");
        std::vector<Color> c;
        for (std::size_t i = 0; i < cols->size(); ++i) {
            const json& e = (*cols)[i];
            // Three numbers are taken as an opaque colour with alpha 1; any other shape is held to
            // four, so an entry of two reports "expected 4 numbers".
            auto f = floats(e, e.is_array() && e.size() == 3 ? 3 : 4, "colors/" + std::to_string(i));
            c.push_back({f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f});
        }
        mesh->SetColors(std::move(c));
    }
    if (const json* uvs = list("uv")) {
        sized(*uvs, "uv");
        std::vector<Vector2> u;
        for (std::size_t i = 0; i < uvs->size(); ++i) {
            auto f = floats((*uvs)[i], 2, "uv/" + std::to_string(i));
            u.push_back({f[0], f[1]});
        }
        mesh->SetUV(std::move(u));
    }
    if (const json* ns = list("normals")) {
        sized(*ns, "normals");
        std::vector<Vector3> n;
        for (std::size_t i = 0; i < ns->size(); ++i) {
            auto f = floats((*ns)[i], 3, "normals/" + std::to_string(i));
            n.push_back(Vector3{f[0], f[1], f[2]}.normalized());
        }
        mesh->SetNormals(std::move(n));
    } else {
        // Needs the triangles, which is why they are read before the normals.
        mesh->RecalculateNormals();
    }
    return mesh;
}

}  // namespace Pelk
