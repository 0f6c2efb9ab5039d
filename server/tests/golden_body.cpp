// Prints the form body a browser posts for a results page file (default: the
// golden page of a default Go); for scripts that post with curl. An argument
// NAME=VALUE gives the page's field NAME that value first.
//   golden_body [PAGE] [NAME=VALUE ...]
#include <iostream>

#include "page_fields.h"

int main(int argc, char** argv) {
  using namespace korvane_server;
  std::string page = GoldenPage("page_default.html");
  std::vector<std::pair<std::string, std::string>> settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos) {
      page = arg;
    } else {
      settings.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }
  }
  try {
    auto fields = ReadPageFields(page);
    for (const auto& [name, value] : settings) SetField(fields, name, value);
    std::cout << EncodeForm(fields);
  } catch (const std::exception& e) {
    std::cerr << "golden_body: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
