// Holds a file open for writing with no sharing, as another writer of the
// results data file does, until it is told to let go:
//   data_file_holder <path> <held event> <release event>
// The held event is set once the file is held; the file is closed when the
// release event is set (or after a minute, should the test never set it).
// Exit code 0, or 2 when the file could not be opened.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc < 4) return 1;
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
  if (!release) return 1;
  HANDLE file =
      CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (held) {
    SetEvent(held);
    CloseHandle(held);
  }
  WaitForSingleObject(release, 60000);
  CloseHandle(file);
  CloseHandle(release);
  return 0;
}
