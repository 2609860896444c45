#pragma once

/// Registers every component type of the game, so scene and template files can name them.
void RegisterGameComponents();
