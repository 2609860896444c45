#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// The shapes every game gets without an asset file.
enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// Triangles with per-vertex normals, texture coordinates and, optionally, colours. Front faces
/// wind clockwise as seen from outside (left-handed). A mesh is a shared asset; a renderer that
/// changes its mesh works on its own copy.
class Mesh {
  public:
    Mesh() = default;
    /// An empty mesh of this name.
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    /// Its name: the asset path of a loaded mesh, "builtin/..." for a built-in shape.
    std::string name;

    /// Vertex positions in the mesh's own space, in metres.
    [[nodiscard]] const std::vector<Vector3>& vertices() const { return _vertices; }
    /// Unit normals, one a vertex (or none).
    [[nodiscard]] const std::vector<Vector3>& normals() const { return _normals; }
    /// Texture coordinates, one a vertex (or none).
    [[nodiscard]] const std::vector<Vector2>& uv() const { return _uv; }
    /// Empty, or one colour per vertex.
    [[nodiscard]] const std::vector<Color>& colors() const { return _colors; }
    /// Three vertex indices per triangle.
    [[nodiscard]] const std::vector<std::uint32_t>& triangles() const { return _triangles; }
    /// How many vertices it has.
    [[nodiscard]] std::size_t vertexCount() const { return _vertices.size(); }

    /// Replaces the vertices; normals, texture coordinates and colours that no longer match the
    /// count are dropped.
    void SetVertices(std::vector<Vector3> v);
    ///@{
    /// Replaces the normals or the texture coordinates: one a vertex.
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    ///@}
    /// One colour per vertex, or an empty list for none; throws std::invalid_argument otherwise.
    void SetColors(std::vector<Color> c);
    /// Throws std::invalid_argument when the count is not a multiple of 3 or an index is out of range.
    void SetTriangles(std::vector<std::uint32_t> t);
    /// Normals from the triangles, averaged over the faces that share a vertex.
    void RecalculateNormals();

    ///@{
    /// Bounds of the vertices, in the mesh's own space.
    [[nodiscard]] Vector3 boundsMin() const { return _min; }
    [[nodiscard]] Vector3 boundsMax() const { return _max; }
    ///@}
    /// Counts changes, so copies on the GPU know when to refresh.
    [[nodiscard]] std::uint64_t version() const { return _version; }

    /// One of the built-in shapes: box and quad of side 1, sphere of diameter 1, capsule of
    /// height 2 and diameter 1, cylinder of height 2 and diameter 1 (all around the origin), plane
    /// of side 10 facing up. Shared, never changed.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    /// A mesh asset by its path below assets/ ("meshes/rock.json"), or a built-in shape by
    /// "builtin/box", "builtin/sphere", ... Loaded once; throws AssetError.
    static std::shared_ptr<Mesh> LoadAsset(const std::string& path);
    /// Reads a mesh from JSON text: {"vertices": [[x, y, z], ...], "triangles": [...],
    /// "colors": [[r, g, b, a], ...], "normals": ..., "uv": ...}; `file` names it in errors.
    static std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& file);

  private:
    void Changed();
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _triangles;
    Vector3 _min;
    Vector3 _max;
    std::uint64_t _version = 0;
};

}  // namespace Pelk
