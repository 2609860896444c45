#pragma once

/// What the program's exit status says (the usage code as in sysexits.h).
enum ExitCode : int {
    kExitOk = 0,
    /// Something failed while running: a screenshot not written, a file not readable...
    kExitFailure = 1,
    /// The assets folder is missing, or a content file in it is broken.
    kExitBadAssets = 2,
    /// The command line asks for something that cannot be done.
    kExitUsage = 64,
};
