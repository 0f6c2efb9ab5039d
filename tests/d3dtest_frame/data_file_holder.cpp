// Holds a file open for writing with no sharing, as another writer of the
// results data file does, for the milliseconds given:
//   data_file_holder <path> <ms> <event name>
// The event is set once the file is held. Exit code 0, or 2 when the file
// could not be opened.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  const DWORD ms = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  HANDLE file =
      CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
  if (held) {
    SetEvent(held);
    CloseHandle(held);
  }
  Sleep(ms);
  CloseHandle(file);
  return 0;
}
