/*
 * Draws a DrawList with OpenGL 3.3 or OpenGL ES 3.0 and reads the frame back when asked. Render
 * runs the passes in a fixed order: shadow map, opaque and then transparent meshes, blended
 * triangles in the world, debug lines, and last the UI. Meshes and pictures are uploaded when a
 * pass first needs them, again when their version changes, and freed after a long time unused. The
 * passes share GL state such as the depth mask and the active texture unit, so a change in one can
 * affect those after it. Construction, drawing and destruction need the window's context to be
 * current.
 */
#include "platform/render/gl/GlRenderer.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Sprite.h"
#include "platform/window/Window.h"

namespace Pelk {

namespace {

// Shaders are written once for both OpenGL 3.3 core and OpenGL ES 3.0: only the first lines differ.
const char* kDesktopHeader = "#version 330 core\n";
// OpenGL ES has no default precision for floats in fragment shaders, nor for shadow samplers, so
// both are declared here. The header must come first in the source, because `#version` may only be
// preceded by blanks and comments.
const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";

// Places each mesh instance with its own matrix, which arrives as four column attributes at
// locations 4 to 7. Normals go through the inverse transpose of the model matrix, so they stay
// perpendicular to the surface under uneven scaling. They are not unit length afterwards, which is
// why both the shadow offset and the fragment shader normalize them.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUV = aUV;
    vColor = aColor;
    // Pushed out along the normal a little, so a surface does not shadow itself.
    vShadow = uShadowVP * vec4(world.xyz + normalize(vNormal) * 0.04, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Lights a surface with one directional light and an ambient colour that runs from ground to sky
// with the normal's height: a normal pointing up gets the sky, a level one half of each. Shadow
// averages nine depth comparisons around the point, which softens the edge. With 3 of 9 lit and a
// strength of 0.6 the direct light is scaled by 0.4 + 0.6 × 0.333 = 0.6. Points outside the map
// count as lit. The texture's v is turned over because pictures are uploaded from their top row,
// while mesh coordinates count up from the bottom.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
out vec4 oColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uShadowStrength;
uniform int uShadows;
uniform int uLit;
float Shadow() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float s = 0.0;
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++) s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel, p.z - 0.001));
    return mix(1.0, s / 9.0, uShadowStrength);
}
void main() {
    vec4 albedo = uColor * vColor * texture(uTex, vec2(vUV.x, 1.0 - vUV.y));
    if (uLit == 0) {
        oColor = albedo;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float direct = max(dot(n, -uLightDir), 0.0) * Shadow();
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    oColor = vec4(albedo.rgb * (ambient + uLightColor * direct), albedo.a);
}
)";

// Uses the same locations for position and matrix as the lit shader, so one vertex array per mesh
// serves both passes.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uShadowVP;
void main() {
    gl_Position = uShadowVP * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

// Writes no colour: the shadow pass keeps only the depth that OpenGL stores by itself.
const char* kShadowFragment = R"(
void main() {}
)";

// Takes vertices already placed in the world or on the screen, so there is no model matrix; only
// the view-projection differs between the two uses.
const char* kBlendVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aText;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out float vText;
void main() {
    vUV = aUV;
    vColor = aColor;
    vText = aText;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kBlendFragment = R"(
in vec2 vUV;
in vec4 vColor;
in float vText;
out vec4 oColor;
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUV);
    if (vText > 0.5) {
        // Glyphs are distance fields: the outline sits at 0.5, smoothed over about a pixel.
        float w = clamp(fwidth(t.a) * 0.75, 0.01, 0.25);
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, t.a));
    } else {
        oColor = t * vColor;
    }
}
)";

// The layout of a mesh's vertex buffer. The attribute pointers set in MeshOf take their offsets
// and stride from it, so a new field needs an attribute there and an input in the shader.
struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

constexpr int kShadowSize = 2048;
// GPU copies unused for this many frames are freed.
constexpr std::int64_t kEvictAfter = 600;

// Returns a shader the caller must delete. On failure the shader is deleted here, after its log
// has been read, and the exception carries that log.
GLuint Compile(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("the ") + what + " shader does not compile: " + log);
    }
    return s;
}

// A linked program with its uniform locations looked up by name once and then remembered. A name
// the linker dropped or never saw gives -1, which is remembered too; OpenGL ignores a uniform set
// at -1, so a mistyped name fails silently.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
};

Program Link(bool gles, const char* vs, const char* fs, const char* what) {
    std::string header = gles ? kEsHeader : kDesktopHeader;
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, what);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it: it lives until the program is deleted, so no
    // shader names need to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        glDeleteProgram(p.id);
        throw std::runtime_error(std::string("the ") + what + " shaders do not link: " + log);
    }
    return p;
}

// Clamps to 0 to 1 and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and values above 1
// give 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f + 0.5f);
}

}  // namespace

// Holds all the GL objects and the two caches of uploaded meshes and pictures. The `version` of an
// entry is that of the data last uploaded, and `lastUsed` is the value of `frame` when it was last
// asked for. `frame` counts calls of Render, not engine frames, so the caches do not age while
// nothing is drawn.
struct GlRenderer::Impl {
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indices = 0;
        std::uint64_t version = 0;
        std::int64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint tex = 0;
        std::uint32_t version = 0;
        int width = 0, height = 0;
        std::int64_t lastUsed = 0;
    };

    bool gles;
    Program lit, shadow, blend;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    GLuint white = 0;
    GLuint instanceVbo = 0, shadowInstanceVbo = 0;
    GLuint blendVao = 0, blendVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint offFbo = 0, offColor = 0, offDepth = 0;
    int offW = 0, offH = 0;
    std::int64_t frame = 0;
    int drawCalls = 0;

    explicit Impl(bool es) : gles(es) {
        lit = Link(gles, kLitVertex, kLitFragment, "lit");
        shadow = Link(gles, kShadowVertex, kShadowFragment, "shadow");
        blend = Link(gles, kBlendVertex, kBlendFragment, "blend");

        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &shadowInstanceVbo);

        glGenVertexArrays(1, &blendVao);
        glGenBuffers(1, &blendVbo);
        // Records the layout of DrawList::Vertex once. Later uploads replace the contents of
        // blendVbo but keep its name, so this vertex array stays valid for BlendedPass and
        // DebugLines alike.
        glBindVertexArray(blendVao);
        glBindBuffer(GL_ARRAY_BUFFER, blendVbo);
        using V = DrawList::Vertex;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<void*>(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<void*>(offsetof(V, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V),
                              reinterpret_cast<void*>(offsetof(V, text)));
        glBindVertexArray(0);

        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // The default minifying filter expects mipmaps, which this texture does not have, so it
        // must be set. With comparison switched on below, linear filtering blends the results of
        // neighbouring comparisons instead of the depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Required by the shader's sampler2DShadow: a lookup returns 1 where the given depth is no
        // farther than the stored one, meaning lit, and 0 where something nearer to the light
        // covers it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        GLenum none = GL_NONE;
        // The framebuffer has depth only. Desktop OpenGL 3.3 calls it incomplete if a draw or read
        // buffer still names a colour attachment that is not there.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the shadow map framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    ~Impl() {
        for (auto& [m, g] : meshes) FreeMesh(g);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
        FreeOffscreen();
        GLuint bufs[] = {instanceVbo, shadowInstanceVbo, blendVbo};
        glDeleteBuffers(3, bufs);
        glDeleteVertexArrays(1, &blendVao);
        glDeleteProgram(lit.id);
        glDeleteProgram(shadow.id);
        glDeleteProgram(blend.id);
    }

    static void FreeMesh(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }

    // Sets the names back to zero, which is how EnsureOffscreen knows that it has to create them
    // again, whatever size is still noted.
    void FreeOffscreen() {
        if (offFbo) glDeleteFramebuffers(1, &offFbo);
        if (offColor) glDeleteRenderbuffers(1, &offColor);
        if (offDepth) glDeleteRenderbuffers(1, &offDepth);
        offFbo = offColor = offDepth = 0;
    }

    // Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. The
    // vertex array is unbound again after an upload and not bound at all on a cache hit, so
    // callers bind it themselves. The reference survives later insertions, because unordered_map
    // does not move its elements.
    GpuMesh& MeshOf(const Mesh& m) {
        GpuMesh& g = meshes[&m];
        g.lastUsed = frame;
        if (g.vao && g.version == m.version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                  reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            // The matrix columns advance once per instance, not per vertex. Their pointers are
            // left to BindInstances, because the buffer and the offset change with each batch.
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribDivisor(4 + i, 1);
            }
            // The index buffer's binding is stored in the vertex array, so binding the array
            // brings it back. The GL_ARRAY_BUFFER binding is not, which is why the other branch
            // binds the vertex buffer again.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        std::vector<MeshVertex> verts(m.vertexCount());
        const auto& p = m.vertices();
        const auto& n = m.normals();
        const auto& uv = m.uv();
        const auto& c = m.colors();
        // Normals, coordinates and colours may be shorter than the positions: the missing ones
        // become up, zero and white.
        for (std::size_t i = 0; i < verts.size(); ++i) {
            MeshVertex& v = verts[i];
            v.pos[0] = p[i].x, v.pos[1] = p[i].y, v.pos[2] = p[i].z;
            Vector3 nn = i < n.size() ? n[i] : Vector3::up();
            v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
            Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
            v.uv[0] = t.x, v.uv[1] = t.y;
            Color col = i < c.size() ? c[i] : Color::white();
            v.color[0] = Byte(col.r), v.color[1] = Byte(col.g), v.color[2] = Byte(col.b),
            v.color[3] = Byte(col.a);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)),
                     verts.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.triangles().size() * sizeof(std::uint32_t)),
                     m.triangles().data(), GL_STATIC_DRAW);
        g.indices = static_cast<GLsizei>(m.triangles().size());
        g.version = m.version();
        // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
        glBindVertexArray(0);
        return g;
    }

    // Returns the texture to draw a picture with, uploading it if needed. No picture, an empty
    // one, or one with fewer bytes than its size calls for (a 16 × 16 picture needs 1024) gives
    // the white texel, so the tint alone shows. A cache hit binds nothing, so callers must bind
    // the result. An upload binds to the active unit, which must be unit 0, or it would displace
    // the shadow map from unit 1.
    GLuint TextureOf(const Sprite* s) {
        if (!s || s->width <= 0 || s->height <= 0 ||
            s->Pixels().size() < static_cast<std::size_t>(s->width) * s->height * 4)
            return white;
        GpuTexture& t = textures[s->id()];
        t.lastUsed = frame;
        if (t.tex && t.version == s->version()) return t.tex;
        if (!t.tex) glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A picture of unchanged size, such as an atlas page with new glyphs, is written into its
        // existing storage. A new entry has size 0 × 0 and so takes the other branch, which also
        // sets the filters.
        if (t.width == s->width && t.height == s->height) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, s->width, s->height, GL_RGBA, GL_UNSIGNED_BYTE,
                            s->Pixels().data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->width, s->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         s->Pixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        t.width = s->width;
        t.height = s->height;
        t.version = s->version();
        return t.tex;
    }

    // Frees what no draw has asked for in more than 600 frames. Render calls it every 120 frames,
    // so an entry goes between 601 and 720 frames after its last use. If the mesh or picture is
    // drawn again later, it is simply uploaded anew.
    void Evict() {
        for (auto it = meshes.begin(); it != meshes.end();)
            if (frame - it->second.lastUsed > kEvictAfter) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = textures.begin(); it != textures.end();)
            if (frame - it->second.lastUsed > kEvictAfter) {
                glDeleteTextures(1, &it->second.tex);
                it = textures.erase(it);
            } else {
                ++it;
            }
    }

    // Points the matrix columns at the batch's first instance. OpenGL 3.3 and ES 3.0 cannot start
    // an instanced draw at a given instance, so the start goes into the offset: with matrices of
    // 64 bytes, a batch starting at 3 reads its columns from bytes 192, 208, 224 and 240. The
    // pointers are stored in the bound vertex array, so the mesh's own must be bound first.
    void BindInstances(GLuint vbo, std::uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(
                4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(Matrix4x4) + i * 16));
    }

    void DrawMeshBatch(const DrawList::MeshBatch& b, GLuint vbo) {
        // Comes before the vertex array is bound, since an upload leaves none bound.
        GpuMesh& g = MeshOf(*b.mesh);
        glBindVertexArray(g.vao);
        BindInstances(vbo, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indices, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++drawCalls;
    }

    // Draws the casters' depth as seen from the light. It leaves its own framebuffer and viewport
    // bound, so Render sets the real target afterwards. The instance matrices must already be in
    // shadowInstanceVbo.
    void ShadowPass(const DrawList& list) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        // Both sides of a surface cast, so open or thin meshes leave no holes in their shadow.
        glDisable(GL_CULL_FACE);
        // Pushes the stored depths a little away from the light, which keeps lit surfaces from
        // shadowing themselves in stripes. It is switched off again at the end so that the visible
        // surfaces are not shifted.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadow.id);
        glUniformMatrix4fv(shadow["uShadowVP"], 1, GL_FALSE, list.lighting.shadowViewProjection.m.data());
        for (const auto& b : list.shadowCasters) DrawMeshBatch(b, shadowInstanceVbo);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Draws the lit and unlit meshes, opaque ones first so that their depth hides the transparent
    // ones behind them. Each batch is drawn in list order; nothing is sorted here, so transparent
    // batches have to arrive in the order they should blend.
    void SurfacePass(const DrawList& list, bool shadows) {
        const auto& L = list.lighting;
        glUseProgram(lit.id);
        glUniformMatrix4fv(lit["uViewProj"], 1, GL_FALSE, list.view.viewProjection.m.data());
        glUniformMatrix4fv(lit["uShadowVP"], 1, GL_FALSE, L.shadowViewProjection.m.data());
        Vector3 d = L.direction.normalized();
        glUniform3f(lit["uLightDir"], d.x, d.y, d.z);
        glUniform3f(lit["uLightColor"], L.color.r, L.color.g, L.color.b);
        glUniform3f(lit["uSky"], L.sky.r, L.sky.g, L.sky.b);
        glUniform3f(lit["uGround"], L.ground.r, L.ground.g, L.ground.b);
        glUniform1f(lit["uShadowStrength"], L.shadowStrength);
        glUniform1i(lit["uShadows"], shadows ? 1 : 0);
        glUniform1i(lit["uTex"], 0);
        glUniform1i(lit["uShadowMap"], 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        // Back to unit 0, where `material` binds each batch's picture; otherwise the first one
        // would replace the shadow map.
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Left-handed meshes: front faces wind clockwise on the screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        // Sets what differs between batches. Without a material the mesh is drawn white, lit and
        // untextured.
        auto material = [&](const Material* m) {
            Color c = m ? m->color : Color::white();
            glUniform4f(lit["uColor"], c.r, c.g, c.b, c.a);
            glUniform1i(lit["uLit"], !m || m->lit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, TextureOf(m ? m->mainTexture.Get() : nullptr));
        };
        for (const auto& b : list.opaque) {
            material(b.material);
            DrawMeshBatch(b, instanceVbo);
        }
        if (!list.transparent.empty()) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that blending keeps an opaque target opaque: a source
            // alpha of 0.5 over 1 gives 0.5 + 0.5 × 1 = 1, where the colour factors would give
            // 0.75. This matters for frames read back as RGBA.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are tested against depth but do not write it, so one does not
            // cut out another that is drawn after it.
            glDepthMask(GL_FALSE);
            for (const auto& b : list.transparent) {
                material(b.material);
                DrawMeshBatch(b, instanceVbo);
            }
            glDepthMask(GL_TRUE);
        }
    }

    // Draws ready-made triangles from a single vertex list, with each batch a range of it. Batches
    // blend in list order, so later ones cover earlier ones. World triangles are tested against
    // the depth of the surfaces; the UI passes false and covers everything.
    void BlendedPass(const std::vector<DrawList::Vertex>& verts,
                     const std::vector<DrawList::TriangleBatch>& batches, const Matrix4x4& viewProj,
                     bool depthTest) {
        if (verts.empty()) return;
        glUseProgram(blend.id);
        glUniformMatrix4fv(blend["uViewProj"], 1, GL_FALSE, viewProj.m.data());
        glUniform1i(blend["uTex"], 0);
        glBindVertexArray(blendVao);
        glBindBuffer(GL_ARRAY_BUFFER, blendVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(DrawList::Vertex)),
                     verts.data(), GL_STREAM_DRAW);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // Mirrored pictures wind the other way round and must still be seen.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        for (const auto& b : batches) {
            // Additive batches add their colour, scaled by its alpha, and leave the target's alpha
            // as it is.
            if (b.additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, TextureOf(b.texture));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++drawCalls;
        }
        // Writes go back on because glClear obeys the depth mask, and ShadowPass clears its map
        // before it sets the mask itself.
        glDepthMask(GL_TRUE);
    }

    // Reuses the blend program and its vertex buffer, with the white texel so that the lines show
    // their own colours. They are depth tested, so surfaces in front hide them.
    void DebugLines(const DrawList& list) {
        if (list.debugLines.empty()) return;
        glUseProgram(blend.id);
        glUniformMatrix4fv(blend["uViewProj"], 1, GL_FALSE, list.view.viewProjection.m.data());
        glBindVertexArray(blendVao);
        glBindBuffer(GL_ARRAY_BUFFER, blendVbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.debugLines.size() * sizeof(DrawList::Vertex)),
                     list.debugLines.data(), GL_STREAM_DRAW);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, white);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(list.debugLines.size()));
        ++drawCalls;
    }

    // Draws one frame into `target`, where 0 is the window's framebuffer. Without a camera only
    // the clear and the UI remain.
    void Render(const DrawList& list, GLuint target, int w, int h) {
        // Counted up before anything is drawn, so that all cache entries used by this frame carry
        // its number.
        ++frame;
        drawCalls = 0;
        if (list.view.hasCamera) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(Matrix4x4)),
                         list.instances.data(), GL_STREAM_DRAW);
        }
        // Without casters the map is neither drawn nor read: SurfacePass gets false and the shader
        // treats every point as lit, so an old map does no harm.
        bool shadows = list.view.hasCamera && list.lighting.shadows && !list.shadowCasters.empty();
        if (shadows) {
            glBindBuffer(GL_ARRAY_BUFFER, shadowInstanceVbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list.shadowInstances.size() * sizeof(Matrix4x4)),
                         list.shadowInstances.data(), GL_STREAM_DRAW);
            ShadowPass(list);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, w, h);
        const Color& c = list.view.clearColor;
        // The clear colour's own alpha is not used: the frame starts opaque.
        glClearColor(c.r, c.g, c.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (list.view.hasCamera) {
            SurfacePass(list, shadows);
            BlendedPass(list.worldVertices, list.worldBatches, list.view.viewProjection, true);
            DebugLines(list);
        }
        // The UI in pixels from the bottom-left.
        Matrix4x4 screen = Matrix4x4::Orthographic(0, static_cast<float>(list.view.width), 0,
                                                   static_cast<float>(list.view.height), -1, 1);
        // Last and without a depth test, so the UI lies over the world however near its surfaces
        // are. The projection uses the list's view size, while the viewport uses `w` and `h`; if
        // they differ, the UI is stretched to fit.
        BlendedPass(list.screenVertices, list.screenBatches, screen, false);
        glBindVertexArray(0);
        if (frame % 120 == 0) Evict();
    }

    // Makes the offscreen target, or keeps the present one when the size is the same.
    // Renderbuffers are enough, as the frame is only read and copied from, never sampled as a
    // texture.
    void EnsureOffscreen(int w, int h) {
        if (offFbo && offW == w && offH == h) return;
        FreeOffscreen();
        glGenFramebuffers(1, &offFbo);
        glGenRenderbuffers(1, &offColor);
        glGenRenderbuffers(1, &offDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, offColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, offDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, offFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the offscreen framebuffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        offW = w;
        offH = h;
    }
};

// The one place where the backend is chosen. The window's context type decides which shader header
// is used.
std::unique_ptr<RenderBackend> CreateRenderBackend(const Window& window) {
    return std::make_unique<GlRenderer>(window.gles());
}

GlRenderer::GlRenderer(bool gles) : _impl(std::make_unique<Impl>(gles)) {}
// Defaulted here, where Impl is a complete type and its destructor can free the GL objects.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(const DrawList& list, int width, int height) {
    _impl->Render(list, 0, width, height);
}

// Renders offscreen because the pixels of a hidden or covered window are undefined in OpenGL, then
// copies the result to the window. The frame is rendered once, so the picture returned and the one
// in the window agree.
std::vector<std::uint8_t> GlRenderer::DrawAndRead(const DrawList& list, int width, int height) {
    _impl->EnsureOffscreen(width, height);
    _impl->Render(list, _impl->offFbo, width, height);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _impl->offFbo);
    // Rows are read without padding, to match the tightly packed vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Show the same frame in the window.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Puts both the read and the draw binding back on the window, so later drawing and reading go
    // there.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads from the bottom row up; pictures store rows from the top.
    std::vector<std::uint8_t> flipped(rows.size());
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    // With a height of 4, row 0 of the result comes from row 3 of what was read, and row 3 from
    // row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<std::size_t>(height - 1 - y) * stride], stride, &flipped[y * stride]);
    return flipped;
}

int GlRenderer::drawCalls() const {
    return _impl->drawCalls;
}

}  // namespace Pelk
