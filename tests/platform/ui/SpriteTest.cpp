/*
 * Checks loading pictures as sprites, from the asset folder and from raw bytes. Loading reads the
 * size from the header and puts off the decoding until the pixels are first asked for, so errors
 * can surface at two moments: at the load for a bad header, at the first look for a bad body.
 * Failures are expected as asset errors, and those whose message is examined must name the
 * picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/ui/Sprite.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

class SpriteTest : public Testing::EngineTest {};

TEST_F(SpriteTest, TheGamesPicturesLoadWithTheirBorders) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine.assets().Resolve("pictures"))) {
        if (entry.path().extension() != ".png") continue;
        auto sprite = Sprite::LoadAsset("pictures/" + entry.path().filename().string());
        EXPECT_GT(sprite->width, 0) << entry.path();
        // Four bytes a pixel, with no padding between rows.
        EXPECT_EQ(sprite->Pixels().size(), static_cast<std::size_t>(sprite->width * sprite->height * 4));
        ++count;
    }
    // Without this the loop would pass on a folder that holds no pictures.
    EXPECT_GE(count, 10);

    auto button = Sprite::LoadAsset("pictures/button.png");
    EXPECT_EQ(button->name, "button");
    EXPECT_EQ(button->width, 96);
    EXPECT_FLOAT_EQ(button->border[3], 36.0f);
    // Opaque in the middle, clear in the rounded corner.
    EXPECT_EQ(button->Pixels()[(48 * 96 + 48) * 4 + 3], 255);
    // Byte 3 is the alpha of the first pixel; the index above picks the alpha at column 48, row 48
    // of the 96-pixel-wide picture.
    EXPECT_EQ(button->Pixels()[3], 0);
    // One sprite per path, with an identity of its own.
    EXPECT_EQ(Sprite::LoadAsset("pictures/button.png"), button);
    EXPECT_NE(Sprite::LoadAsset("pictures/panel.png")->id(), button->id());
}

TEST_F(SpriteTest, AHeadlessEngineDecodesAPictureOnlyWhenItsPixelsAreAskedFor) {
    auto button = Sprite::LoadAsset("pictures/button.png");
    // Must come before any call to Pixels(), which does the decoding and flips this flag.
    EXPECT_FALSE(button->decoded());
    EXPECT_EQ(button->height, 96);  // the size comes from the header
    const std::vector<std::uint8_t> bytes = engine.assets().ReadBytes("pictures/button.png");
    // The bytes decoded at once serve as the reference for the ones decoded late.
    EXPECT_EQ(button->Pixels(), Sprite::FromImageBytes(bytes, "pictures/button.png")->pixels);
    EXPECT_TRUE(button->decoded());

    // A good header over a broken body loads, and the first look at the pixels names the file.
    std::vector<std::uint8_t> cut(bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    // Half the file still holds the whole header, so the width is known although the pixels cannot
    // be decoded.
    auto broken = Sprite::FromImageBytesLater(cut, "pictures/cut.png");
    EXPECT_EQ(broken->width, 96);
    // Asked twice because a failed decode must not count as done: the second look has to throw
    // again, not hand back empty pixels.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            (void)broken->Pixels();
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("pictures/cut.png"), std::string::npos);
        }
    }
    // Without a readable header there is no size to report, so even the late variant throws at
    // once.
    EXPECT_THROW((void)Sprite::FromImageBytesLater({'n', 'o', 'p', 'e'}, "pictures/nope.png"), AssetError);
}

TEST_F(SpriteTest, AMissingOrBrokenPictureIsAnAssetErrorNamingIt) {
    // Caught by hand, as EXPECT_THROW checks only the type and the message matters here.
    try {
        (void)Sprite::LoadAsset("pictures/none.png");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("pictures/none.png"), std::string::npos);
    }
    EXPECT_THROW((void)Sprite::FromImageBytes({'n', 'o', 'p', 'e'}, "pictures/nope.png"), AssetError);
    // A path that climbs out of the asset folder ends in the same kind of error.
    EXPECT_THROW((void)Sprite::LoadAsset("../outside.png"), AssetError);
}

}  // namespace
