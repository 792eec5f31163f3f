// Leaks inside the libraries, which a sanitized run would otherwise report at exit: with these set
// aside, a sanitized run's exit status speaks of our code alone. Each names its library and why.
#if defined(__SANITIZE_ADDRESS__)
#define TWOFOLD_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWOFOLD_LEAK_CHECKED 1
#endif
#endif

#ifdef TWOFOLD_LEAK_CHECKED
// libsndfile 1.2.0 leaks the Vorbis decoder's setup (allocated in vorbis_info_init, never cleared)
// when sf_open refuses a malformed .ogg: the library's own fault, with no handle for us to close. Our
// closes are checked by SoundSource.ATruncatedOggIsClosedOnEveryPath.
//
// libdbus-1 (which SDL opens for the desktop's screensaver and input method services in a windowed
// run) keeps its connection's buffers until process exit by design; every windowed run reported them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\n"
         "leak:libdbus-1.so\n";
}
#endif
