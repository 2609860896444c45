#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/fwd.h"

class CharController;

/// The root of a level template: lines up the row of characters when it starts and presents the
/// next one to the launcher.
class Level : public Pelk::Component {
    PELK_COMPONENT(Level)
  public:
    /// Number of characters in the row.
    int charCount = 0;
    /// The longest row a level file may ask for.
    static constexpr int kMaxCharCount = 1000;
    /// The character copied into the row.
    Pelk::Ref<CharController> charTemplate;
    /// The characters still waiting, in launch order; the burst takes each one out as it launches it.
    std::vector<Pelk::Ref<CharController>> lsChars;
    /// World position of the first character of the row; the rest follow towards -x, 2 units apart.
    Pelk::Ref<Pelk::Transform> startPos;
    /// World position at which the next character is presented.
    Pelk::Ref<Pelk::Transform> selectCharPos;

    /// Copies `charCount` characters under this level, entry i at `startPos` moved by -2i on x.
    void CreateChar();
    /// Makes the row's first character the touch handler's `currentChar`, moves it to
    /// `selectCharPos` and pops its scale in from zero over 0.5 s (in-bounce). It stays in the row.
    /// Does nothing on an empty row.
    void CharSelect();

    /// The number of the level template ("Level1", "Level2", ... as far as they go) with the
    /// longest row; the first of equals.
    static int LongestRow(Pelk::AssetStore& assets);

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;
};
