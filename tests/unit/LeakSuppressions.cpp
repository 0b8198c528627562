// LeakSanitizer suppressions for every core test: fontconfig's configuration parser keeps a few
// allocations for the life of the process (the configuration is loaded once and never torn down),
// which LeakSanitizer reports at exit. Our own allocations stay checked.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
