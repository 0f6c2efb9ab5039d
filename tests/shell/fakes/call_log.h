// One log of calls shared by the fakes of a test (engine, view, report steps,
// module collectors), so a test can check the order of calls across them.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvane::fakes {

class CallLog {
 public:
  void Add(std::wstring entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::wstring>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

  std::size_t Count(const std::wstring& entry) const;
  // The entries that begin with one of the prefixes, in log order.
  std::vector<std::wstring> Only(std::initializer_list<std::wstring> prefixes) const;

 private:
  std::vector<std::wstring> entries_;
};

}  // namespace korvane::fakes
