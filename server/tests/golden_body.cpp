// Prints the form body a browser posts for a results page file (default: the
// golden page of a default Go); for scripts that post with curl.
#include <iostream>

#include "page_fields.h"

int main(int argc, char** argv) {
  using namespace korvane_server;
  const std::string page = argc > 1 ? argv[1] : GoldenPage("page_default.html");
  std::cout << EncodeForm(ReadPageFields(page));
  return 0;
}
