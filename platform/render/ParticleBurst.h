#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// A short burst of camera-facing particles: a puff of dust, a muzzle flash along the object's
/// forward axis, or contact sparks thrown up its up axis. Simulated on game time (so it runs, and
/// can be checked, in headless engines too). A burst made from a template with `removeWhenDone`
/// destroys its object once the last particle has faded.
class ParticleBurst : public Component {
    PELK_COMPONENT(ParticleBurst)
  public:
    /// What the burst looks like: a puff of dust, a muzzle flash, or sparks.
    enum class Kind { Puff, MuzzleFlash, Spark };
    /// The values of Kind that asset files may hold.
    friend constexpr EnumValues<Kind> ValuesOf(Kind) { return {Kind::Puff, Kind::Spark}; }

    /// What the burst looks like, and so its numbers when the fields below are 0.
    Kind kind = Kind::Puff;
    /// Particles per burst; 0 takes the kind's own number.
    int count = 0;
    /// Seconds a particle lives at most; 0 takes the kind's own.
    float lifetime = 0.0f;
    /// Starting size in metres; 0 takes the kind's own.
    float size = 0.0f;
    /// Starting speed in metres per second; 0 takes the kind's own.
    float speed = 0.0f;
    /// Multiplies the kind's colours.
    Color color = Color::white();
    /// Plays when the component starts.
    bool playOnStart = true;
    /// Destroys the object when a burst has played out.
    bool removeWhenDone = false;

    /// One particle in flight.
    struct Particle {
        ///@{
        /// World position in metres, and velocity in metres a second.
        Vector3 position;
        Vector3 velocity;
        ///@}
        ///@{
        /// Seconds of game time it has lived, and at most lives.
        float age = 0.0f;
        float life = 1.0f;
        ///@}
        /// Its size in metres when it was thrown.
        float startSize = 0.1f;
        /// Its colour when it was thrown.
        Color color;
    };

    /// Starts a new burst at the object's current place (particles still flying stay).
    void Play();
    /// Removes every particle at once.
    void Stop() { _particles.clear(); }
    /// Whether any particle is still alive.
    [[nodiscard]] bool isPlaying() const { return !_particles.empty(); }
    /// The particles alive, for drawing.
    [[nodiscard]] const std::vector<Particle>& particles() const { return _particles; }
    ///@{
    /// A particle's size and colour at its age: puffs grow and fade, flashes and sparks shrink.
    [[nodiscard]] float SizeOf(const Particle& p) const;
    [[nodiscard]] Color ColorOf(const Particle& p) const;
    ///@}
    /// Flashes and sparks add light; puffs cover what is behind them.
    [[nodiscard]] bool additive() const { return kind != Kind::Puff; }

    void Reflect(FieldVisitor& v) override {
        v("kind", kind);
        v("count", count);
        v("lifetime", lifetime);
        v("size", size);
        v("speed", speed);
        v("color", color);
        v("playOnStart", playOnStart);
        v("removeWhenDone", removeWhenDone);
    }
    void OnStart() override;
    void OnFrame() override;

  private:
    float Random01();
    Vector3 RandomUnit();

    std::vector<Particle> _particles;
    bool _played = false;
    // Its own random numbers: bursts must not shift the game's random sequence.
    std::uint32_t _seed = 0;
};

}  // namespace Pelk
