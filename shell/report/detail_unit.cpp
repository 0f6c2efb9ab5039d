// Detail units: the description's closing "(unit)", else a unit word in it.
#include "report/detail_unit.h"

namespace korvane {
namespace {

// Longest first where one ends another ("MB/s" before "s").
constexpr const wchar_t* kUnitWords[] = {L"MPixels/s", L"MB/s",  L"MFLOPS",  L"MIPS",
                                         L"MHz",       L"bytes", L"seconds", L"score",
                                         L"ms",        L"MB",    L"KB",      L"%"};

}  // namespace

std::wstring DetailUnit(const std::wstring& list, const std::wstring& description) {
  // The memory speeds the report adds are named by their list.
  if (list == L"MemReadSpeed" || list == L"MemWriteSpeed" || list == L"MemCopySpeed") {
    return L"MB/s";
  }
  if (!description.empty() && description.back() == L')') {
    const size_t open = description.rfind(L'(');
    if (open != std::wstring::npos)
      return description.substr(open + 1, description.size() - open - 2);
  }
  // The last word, or the word before ", thread n".
  std::wstring text = description;
  const size_t comma = text.rfind(L',');
  if (comma != std::wstring::npos) text = text.substr(0, comma);
  const size_t space = text.rfind(L' ');
  const std::wstring last = space == std::wstring::npos ? text : text.substr(space + 1);
  for (const wchar_t* unit : kUnitWords) {
    if (last == unit) return last;
  }
  return std::wstring();
}

}  // namespace korvane
