/*
 * Generates the vertex and triangle arrays of six low-poly shapes and hands them over as Mesh
 * objects. Generators add vertices to a local Builder, link them by the indices it returns, and
 * finish with Build. Flat shapes go through Face, the sphere and capsule through RoundBody, and
 * the cylinder makes its own side and caps. Vertices must be added before the triangles that use
 * them, because Tri reads their positions and normals to settle the winding.
 */
#include "platform/render/PrimitiveMeshes.h"

#include <cmath>
#include <vector>

namespace Pelk {

namespace {

/// Collects vertices and triangles; triangles are turned to face along their vertices' normals,
/// so every generator below gets clockwise front faces without minding the order.
struct Builder {
    std::vector<Vector3> pos;
    std::vector<Vector3> nrm;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> tri;

    std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
        pos.push_back(p);
        nrm.push_back(n);
        uv.push_back(t);
        return static_cast<std::uint32_t>(pos.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // The cross product points to the side the triangle faces; a negative dot with the summed
        // normals means it faces inward, and swapping b and c turns it. For Plane's first triangle
        // the edges are (0,0,10) and (10,0,10), giving (0,100,0), which agrees with the up normal,
        // so the order stays.
        Vector3 face = Vector3::Cross(pos[b] - pos[a], pos[c] - pos[a]);
        if (face.sqrMagnitude() < 1e-12f) return;  // collapsed at a pole
        if (Vector3::Dot(face, nrm[a] + nrm[b] + nrm[c]) < 0.0f) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    // Corners must run around the outline, as the two triangles share the a-c diagonal.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        // The arrays are moved out, so a builder is good for one Build call.
        m->SetVertices(std::move(pos));
        m->SetNormals(std::move(nrm));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(tri));
        return m;
    }
};

/// A flat rectangle of half sizes `u` and `v` around `center`, facing along `n`.
void Face(Builder& b, Vector3 center, Vector3 n, Vector3 u, Vector3 v) {
    auto i0 = b.Vertex(center - u - v, n, {0, 0});
    auto i1 = b.Vertex(center - u + v, n, {0, 1});
    auto i2 = b.Vertex(center + u + v, n, {1, 1});
    auto i3 = b.Vertex(center + u - v, n, {1, 0});
    b.Quad(i0, i1, i2, i3);
}

/// Rings of a sphere of radius r; the upper half lifted by `lift` and the lower half lowered by
/// it (a capsule), with the equator doubled so the straight part gets its own band.
void RoundBody(Builder& b, float r, float lift, int slices, int stacks) {
    std::vector<std::vector<std::uint32_t>> rings;
    for (int s = 0; s <= stacks; ++s) {
        float lat = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(s) / static_cast<float>(stacks);
        float y = std::sin(lat), c = std::cos(lat);
        // With stacks = 10 the equator is s = 5: a capsule emits it twice, first at -lift and then
        // at +lift, giving 12 rings where a sphere has 11. The stack count must be even for this,
        // as an odd one puts no ring at latitude 0.
        int copies = (lift > 0.0f && s == stacks / 2) ? 2 : 1;
        for (int k = 0; k < copies; ++k) {
            float offset = lat < 0.0f || (lat == 0.0f && k == 0) ? -lift : lift;
            std::vector<std::uint32_t> ring;
            // The last vertex repeats the first position with u = 1, so the texture does not run
            // backwards across the seam.
            for (int i = 0; i <= slices; ++i) {
                float lon = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(slices);
                Vector3 n{c * std::sin(lon), y, c * std::cos(lon)};
                Vector3 p = n * r + Vector3{0, offset, 0};
                ring.push_back(b.Vertex(p, n,
                                        {static_cast<float>(i) / static_cast<float>(slices),
                                         static_cast<float>(s) / static_cast<float>(stacks)}));
            }
            rings.push_back(std::move(ring));
        }
    }
    for (std::size_t s = 0; s + 1 < rings.size(); ++s)
        for (int i = 0; i < slices; ++i)
            b.Quad(rings[s][i], rings[s + 1][i], rings[s + 1][i + 1], rings[s][i + 1]);
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::Box() {
    Builder b;
    const Vector3 axes[] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                            Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (Vector3 n : axes) {
        // Up cannot serve as the v axis of the top and bottom faces, since its cross product with
        // n would be zero and the face would collapse.
        Vector3 v = std::fabs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
        Vector3 u = Vector3::Cross(n, v);
        Face(b, n * 0.5f, n, u * 0.5f, v * 0.5f);
    }
    return b.Build("Box");
}

std::shared_ptr<Mesh> PrimitiveMeshes::Sphere() {
    Builder b;
    RoundBody(b, 0.5f, 0.0f, 16, 10);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> PrimitiveMeshes::Capsule() {
    Builder b;
    // Half spheres of radius 0.5 moved by 0.5 reach from y = -1 to y = 1.
    RoundBody(b, 0.5f, 0.5f, 16, 10);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cylinder() {
    Builder b;
    const int slices = 16;
    std::vector<std::uint32_t> bottom, top;
    for (int i = 0; i <= slices; ++i) {
        float lon = 2.0f * Mathf::PI * static_cast<float>(i) / slices;
        Vector3 n{std::sin(lon), 0, std::cos(lon)};
        float u = static_cast<float>(i) / slices;
        bottom.push_back(b.Vertex(n * 0.5f + Vector3{0, -1, 0}, n, {u, 0}));
        top.push_back(b.Vertex(n * 0.5f + Vector3{0, 1, 0}, n, {u, 1}));
    }
    for (int i = 0; i < slices; ++i) b.Quad(bottom[i], top[i], top[i + 1], bottom[i + 1]);
    // The caps get vertices of their own, because their normals point along y while the side's
    // point outward. n serves as both normal and centre, as the caps sit at y = -1 and y = 1.
    for (float y : {-1.0f, 1.0f}) {
        Vector3 n{0, y, 0};
        auto center = b.Vertex(n, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= slices; ++i) {
            float lon = 2.0f * Mathf::PI * static_cast<float>(i) / slices;
            Vector3 d{std::sin(lon), 0, std::cos(lon)};
            rim.push_back(b.Vertex(d * 0.5f + n, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
        }
        for (int i = 0; i < slices; ++i) b.Tri(center, rim[i], rim[i + 1]);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> PrimitiveMeshes::Plane() {
    Builder b;
    Face(b, Vector3::zero(), Vector3::up(), Vector3::right() * 5.0f, Vector3::forward() * 5.0f);
    return b.Build("Plane");
}

std::shared_ptr<Mesh> PrimitiveMeshes::Quad() {
    Builder b;
    Face(b, Vector3::zero(), Vector3::back(), Vector3::right() * 0.5f, Vector3::up() * 0.5f);
    return b.Build("Quad");
}

}  // namespace Pelk
