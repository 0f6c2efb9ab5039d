// Reads one drive fact from the disk object and turns it into text.
#include "disk_facts.h"

#include "platform/bstr.h"
#include "text_forms.h"

namespace korvane {

// Calls one getter, passed as a pointer to member, on the disk object and formats the result. The
// getter's parameter type picks the overload, so a BSTR comes back as plain text while float,
// short and DATE go through their own text form. A null disk or a failed HRESULT gives no value.
std::optional<Text> DiskFactText(IDiskTest* disk, DiskTextGetter get) {
  if (disk == nullptr) return std::nullopt;
  Bstr value;
  if (FAILED((disk->*get)(value.out()))) return std::nullopt;
  return value.text();
}

std::optional<Text> DiskFactText(IDiskTest* disk, DiskSingleGetter get) {
  if (disk == nullptr) return std::nullopt;
  float value = 0;
  if (FAILED((disk->*get)(&value))) return std::nullopt;
  return SingleText(value);
}

std::optional<Text> DiskFactText(IDiskTest* disk, DiskIntegerGetter get) {
  if (disk == nullptr) return std::nullopt;
  short value = 0;
  if (FAILED((disk->*get)(&value))) return std::nullopt;
  return IntegerText(value);
}

std::optional<Text> DiskFactText(IDiskTest* disk, DiskDateGetter get) {
  if (disk == nullptr) return std::nullopt;
  DATE value = 0;
  if (FAILED((disk->*get)(&value))) return std::nullopt;
  return DateText(value);
}

}  // namespace korvane
