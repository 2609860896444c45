// Mesa keeps a few KB for the life of any program that opens GL, which LeakSanitizer reports as
// leaks: the sanitizer build of the programs that draw or open a window runs without the leak
// check. (Set here, not through the tests' environment, which discovered tests do not carry whole.)
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
