#pragma once

#include "app/RunMode.h"
#include "platform/fwd.h"

/// In a window: keeps the overlay's level editor on the level on screen (a new one after every
/// scene load) and, when edit mode was asked for, shows the overlay and opens edit mode on the
/// level's first gate once the menu has faded in over it.
class EditModeOpener final : public RunMode {
  public:
    EditModeOpener(Pelk::Engine& engine, bool edit) : _engine(engine), _edit(edit) {}
    bool AfterFrame() override;

  private:
    Pelk::Engine& _engine;
    bool _edit;
    bool _shown = false;
    bool _started = false;
};
