/*
 * Throws particles with randomised direction, speed, life and size, then moves and ages them each
 * frame until they expire. Play appends to the shared particle list, OnFrame advances and prunes
 * it, and SizeOf and ColorOf derive a particle's look from its age without changing it. The
 * per-kind table supplies defaults at launch, but its gravity, drag and end colour are read again
 * later, so changing the kind also affects particles in flight.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

namespace Pelk {

namespace {

struct KindLook {
    int count;
    float lifetime;
    float size;
    float speed;
    Color from;
    Color to;
    // Downward acceleration, so a negative value makes particles rise.
    float gravity;
    float drag;
};

const KindLook& LookOf(ParticleBurst::Kind k) {
    // Indexed by the numeric value of Kind, so the rows must keep the enum's order.
    static const KindLook looks[] = {
        // Puff: soft grey balls that drift out, grow and fade.
        {12, 0.7f, 0.35f, 1.2f, {0.92f, 0.90f, 0.86f, 0.85f}, {0.75f, 0.73f, 0.70f, 0.0f}, -0.6f, 2.5f},
        // Muzzle flash: hot yellow to orange, very short, thrown forward.
        {10, 0.14f, 0.45f, 7.0f, {1.0f, 0.95f, 0.55f, 1.0f}, {1.0f, 0.45f, 0.05f, 0.0f}, 0.0f, 6.0f},
        // Contact sparks: tiny, fast, falling.
        {16, 0.4f, 0.08f, 5.0f, {1.0f, 0.9f, 0.5f, 1.0f}, {1.0f, 0.35f, 0.05f, 0.0f}, 9.81f, 1.0f},
    };
    return looks[static_cast<int>(k)];
}

// A burst without a seed of its own takes one from where it plays and on which frame of its
// engine: bursts side by side or one after another differ, and nothing is shared between engines
// (two in one process, or a replay, draw the same).
std::uint32_t SeedAt(Vector3 at, std::int64_t frame) {
    std::uint64_t h = static_cast<std::uint64_t>(frame) * 0x9E3779B97F4A7C15ull;
    for (float f : {at.x, at.y, at.z}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The low bit is forced on because zero means unseeded to Random01, and the xorshift steps
    // there could never leave zero.
    return static_cast<std::uint32_t>(h ^ (h >> 32)) | 1u;
}

}  // namespace

float ParticleBurst::Random01() {
    // Seeded on the first draw only; later bursts of this component continue the same sequence.
    if (_seed == 0) _seed = SeedAt(transform().position(), Time::frameCount());
    _seed ^= _seed << 13;
    _seed ^= _seed >> 17;
    _seed ^= _seed << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24);
}

Vector3 ParticleBurst::RandomUnit() {
    for (;;) {
        Vector3 v{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
        float m = v.sqrMagnitude();
        // Keeping only points inside the unit ball makes directions even, without a bias to the
        // cube's corners; the lower bound avoids dividing by almost zero.
        if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
    }
}

void ParticleBurst::OnStart() {
    if (playOnStart) Play();
}

void ParticleBurst::Play() {
    const KindLook& look = LookOf(kind);
    int n = count > 0 ? count : look.count;
    float life = lifetime > 0.0f ? lifetime : look.lifetime;
    float startSize = size > 0.0f ? size : look.size;
    float v0 = speed > 0.0f ? speed : look.speed;
    Vector3 origin = transform().position();
    Vector3 fwd = transform().forward();
    Vector3 up = transform().up();
    for (int i = 0; i < n; ++i) {
        Particle p;
        Vector3 dir;
        switch (kind) {
            case Kind::Puff:
                dir = RandomUnit();
                break;
            case Kind::MuzzleFlash:
                // A narrow cone along the barrel.
                dir = (fwd + RandomUnit() * 0.25f).normalized();
                break;
            case Kind::Spark: {
                Vector3 r = RandomUnit();
                // Mirrors a downward direction into the upper half: with up (0, 1, 0), (0, -1, 0)
                // becomes (0, 1, 0).
                if (Vector3::Dot(r, up) < 0.0f) r = r - up * (2.0f * Vector3::Dot(r, up));
                dir = (r + up * 0.5f).normalized();
                break;
            }
        }
        p.position = origin + dir * (startSize * 0.25f);
        p.velocity = dir * (v0 * (0.6f + 0.4f * Random01()));
        // The set lifetime is the upper limit: 0.7 s gives lives from 0.49 s to 0.7 s.
        p.life = life * (0.7f + 0.3f * Random01());
        p.startSize = startSize * (0.75f + 0.5f * Random01());
        p.color = look.from * color;
        _particles.push_back(p);
    }
    _played = true;
}

void ParticleBurst::OnFrame() {
    Engine& engine = Engine::Of(*this);
    float dt = engine.deltaTime();
    const KindLook& look = LookOf(kind);
    // Exponential decay makes the drag over a given time independent of how it is split into
    // frames.
    float damping = std::exp(-look.drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity = p.velocity * damping + Vector3{0, -look.gravity * dt, 0};
        p.position += p.velocity * dt;
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     _particles.end());
    // Needs an earlier Play, so an object still waiting for its first burst is kept; after Stop
    // the flag remains set and the object goes on the next frame.
    if (_played && _particles.empty() && removeWhenDone) {
        _played = false;
        engine.Destroy(object());
    }
}

float ParticleBurst::SizeOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.age / p.life);
    // A puff ends at 2.5 times its starting size, the other kinds at 0.3 times.
    return kind == Kind::Puff ? p.startSize * (1.0f + 1.5f * t) : p.startSize * (1.0f - 0.7f * t);
}

Color ParticleBurst::ColorOf(const Particle& p) const {
    const KindLook& look = LookOf(kind);
    float t = Mathf::Clamp01(p.age / p.life);
    // The start colour was tinted at launch, while the end colour takes the present tint.
    Color c = Color::LerpUnclamped(p.color, look.to * color, t);
    return c;
}

}  // namespace Pelk
