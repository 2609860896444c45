// The shop of looks in the real game scene: what buying takes and gives, with one copy of the game
// or two on one store, and what the worn look puts on the next row.

#include <string>
#include <vector>

#include "game/course/Wardrobe.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/screens/LookShop.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/ScratchDir.h"

using namespace Pelk;
using State = LookShop::State;

namespace {

// Indices into the shop's list: the first look (an outfit, 30 coins), a 120-coin cap that hides
// the hair, and a set with both a top and trousers.
constexpr int kTee = 0;
constexpr int kCap = 3;
constexpr int kRoyal = 6;

class LookShopTest : public PlayTesting::PlayTest {
  protected:
    LookShop& shop() { return *LookShop::I; }
    const LookShop::Look& look(int k) { return shop().looks.at(static_cast<std::size_t>(k)); }
    bool Owned(int k) { return Prefs::GetInt(LookShop::KEY_LOOK_OWNED + std::to_string(look(k).id)) == 1; }
    void Menu(int coins) {
        Prefs::SetInt(SaveLoadManager::KEY_COIN, coins);
        LoadGame();
        RunFor(0.5f);
    }
    std::vector<Wardrobe*> Row() {
        std::vector<Wardrobe*> out;
        for (const auto& c : level().lsChars) out.push_back(c->GetComponent<Wardrobe>());
        return out;
    }
};

TEST_F(LookShopTest, BuyingTakesThePriceAndMarksTheLookOnlyWhenItCanBePaid) {
    Menu(100);
    ASSERT_GE(shop().looks.size(), 12u);
    for (std::size_t k = 1; k < shop().looks.size(); ++k)
        EXPECT_GT(shop().looks[k].price, shop().looks[k - 1].price) << "prices rise through the list";
    shop().Open();
    EXPECT_EQ(shop().StateOf(kCap), State::Locked);
    EXPECT_EQ(shop().StateOf(kTee), State::Affordable);

    // Too few coins: nothing moves, and the press says why.
    shop().Select(kCap);
    shop().Act();
    EXPECT_EQ(SaveLoadManager::GetCoin(), 100);
    EXPECT_FALSE(Owned(kCap));
    EXPECT_FALSE(shop().note->text.empty());
    EXPECT_FALSE(shop().Buy(kCap));
    EXPECT_EQ(SaveLoadManager::GetCoin(), 100);

    // Enough: the price goes and the look is owned and worn.
    shop().Select(kTee);
    shop().Act();
    EXPECT_EQ(SaveLoadManager::GetCoin(), 70);
    EXPECT_TRUE(Owned(kTee));
    EXPECT_EQ(shop().StateOf(kTee), State::Worn);
    EXPECT_EQ(shop().actionLabel->text, "TAKE OFF");
    EXPECT_EQ(shop().balance->text, "70");
    // Twice in a row: the second buys nothing.
    EXPECT_FALSE(shop().Buy(kTee));
    EXPECT_EQ(SaveLoadManager::GetCoin(), 70);

    // Owned looks are taken off and put on again for free.
    shop().Act();
    EXPECT_EQ(shop().StateOf(kTee), State::Owned);
    EXPECT_EQ(Prefs::GetInt(LookShop::KEY_LOOK_WORN), 0);
    shop().Act();
    EXPECT_EQ(shop().StateOf(kTee), State::Worn);
    EXPECT_EQ(SaveLoadManager::GetCoin(), 70);
    RunFor(1.0f);
}

TEST_F(LookShopTest, TwoCopiesOnOneStoreNeverSpendTheSameCoinsTwice) {
    Testing::ScratchDir dir;
    EngineOptions options = EngineOptions::Headless();
    options.inMemoryPrefs = false;
    options.dataDir = dir.str();
    Engine first(options), second(options);
    for (Engine* e : {&first, &second}) {
        InstallDefaultModules(*e);
        e->LoadSceneNow("Game");
        e->RunFor(0.3f, kFrame);
    }
    LookShop& one = *LookShop::I.In(first.state());
    LookShop& two = *LookShop::I.In(second.state());
    auto inside = [](Engine& e, auto&& f) {
        EngineContext::Scope scope(e.context());
        return f();
    };
    inside(first, [] {
        Prefs::SetInt(SaveLoadManager::KEY_COIN, 150);
        return 0;
    });
    // Each copy wants a look that the balance pays for alone, not both together.
    const bool cap = inside(first, [&] { return one.Buy(kCap); });
    const bool tee = inside(second, [&] { return two.Buy(kRoyal - 4); });
    const bool again = inside(second, [&] { return two.Buy(kCap); });
    EXPECT_TRUE(cap);
    EXPECT_FALSE(again) << "the other copy bought it already";
    const int coins = inside(second, [] { return SaveLoadManager::GetCoin(); });
    const int spent = (cap ? one.looks[kCap].price : 0) + (tee ? two.looks[kRoyal - 4].price : 0);
    EXPECT_EQ(coins, 150 - spent);
    EXPECT_GE(coins, 0);
    EXPECT_FALSE(tee) << "120 of 150 went on the cap: 80 more cannot be paid";
}

TEST_F(LookShopTest, TheWornLookDressesEveryCharacterOfTheNextRowOverTheWardrobesDraws) {
    // The same row without a look, to hold the wardrobe's draws against.
    engine.random().Seed(7);
    LoadGame();
    Frames(2);
    std::vector<std::string> skins;
    for (Wardrobe* w : Row()) skins.push_back(w->body[0]->material.path);

    for (int k : {kRoyal, kCap}) {
        SCOPED_TRACE(k);
        Prefs::SetInt(LookShop::KEY_LOOK_OWNED + std::to_string(look(k).id), 1);
        Prefs::SetInt(LookShop::KEY_LOOK_WORN, look(k).id);
        engine.random().Seed(7);
        LoadGame();
        Frames(2);
        const LookShop::Look& worn = look(k);
        std::size_t i = 0;
        for (Wardrobe* w : Row()) {
            EXPECT_EQ(w->body[0]->material.path, skins.at(i++)) << "the wardrobe's draws stay";
            for (const auto& r : w->tShirt)
                if (worn.top) {
                    EXPECT_EQ(r->material.path, worn.top.path);
                }
            for (const auto& r : w->jeans)
                if (worn.trousers) {
                    EXPECT_EQ(r->material.path, worn.trousers.path);
                }
            for (const auto* heads : {&w->hairsA, &w->hairsB}) {
                const Transform* head = heads->front()->transform().parent();
                const Transform* hat = head->Find("Headwear");
                EXPECT_EQ(hat != nullptr, static_cast<bool>(worn.hat));
                if (worn.hidesHair) {
                    for (const auto& hair : *heads) EXPECT_FALSE(hair->activeSelf());
                }
            }
        }
        EXPECT_EQ(i, skins.size());
    }
}

}  // namespace
