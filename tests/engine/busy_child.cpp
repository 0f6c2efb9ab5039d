// Keeps one processor busy for the milliseconds given on the command line, so
// tests can watch a program that uses much processor time. When an event name
// follows, the event is set once the spinning starts.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const DWORD ms = argc > 1 ? static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)) : 3000;
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (argc > 2) {
    HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (started) {
      SetEvent(started);
      CloseHandle(started);
    }
  }
  volatile unsigned long long spin = 0;
  do {
    for (int i = 0; i < 100000; ++i) spin = spin + i;
    QueryPerformanceCounter(&now);
  } while ((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart < ms);
  return 0;
}
