// The load notification handler of the Windows library. It answers success for every notification
// (process and thread attach and detach) and does nothing else; the runtime's own start-up and
// shut-down run around it.
extern "C" int __stdcall DllMain(void* /*module*/, unsigned long /*reason*/, void* /*reserved*/) {
  return 1;
}
