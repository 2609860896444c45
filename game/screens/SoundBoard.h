#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"

/// The game's sounds, one clip for each moment a player hears, played through the audio source
/// on its object. Every sound obeys the sound switch (SaveLoadManager::HasSound) and has its own
/// limit of voices at once, so a storm of contacts never stacks more than a few thuds.
class SoundBoard : public Pelk::Component {
    PELK_COMPONENT(SoundBoard)
  public:
    enum class Sound : int {
        Swing,
        Launch,
        GateAdd,
        GateMultiply,
        Thud,
        CrateBreak,
        Finish,
        Success,
        Fail,
        Tick,
        Click,
        Coin,
        PrizeFill,
        PrizeFull,
    };

    /// The board of the scene; none where the scene has no sounds.
    static inline Pelk::EngineRef<SoundBoard> I;

    Pelk::AssetRef<Pelk::AudioClip> swing;
    Pelk::AssetRef<Pelk::AudioClip> launch;
    Pelk::AssetRef<Pelk::AudioClip> gateAdd;
    Pelk::AssetRef<Pelk::AudioClip> gateMultiply;
    Pelk::AssetRef<Pelk::AudioClip> thud;
    Pelk::AssetRef<Pelk::AudioClip> crateBreak;
    Pelk::AssetRef<Pelk::AudioClip> finish;
    Pelk::AssetRef<Pelk::AudioClip> success;
    Pelk::AssetRef<Pelk::AudioClip> fail;
    Pelk::AssetRef<Pelk::AudioClip> tick;
    Pelk::AssetRef<Pelk::AudioClip> click;
    Pelk::AssetRef<Pelk::AudioClip> coin;
    /// More takes of the launch, played in turn with it.
    Pelk::AssetRef<Pelk::AudioClip> launch2;
    Pelk::AssetRef<Pelk::AudioClip> launch3;
    Pelk::AssetRef<Pelk::AudioClip> prizeFill;
    Pelk::AssetRef<Pelk::AudioClip> prizeFull;

    /// Plays `sound` on the scene's board at a volume (0 to 1) and playback speed; nothing when
    /// there is no board, no clip for it or the switch is off.
    static void Play(Sound sound, float volume = 1.0f, float pitch = 1.0f);
    /// The next launch: the takes in turn, each at a pitch of its own from a short fixed table (no
    /// random draws: the game's numbers stay as they are).
    static void PlayLaunch();
    /// Reads the stored switch again (after it was changed).
    static void Refresh();
    /// A sound started again this soon (seconds) at the same pitch, no louder, adds no voice.
    static constexpr float kSameMoment = 0.035f;
    /// Voices of one sound that may play at once.
    [[nodiscard]] static int VoiceLimit(Sound sound);
    /// The clip a sound plays, or nullptr.
    [[nodiscard]] const Pelk::AudioClip* ClipOf(Sound sound) const;
    [[nodiscard]] bool enabled() const { return _enabled; }

    void OnCreate() override;
    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    [[nodiscard]] const Pelk::AssetRef<Pelk::AudioClip>& Clip(Sound sound) const;
    /// Plays `clip` as a one-shot with at most `voices` of it at once, when the switch is on.
    void PlayClip(const Pelk::AssetRef<Pelk::AudioClip>& clip, int voices, float volume, float pitch);

    Pelk::Ref<Pelk::AudioSource> _source;
    bool _enabled = true;
    int _launches = 0;
};
