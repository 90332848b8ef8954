// Linked into every program of the sanitizer build only. Shared objects stay mapped until exit:
// LeakSanitizer runs at exit and can name (and so suppress) the frames of a library that was
// loaded and closed again, such as the GL driver, and it still scans that library's globals.
extern "C" __attribute__((visibility("default"))) int dlclose(void*) { return 0; }
