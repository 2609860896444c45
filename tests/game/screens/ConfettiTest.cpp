// The confetti's pieces are made with the scene and shown again at every burst: a burst makes no
// object unless as many pieces are still falling, and each piece hides itself at the bottom.

#include "game/screens/Confetti.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using namespace PlayTesting;

class ConfettiTest : public PlayTest {
  protected:
    std::size_t Pieces() {
        const Pelk::SceneObject& piece = *Confetti::I->piece;
        return piece.transform().parent()->childCount();
    }
};

TEST_F(ConfettiTest, BurstsShowPiecesMadeWithTheSceneAndEachHidesAtTheBottom) {
    LoadGame();
    Frames(1);
    ASSERT_TRUE(Confetti::I);
    const Confetti& confetti = *Confetti::I;
    const std::size_t made = Pieces();
    EXPECT_EQ(confetti.falling(), 0);

    Confetti::Burst();
    EXPECT_EQ(confetti.falling(), confetti.count);
    EXPECT_EQ(Pieces(), made) << "the first burst shows the pieces made with the scene";
    // A second burst while the first still falls needs pieces of its own.
    Confetti::Burst();
    EXPECT_EQ(confetti.falling(), 2 * confetti.count);
    const std::size_t most = Pieces();

    RunFor(confetti.seconds + 0.1f);
    EXPECT_EQ(confetti.falling(), 0) << "every piece hides once it has fallen";
    Confetti::Burst();
    Confetti::Burst();
    EXPECT_EQ(confetti.falling(), 2 * confetti.count);
    EXPECT_EQ(Pieces(), most) << "bursts after the first two make no more pieces";
}

}  // namespace
