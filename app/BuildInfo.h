#pragma once

/// The project's version, from CMakeLists.txt.
extern const char* const kPelkVersion;
/// The git commit the program was built from ("unknown" outside a checkout; "-modified" when the
/// checkout had uncommitted changes).
extern const char* const kPelkCommit;
