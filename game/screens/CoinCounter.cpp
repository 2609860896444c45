/*
 * Keeps one coin number on two labels and rolls it up to the stored balance after a win or a
 * claimed prize. The store holds the real balance, while _shown is what the labels display; Show
 * changes both labels together. The static entry points find the counter through I, set in
 * OnCreate. The win and claim paths read the store once and start frame tasks that step through
 * Show, so the store must be updated before they are called.
 */
#include "game/screens/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/screens/SoundBoard.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiText.h"

using namespace Pelk;

void CoinCounter::Reflect(FieldVisitor& v) {
    v("menuBalance", menuBalance);
    v("successBalance", successBalance);
    v("flyingCoin", flyingCoin);
    v("flyFrom", flyFrom);
    v("claimBonus", claimBonus);
    v("countDelay", countDelay);
    v("countSeconds", countSeconds);
}

void CoinCounter::OnCreate() {
    I = this;
}

void CoinCounter::OnStart() {
    Show(SaveLoadManager::GetCoin());
}

void CoinCounter::ShowStored() {
    if (CoinCounter* counter = I.Get()) counter->Show(SaveLoadManager::GetCoin());
}

void CoinCounter::Show(int value) {
    _shown = value;
    if (UiText* t = menuBalance.Get()) t->SetText(std::to_string(value));
    if (UiText* t = successBalance.Get()) t->SetText(std::to_string(value));
}

FrameTask CoinCounter::CountTo(int to, float delay, float seconds) {
    if (delay > 0.0f) co_await WaitSeconds{delay};
    // Read after the delay, so the count starts from whatever was shown last during the wait.
    const int from = _shown;
    // In 64 bits: a wrapped balance may lie the whole 32-bit range away from the shown one.
    const std::int64_t span = std::int64_t{to} - from;
    // At most thirty steps, whatever the sum: a big score counts as fast as a small one.
    const int steps = static_cast<int>(std::clamp<std::int64_t>(span < 0 ? -span : span, 1, 30));
    // From 100 to 150 takes 30 steps: the first shows 102 (1.67 rounded up), the last exactly 150.
    // A span of 0 still takes one step.
    for (int k = 1; k <= steps; ++k) {
        co_await WaitSeconds{seconds / static_cast<float>(steps)};
        Show(static_cast<int>(from + std::llround(static_cast<double>(span) * k / steps)));
    }
}

FrameTask CoinCounter::CoinSounds(float flight) {
    SoundBoard::Play(SoundBoard::Sound::Coin, 0.7f);
    co_await WaitSeconds{flight};
    for (int k = 0; k < 6; ++k) {
        SoundBoard::Play(SoundBoard::Sound::Coin, 0.55f, 1.0f + 0.05f * static_cast<float>(k));
        co_await WaitSeconds{0.06f};
    }
}

void CoinCounter::OnLevelWon(int score) {
    CoinCounter* counter = I.Get();
    if (!counter) return;
    int balance = SaveLoadManager::GetCoin();
    // The stored balance already includes the score: with 130 stored and 30 won, the labels show
    // 100 at once and count to 130 after countDelay.
    counter->Show(WrappingSubtract(balance, score));
    counter->StartTask(counter->CountTo(balance, counter->countDelay, counter->countSeconds));
}

int CoinCounter::ClaimBonus() {
    return I ? I->claimBonus : 0;
}

void CoinCounter::OnClaim() {
    CoinCounter* counter = I.Get();
    if (!counter) return;
    const float flight = 0.55f;
    // A coin sound for each coin as it lands, each a little higher.
    counter->StartTask(counter->CoinSounds(flight));
    // Without the coin picture or the success label no coins fly, but the sounds and the count
    // still run.
    if (counter->flyingCoin && counter->successBalance) {
        Vector3 to = counter->successBalance->transform().position();
        Vector3 from = counter->flyFrom ? counter->flyFrom->position() : to;
        Transform* parent = counter->flyingCoin->transform().parent();
        for (int k = 0; k < 6; ++k) {
            SceneObject& coin = Instantiate(*counter->flyingCoin, parent);
            coin.SetActive(true);
            Vector3 start = from + Vector3(static_cast<float>(k % 3 - 1) * 70.0f,
                                           static_cast<float>(k / 3) * 60.0f, 0.0f);
            coin.transform().SetPosition(start);
            Tweens::Move(coin.transform(), to, flight)
                .SetDelay(0.06f * static_cast<float>(k))
                .SetEase(Ease::InQuad);
            // Coin k lands and goes at 0.55 + 0.06k seconds, the last at 0.85, in step with
            // CoinSounds.
            Destroy(coin, flight + 0.06f * static_cast<float>(k));
        }
    }
    counter->StartTask(counter->CountTo(SaveLoadManager::GetCoin(), flight, 0.5f));
}
