#include "game/screens/SoundBoard.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "game/flow/SaveLoadManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

using Pelk::AssetRef;
using Pelk::AudioClip;

void SoundBoard::Reflect(Pelk::FieldVisitor& v) {
    v("swing", swing);
    v("launch", launch);
    v("gateAdd", gateAdd);
    v("gateMultiply", gateMultiply);
    v("thud", thud);
    v("crateBreak", crateBreak);
    v("finish", finish);
    v("success", success);
    v("fail", fail);
    v("tick", tick);
    v("click", click);
    v("coin", coin);
    v("launch2", launch2);
    v("launch3", launch3);
    v("prizeFill", prizeFill);
    v("prizeFull", prizeFull);
}

void SoundBoard::OnCreate() {
    I = this;
    _source = GetComponent<Pelk::AudioSource>();
    // An object set up without an audio source gets one here, so Play has something to play
    // through.
    if (!_source) _source = &object().AddComponent<Pelk::AudioSource>();
    _enabled = SaveLoadManager::HasSound();
}

void SoundBoard::OnStart() {
    _enabled = SaveLoadManager::HasSound();
}

void SoundBoard::Refresh() {
    // Without a board there is nothing to update; one created later reads the switch in OnCreate.
    if (SoundBoard* board = I.Get()) board->_enabled = SaveLoadManager::HasSound();
}

int SoundBoard::VoiceLimit(Sound sound) {
    switch (sound) {
        case Sound::Thud:
            return 4;
        case Sound::GateAdd:
        case Sound::GateMultiply:
        case Sound::Finish:
        case Sound::Coin:
            return 3;
        case Sound::Success:
        case Sound::Fail:
            return 1;
        // Swing, launch, crate break, tick and click share this limit of two.
        default:
            return 2;
    }
}

const AssetRef<AudioClip>& SoundBoard::Clip(Sound sound) const {
    switch (sound) {
        case Sound::Swing:
            return swing;
        case Sound::Launch:
            return launch;
        case Sound::GateAdd:
            return gateAdd;
        case Sound::GateMultiply:
            return gateMultiply;
        case Sound::Thud:
            return thud;
        case Sound::CrateBreak:
            return crateBreak;
        case Sound::Finish:
            return finish;
        case Sound::Success:
            return success;
        case Sound::Fail:
            return fail;
        case Sound::Tick:
            return tick;
        case Sound::Click:
            return click;
        case Sound::PrizeFill:
            return prizeFill;
        case Sound::PrizeFull:
            return prizeFull;
        case Sound::Coin:
            break;
    }
    return coin;
}

const AudioClip* SoundBoard::ClipOf(Sound sound) const {
    return Clip(sound).Get();
}

void SoundBoard::Play(Sound sound, float volume, float pitch) {
    if (SoundBoard* board = I.Get()) board->PlayClip(board->Clip(sound), VoiceLimit(sound), volume, pitch);
}

void SoundBoard::PlayClip(const AssetRef<AudioClip>& clip, int voices, float volume, float pitch) {
    if (!_enabled || !_source || !object().activeInHierarchy() || !clip || volume <= 0.0f) return;
    // The same clip at the same pitch started again within a few milliseconds (a ragdoll's parts
    // landing in one frame) adds up in phase: four such thuds sound as one four times as loud and
    // push the mix into its limiter. A repeat no louder than the young voice adds nothing.
    _source->PlayOneShot(clip.asset, std::min(volume, 1.0f), pitch, voices, kSameMoment);
}

void SoundBoard::PlayLaunch() {
    SoundBoard* board = I.Get();
    if (!board) return;
    static constexpr float kPitches[] = {1.0f, 0.93f, 1.06f, 0.97f, 1.1f, 0.9f, 1.03f};
    const AssetRef<AudioClip>* takes[] = {&board->launch, &board->launch2, &board->launch3};
    // Seven pitches over three takes: the same take at the same pitch comes back only every 21st
    // launch.
    const auto n = static_cast<std::size_t>(board->_launches++);
    board->PlayClip(*takes[n % std::size(takes)], VoiceLimit(Sound::Launch), 1.0f,
                    kPitches[n % std::size(kPitches)]);
}
