#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"

/// Where the player stands, on the main menu: the chapter the next level belongs to (levels in
/// groups of five, as the courses are built) and a dot for each of its levels, done, next or
/// ahead. The first time the menu comes up after a chapter's last level was won, the finished
/// chapter shows its full row of dots with a short flourish before the next chapter takes its
/// place; that it was shown is kept in the store under "chapters_shown".
class ChapterBar : public Pelk::Component {
    PELK_COMPONENT(ChapterBar)
  public:
    enum class Dot { Done, Next, Ahead };
    static constexpr const char* KEY_CHAPTERS_SHOWN = "chapters_shown";

    /// "CHAPTER 2 · WINDMILLS".
    Pelk::Ref<Pelk::UiText> title;
    /// One per level of a chapter, in order.
    std::vector<Pelk::Ref<Pelk::UiImage>> dots;
    /// The chapters' names, first to last.
    std::vector<std::string> names;
    int levelsPerChapter = 5;
    /// Levels in all: the saved level counts round them again once they have all been won.
    int levelCount = 30;
    Pelk::Color doneColor{1.0f, 0.8f, 0.2f, 1.0f};
    Pelk::Color nextColor{1.0f, 1.0f, 1.0f, 1.0f};
    Pelk::Color aheadColor{0.13f, 0.14f, 0.24f, 0.5f};
    /// Seconds the finished chapter shows before the next one.
    float flourishSeconds = 1.6f;

    /// The chapter shown (0 for the first) and its dots.
    [[nodiscard]] int chapter() const { return _chapter; }
    [[nodiscard]] const std::vector<Dot>& states() const { return _states; }
    /// True while a finished chapter is being celebrated.
    [[nodiscard]] bool celebrating() const { return _celebrating; }
    /// The chapter (from 0) and the position in it of the level after `savedLevel` completed ones.
    [[nodiscard]] std::pair<int, int> Place(int savedLevel) const;

    void OnStart() override;
    void OnFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Show(int chapter, int next);
    Pelk::FrameTask Flourish(int finished, int savedLevel);

    int _chapter = 0;
    std::vector<Dot> _states;
    bool _celebrating = false;
    float _clock = 0.0f;
};
